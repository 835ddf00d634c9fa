#!/usr/bin/env bash
# Runs one command-line case: the command in CASE/cmd (bash words; $CONTOUR is the program,
# $SRC the source tree, $WORK an empty folder that is the working directory) and compares its
# standard output, standard error and exit status with CASE/stdout, CASE/stderr and CASE/status.
# A case may also hold CASE/check, bash lines run afterwards in $WORK that must succeed.
# A case that holds CASE/unsanitized-only (a line saying why) is not run in sanitized builds.
set -u
CONTOUR=$1
CASE=$2
SRC=$3
WORK=$(mktemp -d)
OUT=$(mktemp -d)
trap 'rm -rf "$WORK" "$OUT"' EXIT
export CONTOUR SRC WORK
cd "$WORK"
if [ -f "$CASE/input" ]; then
  cp "$CASE/input" "$WORK/input"
fi
bash -c "$(cat "$CASE/cmd")" >"$OUT/stdout" 2>"$OUT/stderr"
status=$?
failed=0
expected_status=$(cat "$CASE/status" 2>/dev/null || echo 0)
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  failed=1
fi
if ! cmp -s "$OUT/stdout" "$CASE/stdout"; then
  echo "standard output differs:"
  diff <(cat -A "$CASE/stdout") <(cat -A "$OUT/stdout")
  failed=1
fi
expected_stderr="$CASE/stderr"
[ -f "$expected_stderr" ] || expected_stderr=/dev/null
if ! cmp -s "$OUT/stderr" "$expected_stderr"; then
  echo "standard error differs:"
  diff <(cat -A "$expected_stderr") <(cat -A "$OUT/stderr")
  failed=1
fi
if [ -f "$CASE/check" ] && ! bash -e "$CASE/check"; then
  echo "check failed"
  failed=1
fi
exit $failed
