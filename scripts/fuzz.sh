#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, Address and UndefinedBehavior sanitizers) and runs
# each for FUZZ_SECONDS seconds (default 60), all at once, starting from its seed corpus in
# fuzz/corpus/. Any finding fails the run and is printed; once fixed, its input joins the corpus.
# Setup files are fuzzed with inputs up to 256 KiB, so that deep nesting and long values fit.
# JOBS=N builds them on N processes (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${JOBS:-$(nproc)}" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
targets=(translate import_line import_file setup scenario verify replay import_csv simplify repair setup_motion)
pids=()
for target in "${targets[@]}"; do
  mkdir -p "$work/$target/corpus" "$work/$target/findings"
  cp fuzz/corpus/"$target"/* "$work/$target/corpus/"
  options=()
  if [ "$target" = setup ]; then
    options+=(-max_len=262144)
  fi
  (
    cd "$work/$target/findings"
    "$OLDPWD/build/fuzz/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "${options[@]}" "$work/$target/corpus" >"$work/$target/log" 2>&1
  ) &
  pids+=($!)
done
failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target/log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $target: ${seconds}s, $runs runs, no finding"
  else
    echo "fuzz $target: FINDING"
    tail -40 "$work/$target/log"
    for finding in "$work/$target/findings"/*; do
      [ -f "$finding" ] && { echo "input $(basename "$finding") (base64):"; base64 -w0 "$finding"; echo; }
    done
    failed=1
  fi
done
exit $failed
