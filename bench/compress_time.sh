#!/usr/bin/env bash
# Times whole processes as a user runs them, each writing its output to a file, on motion files
# written by make_trajectory (one sample a time unit): `contour compress --tolerance 1` against
# `contour translate` at N samples (default 10^6), and `contour simplify --free --tolerance 1`
# against `contour simplify --tolerance 1` at N / 10 samples. Each pair runs RUNS times (default
# 5), the two commands alternating so that the load of the machine falls on both; the medians,
# their ratio and the largest resident set of each command are printed.
# Usage: compress_time.sh BUILD_DIR [N] [RUNS]
set -eu
BIN=$1/bin
N=${2:-1000000}
RUNS=${3:-5}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Prints the wall time of one run of the command in seconds and its largest resident set in KB.
measure() {
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$WORK/time" "$@" 2>"$WORK/report" >/dev/null
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" -v m="$(cat "$WORK/time")" 'BEGIN { printf "%.6f %d\n", b - a, m }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
largest() { sort -g | tail -1; }

# Compares two commands on one motion: compare NAME MOTION FIRST... -- SECOND...
compare() {
  local name=$1 motion=$2
  shift 2
  local first=() second=()
  while [ "$1" != "--" ]; do first+=("$1"); shift; done
  shift
  second=("$@")
  : >"$WORK/first"
  : >"$WORK/second"
  for _ in $(seq "$RUNS"); do
    measure "$BIN/contour" "${first[@]}" "$motion" >>"$WORK/first"
    measure "$BIN/contour" "${second[@]}" "$motion" >>"$WORK/second"
  done
  local a b ma mb
  a=$(cut -d' ' -f1 "$WORK/first" | median)
  b=$(cut -d' ' -f1 "$WORK/second" | median)
  ma=$(cut -d' ' -f2 "$WORK/first" | largest)
  mb=$(cut -d' ' -f2 "$WORK/second" | largest)
  printf '%s: %s %.3f s (%d MB), %s %.3f s (%d MB), ratio %.2f; %s\n' "$name" \
    "${first[0]}" "$a" $((ma / 1024)) "${second[0]} ${second[1]}" "$b" $((mb / 1024)) \
    "$(awk -v x="$b" -v y="$a" 'BEGIN { print x / y }')" "$(head -1 "$WORK/report")"
}

for shape in cycloid noisy; do
  "$BIN/make_trajectory" "$shape" "$N" "$WORK/$shape.motion"
  compare "$shape, $N samples" "$WORK/$shape.motion" translate -o "$WORK/out.code" -- \
    compress --tolerance 1 -o "$WORK/out.code"
  "$BIN/make_trajectory" "$shape" $((N / 10)) "$WORK/$shape-tenth.motion"
  compare "$shape, $((N / 10)) samples" "$WORK/$shape-tenth.motion" \
    simplify --tolerance 1 -o "$WORK/out.motion" -- simplify --free --tolerance 1 -o "$WORK/out.motion"
done
