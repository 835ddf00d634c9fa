#!/usr/bin/env bash
# What every command of contour does alike, checked on each command that `contour help` lists:
# run as every_command.sh CONTOUR SRC CASE. Each command has a row below: a run that succeeds,
# with @OUT where its output file goes. A command that help lists and the table lacks fails every
# case, so that a new command gets its row, and with it these checks.
#
# Cases:
#   outputs          an output onto an input (itself, a hard link, a symbolic link), onto a
#                    folder, a FIFO or a device is refused before any work: exit 2, one line
#                    "contour: OUT: ...", nothing changed
#   fifo_inputs      an input or a setup that is a FIFO without a writer is refused at once
#                    (exit 2, "contour: NAME: ..."); a pipe with a writer, <(...), is read
#   standard_output  help, the help of every command and --version report an output that
#                    cannot be written: exit 1 and the message every command gives
#   control_bytes    a file name or an option's value with a line feed or an escape byte is
#                    shown escaped, one line per message, no control byte on the terminal
#   numeric_options  every numeric option (EPS, N, 0|1, WxH in help) refuses what is not a
#                    plain decimal, exit 2, naming the option and its text
#   json_and_svg     every --json output is one valid JSON object in UTF-8 whatever bytes the
#                    file names and the files hold, with the exit status of the same run without
#                    those bytes; an SVG picture is valid XML whatever its file name
#   memory_limits    under address-space limits from what the program needs to start up to
#                    what the editor window needs, every run (and plot to each format, the
#                    editor in its window, plot of a long motion) either succeeds or exits 1
#                    with "out of memory" or a library that cannot load, its old output intact
#                    and no other file left; skipped where the program cannot start under a
#                    limit (the sanitizers)
set -u
CONTOUR=$1
SRC=$2
CASE=$3
WORK=$(mktemp -d)
# Standard output and error of each run go beside the folder the runs work in, which the checks
# compare before and after.
RESULTS=$(mktemp -d)
trap 'rm -rf "$WORK" "$RESULTS"' EXIT
cd "$WORK"
failures=0

fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# A run of each command that succeeds on the files made below; @OUT stands for its output file.
declare -A RUN=(
  [info]="info --icon @OUT"
  [translate]="translate -o @OUT m.motion"
  [defaults]="defaults -o @OUT"
  [edit]="edit --headless --script ok.script @OUT"
  [import]="import --type position -o @OUT in.csv"
  [check]="check m.motion"
  [verify]="verify --csv @OUT m.motion m.code"
  [plot]="plot -o @OUT.png m.motion"
  [decode]="decode -o @OUT m.code"
  [compare]="compare -o @OUT.png m.motion in.csv"
  [simplify]="simplify --tolerance 1 -o @OUT m.motion"
  [compress]="compress --tolerance 1 -o @OUT m.motion"
  [repair]="repair -o @OUT m.motion"
  [setup]="setup show ./s.json"
  [help]="help"
)
# What each command that writes a file calls what it writes, in its refusal.
declare -A WHAT=(
  [info]="the icon" [translate]="the code" [defaults]="the text" [edit]="the motion"
  [import]="the motion" [verify]="the breakpoints" [plot]="the picture"
  [decode]="the motion" [compare]="the picture"
  [simplify]="the motion" [repair]="the motion" [compress]="the code"
)
# The files that the runs read. The motion file of edit, its output, starts as a copy of
# m.motion.
INPUTS="m.motion m.code in.csv ok.script s.json"

make_files() {
  cp "$SRC/examples/position-triangle.motion" m.motion
  "$CONTOUR" translate -o m.code m.motion || fail "setting up: translate"
  printf '0,0\n1,1\n2,3\n' >in.csv
  printf 'click 1\n' >ok.script
  printf '{}' >s.json
}

# Prints the commands that the program's help lists, one a line.
commands() {
  "$CONTOUR" help | awk '/^Commands:/ { listing = 1; next } listing && /^$/ { exit }
    listing && /^  [a-z]/ { print $1 }'
}

# Prints the run of command with @OUT replaced by out.
run_of() {
  local run=${RUN[$1]}
  echo "${run//@OUT/$2}"
}

# Prints the path of the output in a run: the word that holds @OUT, with it replaced by stem.
output_of() {
  local word
  for word in ${RUN[$1]}; do
    if [[ $word == *@OUT* ]]; then
      echo "${word//@OUT/$2}"
      return
    fi
  done
}

# Prints a fingerprint of the folder: every entry with its kind and contents' checksum.
fingerprint() {
  find . -mindepth 1 | sort | while read -r entry; do
    if [ -f "$entry" ] && [ ! -L "$entry" ]; then
      echo "$entry $(sha1sum <"$entry")"
    else
      echo "$entry $(stat -c %F "$entry")"
    fi
  done
}

# Runs "contour WORDS" in bash (so that <(...) and $'...' work), with standard output and error
# in $out and $err, at most 10 s; sets status.
out=$RESULTS/out
err=$RESULTS/err
run() {
  timeout 10 bash -c "\"\$0\" $1" "$CONTOUR" >"$out" 2>"$err"
  status=$?
}

# Checks that the last run exited with code and printed exactly the one line expected on
# standard error and nothing on standard output.
expect() {
  local what=$1 code=$2 line=$3
  [ "$status" = "$code" ] || fail "$what: exit $status, expected $code ($(head -c 300 "$err"))"
  [ "$(cat "$err")" = "$line" ] || fail "$what: standard error: $(cat -A "$err" | head -c 400), expected: $line"
  [ ! -s "$out" ] || fail "$what: standard output: $(head -c 200 "$out")"
}

check_table() {
  local listed
  listed=$(commands)
  [ -n "$listed" ] || fail "contour help lists no command"
  for command in $listed; do
    [ -n "${RUN[$command]+set}" ] || fail "the command $command has no run in every_command.sh"
  done
  for command in "${!RUN[@]}"; do
    echo "$listed" | grep -qx "$command" || fail "the table's command $command is not listed"
  done
  COMMANDS=$listed
}

# Prints words with option given the value: in place of the option's value where the words give
# it, else after the command's name. The value is given after "=", so that one that starts with
# a dash is not taken for an option; an empty value is a word of its own, since "--name=" gives
# none.
with_value() {
  local words=$1 option=$2 value=$3 given
  if [ "$value" = "''" ]; then
    given="$option ''"
  else
    given="$option=$value"
  fi
  if [[ " $words " == *" $option "* ]]; then
    # The option's own value is the word after it; the rest stays as it is.
    local before=${words%%" $option "*} after=${words#*" $option "}
    if [[ $after == *" "* ]]; then
      after=${after#* }
    else
      after=""
    fi
    echo "$before $given $after"
  else
    with_option "$words" "$given"
  fi
}

# Prints words with the option put after the command's name, where a command takes its options.
with_option() {
  local words=$1 option=$2
  echo "${words%% *} $option ${words#* }"
}

case_outputs() {
  for command in $COMMANDS; do
    [[ ${RUN[$command]} == *@OUT* ]] || continue
    local what=${WHAT[$command]}
    # Onto the first input the run reads, or onto the setup file for a run that reads none.
    local input="" word
    for word in ${RUN[$command]}; do
      if [[ " $INPUTS " == *" $word "* ]]; then
        input=$word
        break
      fi
    done
    for kind in itself hard_link symbolic_link folder fifo device; do
      rm -rf ./*
      make_files
      local path words shown
      path=$(output_of "$command" target)
      words=$(run_of "$command" target)
      if [ -n "$input" ]; then
        shown=$input
      else
        words=$(with_option "$words" "--setup ./s.json")
        shown=./s.json
      fi
      case $kind in
        itself)
          # The run reads the output: the input is put in the output's place and read there.
          if [ -n "$input" ]; then
            cp "$input" "$path"
            words=$(echo "$words" | sed "s#\\b$input\\b#$path#")
            shown=$path
          else
            cp s.json "$path"
            words=${words//.\/s.json/.\/$path}
            shown=./$path
          fi
          ;;
        hard_link) ln "${input:-s.json}" "$path" ;;
        symbolic_link) ln -s "${input:-s.json}" "$path" ;;
        folder) mkdir "$path" ;;
        fifo) mkfifo "$path" ;;
        device) ln -s /dev/null "$path" ;;
      esac
      local before
      before=$(fingerprint)
      run "$words"
      case $kind in
        itself | hard_link | symbolic_link)
          expect "$command onto its input ($kind)" 2 \
            "contour: $path: the output is the input \"$shown\" itself; write $what to another file"
          ;;
        *)
          expect "$command onto a $kind" 2 "contour: $path: cannot replace \"$path\": not a regular file"
          ;;
      esac
      [ "$(fingerprint)" = "$before" ] || fail "$command onto a $kind: the folder changed"
    done
  done
}

case_fifo_inputs() {
  for command in $COMMANDS; do
    rm -rf ./*
    make_files
    local words word
    words=$(run_of "$command" out.file)
    # Each input that the run reads, and the setup of every command that takes one, in turn.
    local targets=""
    for word in $words; do
      [[ " $INPUTS " == *" $word "* ]] && targets="$targets $word"
    done
    "$CONTOUR" help "$command" | grep -q -- '--setup SETUP' && targets="$targets --setup"
    for target in $targets; do
      rm -f fifo && mkfifo fifo
      local tried name
      if [ "$target" = --setup ]; then
        tried=$(with_option "$words" "--setup ./fifo")
        name=./fifo
      else
        tried=$(echo "$words" | sed "s#\\b$target\\b#fifo#")
        name=fifo
        [ "$target" = s.json ] && name=./fifo && tried=${tried//.\/fifo/.\/fifo}
      fi
      local started=$SECONDS
      run "$tried"
      expect "$command, $target a FIFO without a writer" 2 \
        "contour: $name: cannot read \"$name\": a FIFO that no program writes to; start its writer first, or give a file"
      [ $((SECONDS - started)) -le 3 ] || fail "$command, $target: took $((SECONDS - started)) s"
      if [ "$target" != --setup ]; then
        # The same input through a pipe that has a writer is read as the file is.
        run "$words"
        local expected_status=$status expected_out
        expected_out=$(sed "s#$target#NAME#g" "$out")
        rm -f out.file
        run "$(echo "$words" | sed "s#\\b$target\\b#<(cat $target)#")"
        [ "$status" = "$expected_status" ] ||
          fail "$command, $target through <(...): exit $status, as a file $expected_status ($(cat "$err"))"
        [ "$(sed 's#/dev/fd/[0-9]*#NAME#g' "$out")" = "$expected_out" ] ||
          fail "$command, $target through <(...): other output"
      fi
    done
  done
}

case_standard_output() {
  local runs="help --version --help"
  for command in $COMMANDS; do
    runs="$runs|help $command|$command --help"
  done
  local IFS='|'
  for words in $runs; do
    for target in full closed; do
      if [ $target = full ]; then
        timeout 10 bash -c "\"\$0\" $words" "$CONTOUR" >/dev/full 2>"$err"
        status=$?
        line="contour: cannot write standard output: No space left on device"
      else
        timeout 10 bash -c "\"\$0\" $words" "$CONTOUR" >&- 2>"$err"
        status=$?
        line="contour: cannot write standard output: Bad file descriptor"
      fi
      : >"$out"
      expect "contour $words, standard output $target" 1 "$line"
    done
  done
}

# Prints the options of command that take a value, with the name of the value: "--size WxH".
options_of() {
  "$CONTOUR" help "$1" | awk '/^Options:/ { listing = 1; next } listing && /^$/ { exit }
    listing && /^  -/ { name = $1; sub(/^-[a-z],/, "", name)
      excluded = $3 == "Excludes:" ? $4 : ""
      if (($2 ~ /^[A-Z0-9|,x]+$/ && $2 !~ /^[A-Z][a-z]/) || $2 == "auto|N") print name, $2, excluded }'
}

# Prints the run without the option that help says the given one excludes, and its value (a
# command that takes either of two bounds, not both, has one of them in its run).
without_excluded() {
  local words=$1 excluded=$2
  [ -n "$excluded" ] || { echo "$words"; return; }
  echo "$words" | sed -E "s#(^| )$excluded [^ ]+##"
}

# Checks that the last run's standard error holds lines that each start "contour: ", hold no
# control byte, and that one of them holds the text expected.
expect_escaped() {
  local what=$1 shown=$2
  if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$err"; then
    fail "$what: a control byte reached standard error: $(cat -A "$err" | head -c 300)"
  fi
  local bad
  bad=$(grep -cv '^contour: ' "$err")
  [ "$bad" = 0 ] || fail "$what: $bad lines do not start with 'contour: ': $(cat -A "$err" | head -c 300)"
  grep -qF -- "$shown" "$err" || fail "$what: the value is not shown as $shown: $(cat -A "$err" | head -c 300)"
}

case_control_bytes() {
  local hostile=$'a\nb\e[1mc' shown='a\nb\x1b[1mc'
  for command in $COMMANDS; do
    rm -rf ./*
    make_files
    local words word
    words=$(run_of "$command" out.file)
    # A missing input of that name.
    for word in $words; do
      [[ " $INPUTS " == *" $word "* ]] || continue
      [ "$word" = s.json ] && continue
      run "$(echo "$words" | sed "s#\\b$word\\b#\$'a\\\\nb\\\\e[1mc'#")"
      [ "$status" != 0 ] || fail "$command with the input $shown: exit 0"
      expect_escaped "$command, input $word named with control bytes" "$shown"
    done
    # An option's value.
    while read -r option kind excluded; do
      [ -n "$option" ] || continue
      [ "$kind" = OUT ] && continue
      local base
      base=$(without_excluded "$words" "$excluded")
      run "$(with_value "$base" "$option" "\$'a\\nb\\e[1mc'")"
      # An option that the run does not need may be taken without a look (verify's --module
      # with code given); whatever is said about it must be escaped.
      [ "$status" = 0 ] && [ ! -s "$err" ] && continue
      expect_escaped "$command $option with control bytes" "$shown"
    done < <(options_of "$command")
  done
}

# The bad texts of a number, and the message of each kind of numeric option.
BAD_NUMBERS=("" "0x10" " 1" "1 " "1e" "inf" "nan" "1,5" "--" "+-1" "１")
numeric_message() {
  case $1 in
    EPS | E) echo "not a decimal number, such as 0.5, 12 or 2e-3" ;;
    auto\|N) echo "not auto or a whole number of time units" ;;
    0\|1) echo "not 0 or 1" ;;
    N) if [ "$2" = --max-lines ]; then
      echo "not a whole number of 1 or more"
    else
      echo "not a whole number of 2 or more"
    fi ;;
    WxH) echo "give the width and height as WxH, each from 200 to 8000" ;;
    *) echo "" ;;
  esac
}

case_numeric_options() {
  local seen=0
  for command in $COMMANDS; do
    rm -rf ./*
    make_files
    local words
    words=$(run_of "$command" out.file)
    while read -r option kind excluded; do
      [ -n "$option" ] || continue
      local message
      message=$(numeric_message "$kind" "$option")
      [ -n "$message" ] || continue
      seen=$((seen + 1))
      local base
      base=$(without_excluded "$words" "$excluded")
      for text in "${BAD_NUMBERS[@]}"; do
        local shown=$text
        [ -z "$text" ] && shown='""'
        local quoted
        printf -v quoted '%q' "$text"
        [ -z "$text" ] && quoted="''"
        run "$(with_value "$base" "$option" "$quoted")"
        expect "$command $option '$text'" 2 "contour: $option $shown: $message"
      done
    done < <(options_of "$command")
  done
  [ "$seen" -gt 0 ] || fail "no numeric option found in any command's help"
}

# Checks that the file is one JSON object in UTF-8 and, when a suffix is given and the object
# names its inputs (by one of the keys "file", "motion" and "code"), that one of them is $HOSTILE
# and the suffix as JSON carries it: its bytes that are not UTF-8 written as \xNN text, every
# other byte as it is.
json_check() {
  python3 - "$@" <<'PY'
import json, os, sys
value = json.loads(open(sys.argv[1], "rb").read().decode("utf-8"))
assert isinstance(value, dict), "not one object"
if len(sys.argv) > 2:
    name = (os.environb[b"HOSTILE"] + sys.argv[2].encode()).decode("utf-8", "backslashreplace")
    names = [value[key] for key in ("file", "motion", "code") if key in value]
    assert not names or name in names, "%r not in %r" % (name, names)
PY
}

case_json_and_svg() {
  # A name with a quote, a backslash, &, <, a control byte and a byte that is not UTF-8.
  export HOSTILE=$'q"u\\o&t<e\x01\xff'
  local seen=0
  for command in $COMMANDS; do
    "$CONTOUR" help "$command" | grep -q -- '--json' || continue
    seen=$((seen + 1))
    rm -rf ./*
    make_files
    local words word
    words=$(with_option "$(run_of "$command" out.file)" --json)
    run "$words"
    local plain=$status
    json_check "$out" || fail "$command --json: not one JSON object: $(head -c 300 "$out")"
    for word in $words; do
      [[ " $INPUTS " == *" $word "* ]] || continue
      [ "$word" = s.json ] && continue
      cp "$word" "$HOSTILE.${word##*.}"
      run "$(echo "$words" | sed "s#\\b$word\\b#\"\$HOSTILE.${word##*.}\"#")"
      [ "$status" = "$plain" ] ||
        fail "$command --json with $word named as \$HOSTILE: exit $status, plainly named $plain"
      json_check "$out" ".${word##*.}" ||
        fail "$command --json with $word named as \$HOSTILE: $(head -c 300 "$out")"
    done
  done
  [ "$seen" -gt 0 ] || fail "no command has --json"
  # Contents with a byte that is not UTF-8, where a message quotes them: a value of a motion
  # and an increment of code, each beside the same file with a plain byte in its place.
  rm -rf ./*
  make_files
  local byte name
  for byte in x $'\xff'; do
    name=plain
    [ "$byte" = x ] || name=stray
    sed "s/^ATIME\[\(.*\)\]=0 /ATIME[\1]=0 1$byte /" m.motion >"value-$name.motion"
    sed "0,/SEG [0-9]*U, [0-9]/s//&$byte/" m.code >"value-$name.code"
  done
  cmp -s value-plain.motion m.motion && fail "the motion's value was not changed"
  cmp -s value-plain.code m.code && fail "the code's increment was not changed"
  for pair in "check --json value-@.motion" "verify --json m.motion value-@.code"; do
    run "${pair//@/plain}"
    local plain=$status
    run "${pair//@/stray}"
    [ "$status" = "$plain" ] || fail "$pair with a stray byte: exit $status, with x $plain"
    [ "$status" != 0 ] || fail "$pair: the bad value passed"
    json_check "$out" || fail "$pair with a stray byte: not one JSON object: $(head -c 300 "$out")"
  done
  # A picture's title names the motion: the SVG stays XML, the title shows the name's control
  # byte as an escape and its stray byte as the replacement character.
  cp m.motion "$HOSTILE.motion"
  local pictures=0
  for command in $COMMANDS; do
    [[ ${RUN[$command]} == *@OUT.png* ]] || continue
    pictures=$((pictures + 1))
    rm -f -- "$HOSTILE.svg"
    words=$(run_of "$command" '"$HOSTILE"')
    words=${words//.png/.svg}
    run "${words//m.motion/\"\$HOSTILE.motion\"}"
    [ "$status" = 0 ] || fail "$command of \$HOSTILE.motion: exit $status: $(head -c 300 "$err")"
    python3 - <<'PY' || fail "$command -o \$HOSTILE.svg: not a valid SVG with the name in its title"
import os, xml.dom.minidom
name = os.environb[b"HOSTILE"]
svg = xml.dom.minidom.parse(open(name + b".svg", "rb"))
title = svg.getElementsByTagName("title")[0].firstChild.data
shown = (name.replace(b"\x01", b"\\x01") + b".motion").decode("utf-8", "replace")
assert title.startswith(shown + " \u2014 "), (title, shown)
PY
  done
  [ "$pictures" -gt 0 ] || fail "no command writes a picture"
}

case_memory_limits() {
  (ulimit -v 200000 && "$CONTOUR" defaults >/dev/null 2>&1) 2>/dev/null || {
    echo "memory_limits skipped: the program does not start under a memory limit here"
    exit 77
  }
  # A long motion, whose plot holds more than the smallest limits allow.
  awk 'BEGIN {
    n = 200000
    printf "Type=0\r\nStartPoint=1\r\nATIME[IU]="
    for (i = 0; i < n; i++) printf "%s%d", (i ? " " : ""), i * 3
    printf "\r\nTPOS[IU]="
    for (i = 0; i < n; i++) printf "%s%d", (i ? " " : ""), (i % 7) * 1000
    printf "\r\nExecute=0\r\n"
  }' >long.motion
  local runs=() command
  for command in $COMMANDS; do
    runs+=("$(run_of "$command" target)")
  done
  runs+=("plot -o target.svg m.motion" "plot -o target.pdf m.motion"
    "plot -o target.png long.motion" "edit --script ok.script target")
  export QT_QPA_PLATFORM=offscreen
  local limit words
  # Qt and the fonts fail in a narrow band of limits, which the finer steps meet.
  for limit in 16384 32768 49152 $(seq 65536 4096 131072) $(seq 147456 16384 229376); do
    for words in "${runs[@]}"; do
      rm -f target target.png target.svg target.pdf
      cp m.motion target
      for picture in target.png target.svg target.pdf; do echo old >"$picture"; done
      local before
      before=$(fingerprint)
      timeout 60 bash -c "ulimit -v $limit && exec \"\$0\" $words" "$CONTOUR" >"$out" 2>"$err"
      status=$?
      local what="$words under ulimit -v $limit"
      local last
      last=$(tail -n 1 "$err")
      case $status in
        0) ;;
        1)
          [[ $last =~ ^contour:\ (.*: )?out\ of\ memory || $last =~ ^contour:\ .*cannot\ load ]] ||
            fail "$what: exit 1 with: $(head -c 300 "$err")"
          [ "$(fingerprint)" = "$before" ] || fail "$what: exit 1 and the folder changed"
          ;;
        *) fail "$what: exit $status: $(head -c 300 "$err")" ;;
      esac
      # Whatever happened, the folder holds what it held and the outputs, nothing else.
      local left
      left=$(find . -name '.contour-*' | head -3)
      [ -z "$left" ] || fail "$what: left $left"
    done
  done
}

check_table
make_files
# Every run of the table succeeds, so that each refusal below is the one the case makes.
for command in $COMMANDS; do
  rm -f target* out.file*
  cp m.motion target
  run "$(run_of "$command" target)"
  [ "$status" = 0 ] || fail "the run of $command fails: $(head -c 300 "$err")"
done
"case_$CASE"
if [ "$failures" -gt 0 ]; then
  echo "$CASE: $failures failures"
  exit 1
fi
echo "$CASE: passed"
