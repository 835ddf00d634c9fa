#!/usr/bin/env bash
# Attacks on contour that need a file system of their own, root, a memory limit or a large
# generated input: standard output on a full file system or closed, device nodes at the output
# path, the owner of a replaced file, a translation that runs out of memory, code longer than
# any input read whole.
# Run as: attacks.sh CONTOUR CASE. Cases that need a private mount namespace run in one
# (unshare -m, with a small tmpfs), so the machine's own /dev is never touched; where that is
# not allowed, or root is needed and missing, the case is skipped (exit 77) with a message.
set -u
CONTOUR=$1
export CONTOUR
CASE=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

fail() {
  echo "$CASE: $*"
  exit 1
}

skip() {
  echo "$CASE skipped: $*"
  exit 77
}

# Writes a motion whose drive code is about 2 MB.
make_big_motion() {
  awk 'BEGIN {
    n = 50000
    printf "Type=0\r\nStartPoint=1\r\nATIME[IU]="
    for (i = 0; i < n; i++) printf "%s%d", (i ? " " : ""), i * 3
    printf "\r\nTPOS[IU]="
    for (i = 0; i < n; i++) printf "%s%d", (i ? " " : ""), (i % 7) * 1000
    printf "\r\nExecute=0\r\n"
  }' >big.motion
}

# Runs the bash lines of $1 in a private mount namespace with a 1 MiB tmpfs mounted on $WORK/fs.
in_namespace() {
  mkdir -p fs
  unshare -m true 2>/dev/null || skip "unshare -m is not allowed here"
  unshare -m bash -c "mount -t tmpfs -o size=1m contour-test '$WORK/fs' && cd '$WORK' && $1"
}

case $CASE in
  stdout_on_full_filesystem)
    # 2 MB of code to a 1 MiB file system: the write fails part way and says so.
    make_big_motion
    in_namespace '"$CONTOUR" translate big.motion >fs/out.code 2>err; echo $? >status' ||
      fail "the namespace could not be set up"
    [ "$(cat status)" = 1 ] || fail "exit status $(cat status), expected 1"
    [ "$(cat err)" = "contour: cannot write standard output: No space left on device" ] ||
      fail "standard error: $(cat err)"
    ;;
  stdout_closed_with_2_mb)
    # Past the first buffer of output the failure used to go unseen; all of it is checked.
    make_big_motion
    "$CONTOUR" translate big.motion >&- 2>err
    status=$?
    [ "$status" = 1 ] || fail "exit status $status, expected 1"
    [ "$(cat err)" = "contour: cannot write standard output: Bad file descriptor" ] ||
      fail "standard error: $(cat err)"
    ;;
  output_to_device_node_refused)
    [ "$(id -u)" = 0 ] || skip "making a device node needs root"
    printf 'Type=0\r\nStartPoint=1\r\nATIME[IU]=0 10\r\nTPOS[IU]=0 5\r\nExecute=0\r\n' >m.motion
    in_namespace 'mknod fs/null c 1 3 &&
      "$CONTOUR" translate -o fs/null m.motion >out 2>err; echo $? >status
      ln -s null fs/link && "$CONTOUR" defaults -o fs/link >>out 2>>err; echo $? >>status
      stat -c %F fs/null >kind' || fail "the namespace could not be set up"
    [ "$(cat status | tr '\n' ' ')" = "2 2 " ] || fail "exit statuses $(cat status | tr '\n' ' ')"
    expected='contour: fs/null: cannot replace "fs/null": not a regular file
contour: fs/link: cannot replace "fs/link": not a regular file'
    [ "$(cat err)" = "$expected" ] || fail "standard error: $(cat err)"
    [ ! -s out ] || fail "standard output: $(cat out)"
    [ "$(cat kind)" = "character special file" ] || fail "the node became a $(cat kind)"
    ;;
  replaced_file_keeps_owner_and_group)
    [ "$(id -u)" = 0 ] || skip "giving a file to another owner needs root"
    printf 'old\n' >out.motion
    chown 4321:8765 out.motion
    chmod 640 out.motion
    "$CONTOUR" defaults -o out.motion || fail "defaults -o failed"
    [ "$(stat -c '%u:%g %a' out.motion)" = "4321:8765 640" ] ||
      fail "owner, group and mode became $(stat -c '%u:%g %a' out.motion)"
    grep -q '^Type=' out.motion || fail "the file was not replaced"
    ;;
  translate_out_of_memory)
    # Thirty million values need more than the 200 MB that the process may map.
    (ulimit -v 200000 && "$CONTOUR" defaults >/dev/null 2>&1) 2>/dev/null ||
      skip "the program does not start under a memory limit here (sanitizers map more)"
    { printf 'Type=0\r\nStartPoint=1\r\nATIME[IU]='; yes 1 | head -c 60000000 | tr '\n' ' '
      printf '\r\nTPOS[IU]=0\r\nExecute=0\r\n'; } >huge.motion
    (ulimit -v 200000 && exec "$CONTOUR" translate -o out.code huge.motion) >out 2>err
    status=$?
    [ "$status" = 1 ] || fail "exit status $status, expected 1"
    [ "$(cat err)" = "contour: huge.motion: out of memory" ] || fail "standard error: $(cat err)"
    [ ! -e out.code ] && [ ! -s out ] || fail "something was written"
    ;;
  verify_streams_code_beyond_the_input_limit)
    # 300 MB of valid code, more than any input read whole may hold, is replayed as it is
    # read, from a file and from a pipe, in 150 MB of address space.
    (ulimit -v 150000 && "$CONTOUR" defaults >/dev/null 2>&1) 2>/dev/null ||
      skip "the program does not start under a memory limit here (sanitizers map more)"
    lines=15000000
    printf 'Type=0\r\nStartPoint=1\r\nATIME[IU]=0 %d\r\nTPOS[IU]=0 0\r\nExecute=0\r\n' \
      "$lines" >long.motion
    code() {
      printf '  MODE PC;\r\n  SEG 1U, 0.00000;\r\n  UPD;\r\n'
      yes '  SEG 1U, 0.00000;' | head -n $((lines - 1))
      printf '  SEG 0, 0.0;\r\n'
    }
    code >long.code
    [ "$(stat -c %s long.code)" -gt 268435456 ] || fail "the code is not over the limit"
    for input in file pipe; do
      if [ $input = file ]; then
        (ulimit -v 150000 && exec "$CONTOUR" verify long.motion long.code) >out 2>err
      else
        code | (ulimit -v 150000 && exec "$CONTOUR" verify long.motion -) >out 2>err
      fi
      status=$?
      [ "$status" = 0 ] || fail "$input: exit status $status: $(cat err)"
      grep -qx "SEG lines: $lines" out || fail "$input: $(cat out)"
      grep -qx "verified: every point is reached exactly" out || fail "$input: $(cat out)"
    done
    ;;
  *)
    fail "unknown case"
    ;;
esac
echo "$CASE: passed"
