#!/usr/bin/env bash
# Plays one editor scenario. A case folder holds:
#   script     the user actions (required); "$SRC" in it stands for the source tree and
#              "$WORK" for the working folder
#   motion     the parameter text to edit (optional: without it the editor starts anew)
#   setup      the --setup argument (optional: the built-in default)
#   files/     files copied into the working folder first, for imports (optional)
#   prepare    bash lines run in the working folder before the run (optional)
#   expected   what the run prints on standard output (required), without the lines of the
#              view action, which depend on the window's size in pixels and are for check
#   status     the exit status (optional: 0)
#   after      the motion file after the run (optional: unchanged when absent, unless check
#              looks at it)
#   check      bash lines run in the working folder after the run, which must succeed, for what
#              the output holds that depends on the window's size in pixels (optional)
#   window     present for a script with actions on the graph's pixels, played only in the window
# The fourth argument, "window", plays the script in the editor window (offscreen) instead of
# headless; every case must print the same there.
set -u
CONTOUR=$1
CASE=$2
SRC=$3
MODE=${4:-headless}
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
where=(--headless)
if [ "$MODE" = window ]; then
  where=()
  export QT_QPA_PLATFORM=offscreen
fi
setup=(--setup default)
if [ -f "$CASE/setup" ]; then
  setup=(--setup "$(cat "$CASE/setup")")
fi
"$CONTOUR" edit "${where[@]}" --script "$OUT/script" "${setup[@]}" edited.motion >"$OUT/stdout" 2>"$OUT/stderr"
status=$?
failed=0
expected_status=$(cat "$CASE/status" 2>/dev/null || echo 0)
if [ "$status" != "$expected_status" ]; then
  echo "exit status $status, expected $expected_status"
  cat "$OUT/stderr"
  failed=1
fi
grep -v '^view ' "$OUT/stdout" >"$OUT/compared"
if ! cmp -s "$OUT/compared" "$CASE/expected"; then
  echo "output differs (expected, actual):"
  diff "$CASE/expected" "$OUT/compared"
  failed=1
fi
if [ -f "$CASE/after" ]; then
  if ! cmp -s edited.motion "$CASE/after"; then
    echo "the motion file differs (expected, actual):"
    diff <(cat -A "$CASE/after") <(cat -A edited.motion)
    failed=1
  fi
elif [ -f "$CASE/check" ]; then
  :
elif [ -f "$CASE/motion" ]; then
  if ! cmp -s edited.motion "$CASE/motion"; then
    echo "the motion file changed"
    failed=1
  fi
elif [ -e edited.motion ]; then
  echo "a motion file was written"
  failed=1
fi
if [ -f "$CASE/check" ]; then
  cp "$OUT/stdout" "$WORK/stdout"
  if ! SRC="$SRC" WORK="$WORK" bash -e "$CASE/check"; then
    echo "check failed"
    failed=1
  fi
fi
exit $failed
