#!/usr/bin/env bash
# Times the whole `contour simplify --tolerance 1` process against the whole `contour translate`
# process on the same motion file, both writing their output to a file, for each shape of
# make_trajectory at N samples (default 10^6). Each pair runs RUNS times (default 5), the two
# commands alternating so that the load of the machine falls on both; the medians and their
# ratio are printed. Usage: simplify_time.sh BUILD_DIR [N] [RUNS]
set -eu
BIN=$1/bin
N=${2:-1000000}
RUNS=${3:-5}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Prints the wall time of one run of the command, in seconds.
seconds() {
  local start end
  start=$(date +%s.%N)
  "$@" 2>"$WORK/report" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", b - a }' 
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for shape in cycloid noisy; do
  "$BIN/make_trajectory" "$shape" "$N" "$WORK/$shape.motion"
  : >"$WORK/translate.times"
  : >"$WORK/simplify.times"
  for _ in $(seq "$RUNS"); do
    seconds "$BIN/contour" translate -o "$WORK/out.code" "$WORK/$shape.motion" >>"$WORK/translate.times"
    seconds "$BIN/contour" simplify --tolerance 1 -o "$WORK/out.motion" "$WORK/$shape.motion" >>"$WORK/simplify.times"
  done
  translate=$(median <"$WORK/translate.times")
  simplify=$(median <"$WORK/simplify.times")
  kept=$(head -1 "$WORK/report")
  printf '%s, %s samples: translate %.3f s, simplify %.3f s, ratio %.2f; %s\n' \
    "$shape" "$N" "$translate" "$simplify" "$(awk -v a="$simplify" -v b="$translate" 'BEGIN { print a / b }')" "$kept"
done
