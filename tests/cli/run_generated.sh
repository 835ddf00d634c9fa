#!/usr/bin/env bash
# Translates a generated point list, from a file and from standard input (a pipe and a file), and compares both codes
# with the checksum of the code that the translation wrote for the same list before its hot path
# was rewritten: run_generated.sh MAKE_POINTS CONTOUR EXPECTED, where EXPECTED is named
# SHAPE-COUNT.sha256 and holds the checksum.
set -u
MAKE_POINTS=$1
CONTOUR=$2
EXPECTED=$3
name=$(basename "$EXPECTED" .sha256)
shape=${name%-*}
count=${name##*-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$MAKE_POINTS" --shape "$shape" "$count" "$work/points.motion" || exit 1
"$CONTOUR" translate "$work/points.motion" >"$work/from-file" || exit 1
cat "$work/points.motion" | "$CONTOUR" translate - >"$work/from-pipe" || exit 1
"$CONTOUR" translate - <"$work/points.motion" >"$work/from-redirect" || exit 1
want=$(cat "$EXPECTED")
status=0
for output in from-file from-pipe from-redirect; do
  got=$(sha256sum "$work/$output" | cut -d' ' -f1)
  if [ "$got" != "$want" ]; then
    echo "$name, $output: checksum $got, expected $want ($(wc -c <"$work/$output") bytes)"
    status=1
  fi
done
exit $status
