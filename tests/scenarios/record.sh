#!/usr/bin/env bash
# Records what a scenario prints and leaves now as its expected output: for writing a new case,
# whose output is then read line by line before it is committed.
# Usage: tests/scenarios/record.sh BUILD/bin/contour tests/scenarios/cases/NAME
set -eu
CONTOUR=$(realpath "$1")
CASE=$(realpath "$2")
SRC=$(realpath "$(dirname "$0")/../..")
WORK=$(mktemp -d)
trap 'chmod -R u+rwx "$WORK" 2>/dev/null; rm -rf "$WORK"' EXIT
cd "$WORK"
[ -d "$CASE/files" ] && cp -r "$CASE/files/." "$WORK/"
[ -f "$CASE/motion" ] && cp "$CASE/motion" "$WORK/edited.motion"
[ -f "$CASE/prepare" ] && SRC="$SRC" WORK="$WORK" bash -e "$CASE/prepare"
sed -e "s|\$SRC|$SRC|g" -e "s|\$WORK|$WORK|g" "$CASE/script" >"$WORK/.script"
setup=(--setup default)
[ -f "$CASE/setup" ] && setup=(--setup "$(cat "$CASE/setup")")
set +e
"$CONTOUR" edit --headless --script "$WORK/.script" "${setup[@]}" edited.motion >"$CASE/expected"
status=$?
set -e
printf '%s' "$status" >"$CASE/status"
if [ -e edited.motion ] && { [ ! -f "$CASE/motion" ] || ! cmp -s edited.motion "$CASE/motion"; }; then
  cp edited.motion "$CASE/after"
else
  rm -f "$CASE/after"
fi
echo "recorded $(basename "$CASE"): status $status"
