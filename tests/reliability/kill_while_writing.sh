#!/usr/bin/env bash
# Kills `contour translate -o OUT` at random moments while it translates and writes a large
# motion. Afterwards OUT must hold either its old content or the whole new code and keep its
# permissions. No other file may be left in the folder, but for the temporary file of a write
# killed between naming it and the rename, which a later write must remove. ROUNDS and SEED
# can be raised.
set -u
CONTOUR=$1
ROUNDS=${ROUNDS:-25}
RANDOM=${SEED:-7}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
awk 'BEGIN {
  n = 400000
  printf "Type=0\r\nStartPoint=1\r\nATIME[IU]="
  for (i = 0; i < n; i++) printf "%s%d", (i ? " " : ""), i * 3
  printf "\r\nTPOS[IU]="
  for (i = 0; i < n; i++) printf "%s%d", (i ? " " : ""), (i % 7) * 1000 - (i % 3) * 7
  printf "\r\nExecute=0\r\n"
}' >big.motion
start=$(date +%s%N)
"$CONTOUR" translate -o expected.code big.motion || { echo "the translation itself failed"; exit 1; }
# Kill moments spread over a little more than one whole run, so that some rounds finish.
span=$(( ($(date +%s%N) - start) / 1000000 * 13 / 10 + 1 ))
size=$(stat -c %s expected.code)
whole=0
old=0
pids=
for round in $(seq "$ROUNDS"); do
  printf 'old code\r\n' >out.code
  chmod 640 out.code
  "$CONTOUR" translate -o out.code big.motion &
  pid=$!
  delay=$((RANDOM * 32768 + RANDOM))
  delay=$((delay % span))
  sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if cmp -s out.code expected.code; then
    whole=$((whole + 1))
  elif [ "$(cat out.code)" = "$(printf 'old code\r')" ]; then
    old=$((old + 1))
  else
    echo "round $round: out.code is neither old nor whole ($(stat -c %s out.code) of $size bytes)"
    exit 1
  fi
  if [ "$(stat -c %a out.code)" != 640 ]; then
    echo "round $round: permissions became $(stat -c %a out.code)"
    exit 1
  fi
  # A round killed before its write began removes nothing, so the file left may be that of any
  # earlier round; each write removes the leftovers of ended ones before naming its own, so at
  # most one is ever left.
  pids="$pids $pid"
  extra=$(ls -A | grep -v -x -e big.motion -e expected.code -e out.code || true)
  leftovers=0
  for name in $extra; do
    owner=$(printf '%s\n' "$name" | sed -n 's/^\.contour-\([0-9]*\)-[a-z0-9]\{6\}$/\1/p')
    case " $pids " in
      *" $owner "*) [ -n "$owner" ] && leftovers=$((leftovers + 1)) && continue ;;
    esac
    echo "round $round: left behind: $name"
    exit 1
  done
  if [ "$leftovers" -gt 1 ]; then
    echo "round $round: more than one leftover: $extra"
    exit 1
  fi
done
"$CONTOUR" translate -o out.code big.motion || { echo "the last translation failed"; exit 1; }
extra=$(ls -A | grep -v -x -e big.motion -e expected.code -e out.code || true)
if [ -n "$extra" ]; then
  echo "a later write left behind: $extra"
  exit 1
fi
echo "$ROUNDS rounds: $old left the old file, $whole the whole new one"
