#!/usr/bin/env bash
# Translates one example and compares the code with its golden file, byte for byte. An example
# may name its setup in a file beside it with the extension .setup.
set -u
CONTOUR=$1
EXAMPLE=$2
GOLDEN=${EXAMPLE%.motion}.golden
SETUP=()
if [ -f "${EXAMPLE%.motion}.setup" ]; then
  SETUP=(--setup "$(cat "${EXAMPLE%.motion}.setup")")
fi
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$CONTOUR" translate "${SETUP[@]}" "$EXAMPLE" >"$actual" || exit 1
if ! cmp -s "$actual" "$GOLDEN"; then
  diff <(cat -A "$GOLDEN") <(cat -A "$actual")
  exit 1
fi
