#!/usr/bin/env bash
# Times whole processes as a user runs them on the one-turn move of examples/move-360deg.csv,
# imported at every sample: `contour simplify --free --tolerance EPS --max-accel A -o OUT MOTION`
# for the tolerances and limits of the table in docs/workbench.md, each beside `contour simplify
# --free --tolerance EPS -o OUT MOTION` (the same motion written without limits). Each pair runs
# RUNS times (default 5), alternating; it prints the medians of wall time, and from the report of
# the run within limits the points, the SEG lines, the largest acceleration on the points and the
# best evenly spaced choice, or the refusal.
# Usage: limited_time.sh BUILD_DIR [RUNS]
set -eu
BIN=$1/bin
RUNS=${2:-5}
SRC=$(cd "$(dirname "$0")/.." && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Prints the wall time of one run of the command in seconds; its report goes to $WORK/report.
measure() {
  local start end
  start=$(date +%s.%N)
  "$@" 2>"$WORK/report" >/dev/null || true
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

"$BIN/contour" import --type position --time-unit s --ref-unit deg -o "$WORK/move.motion" \
  "$SRC/examples/move-360deg.csv" 2>/dev/null
for row in "2 10659" "2 7106" "0.36 10659" "0.36 7500" "0.36 7200" "0.18 10659" "0.18 8000" \
  "0.18 7500"; do
  set -- $row
  : >"$WORK/limited"
  : >"$WORK/alone"
  for _ in $(seq "$RUNS"); do
    measure "$BIN/contour" simplify --free --tolerance "$1" --max-accel "$2deg/s2" \
      -o "$WORK/out.motion" "$WORK/move.motion" >>"$WORK/limited"
    cp "$WORK/report" "$WORK/limited.report"
    measure "$BIN/contour" simplify --free --tolerance "$1" -o "$WORK/out.motion" \
      "$WORK/move.motion" >>"$WORK/alone"
  done
  report=$(sed 's/^contour: [^:]*: //' "$WORK/limited.report" |
    grep -o '^[0-9]* points placed\|every [0-9a-z]* point[^;]*\|no evenly spaced choice holds them\|SEG lines: .* after\|acceleration [-0-9.e+]* deg/s^2\|held by no points found' |
    paste -sd ';' -)
  printf 'tolerance %s deg, limit %s deg/s^2: %.3f s within limits, %.3f s without; %s\n' "$1" \
    "$2" "$(median <"$WORK/limited")" "$(median <"$WORK/alone")" "$report"
done
