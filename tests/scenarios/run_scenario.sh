#!/usr/bin/env bash
# Plays one editor scenario. A case folder holds:
#   script     the user actions (required); "$SRC" in it stands for the source tree and
#              "$WORK" for the working folder
#   motion     the parameter text to edit (optional: without it the editor starts anew)
#   setup      the --setup argument (optional: the built-in default)
#   files/     files copied into the working folder first, for imports (optional)
#   prepare    bash lines run in the working folder before the run (optional)
#   expected   what the run prints on standard output (required)
#   status     the exit status (optional: 0)
#   after      the motion file after the run (optional: unchanged when absent)
set -u
CONTOUR=$1
CASE=$2
SRC=$3
WORK=$(mktemp -d)
OUT=$(mktemp -d)
trap 'chmod -R u+rwx "$WORK" 2>/dev/null; rm -rf "$WORK" "$OUT"' EXIT
cd "$WORK"
if [ -d "$CASE/files" ]; then
  cp -r "$CASE/files/." "$WORK/"
fi
if [ -f "$CASE/motion" ]; then
  cp "$CASE/motion" "$WORK/edited.motion"
fi
if [ -f "$CASE/prepare" ]; then
  SRC="$SRC" WORK="$WORK" bash -e "$CASE/prepare" || { echo "prepare failed"; exit 1; }
fi
sed -e "s|\$SRC|$SRC|g" -e "s|\$WORK|$WORK|g" "$CASE/script" >"$OUT/script"
setup=(--setup default)
if [ -f "$CASE/setup" ]; then
  setup=(--setup "$(cat "$CASE/setup")")
fi
"$CONTOUR" edit --headless --script "$OUT/script" "${setup[@]}" edited.motion >"$OUT/stdout" 2>"$OUT/stderr"
status=$?
failed=0
expected_status=$(cat "$CASE/status" 2>/dev/null || echo 0)
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  cat "$OUT/stderr"
  failed=1
fi
if ! cmp -s "$OUT/stdout" "$CASE/expected"; then
  echo "output differs (expected, actual):"
  diff "$CASE/expected" "$OUT/stdout"
  failed=1
fi
if [ -f "$CASE/after" ]; then
  if ! cmp -s edited.motion "$CASE/after"; then
    echo "the motion file differs (expected, actual):"
    diff <(cat -A "$CASE/after") <(cat -A edited.motion)
    failed=1
  fi
elif [ -f "$CASE/motion" ]; then
  if ! cmp -s edited.motion "$CASE/motion"; then
    echo "the motion file changed"
    failed=1
  fi
elif [ -e edited.motion ]; then
  echo "a motion file was written"
  failed=1
fi
exit $failed
