#!/usr/bin/env bash
# Times whole processes as a user runs them on the one-turn move of examples/move-360deg.csv,
# imported at every sample: `contour simplify --free --tolerance EPS --max-accel A -o OUT MOTION`
# for the tolerances and limits of the table in docs/workbench.md, each beside `contour simplify
# --free --tolerance EPS -o OUT MOTION` (the same motion written without limits). Each pair runs
# RUNS times (default 5), alternating; it prints the medians of wall time, and from the report of
# the run within limits the points, the SEG lines, the largest acceleration on the points and the
# best evenly spaced choice, or the refusal. Then the same on a cycloid of 10^5 samples (400000
# counts, peak acceleration 251 counts/s^2) written by make_trajectory, within one count.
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
"$BIN/make_trajectory" cycloid 100000 "$WORK/cycloid.motion"
for row in "2 10659deg/s2 move" "2 7106deg/s2 move" "0.36 10659deg/s2 move" \
  "0.36 7500deg/s2 move" "0.36 7200deg/s2 move" "0.36 7106deg/s2 move" "0.18 10659deg/s2 move" \
  "0.18 8000deg/s2 move" "0.18 7500deg/s2 move" "0.18 7200deg/s2 move" "0.18 7106deg/s2 move" \
  "1 300 cycloid" "1 260 cycloid"; do
  set -- $row
  : >"$WORK/limited"
  : >"$WORK/alone"
  for _ in $(seq "$RUNS"); do
    measure "$BIN/contour" simplify --free --tolerance "$1" --max-accel "$2" \
      -o "$WORK/out.motion" "$WORK/$3.motion" >>"$WORK/limited"
    cp "$WORK/report" "$WORK/limited.report"
    measure "$BIN/contour" simplify --free --tolerance "$1" -o "$WORK/out.motion" \
      "$WORK/$3.motion" >>"$WORK/alone"
  done
  report=$(sed 's/^contour: [^:]*: //' "$WORK/limited.report" |
    grep -o '^[0-9]* points placed\|every [0-9a-z]* point[^;]*\|no evenly spaced choice holds them\|SEG lines: .* after\|acceleration [-0-9.e+]* [a-zA-Z]*/s^2\|held by no points found\|cannot be held' |
    paste -sd ';' -)
  printf '%s, tolerance %s, limit %s: %.3f s within limits, %.3f s without; %s\n' "$3" "$1" \
    "$2" "$(median <"$WORK/limited")" "$(median <"$WORK/alone")" "$report"
done
