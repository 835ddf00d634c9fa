#!/usr/bin/env bash
# Every test on a fresh machine: installs what is missing, checks the formatting and the includes
# (scripts/check-layers.sh), builds, and runs the whole suite in the default build (with the
# builds from a clean copy: the Debian packages, pip and the wheel), in the Release build (with
# warnings as errors) and under the Address and UndefinedBehavior sanitizers, then runs each fuzz
# target for a bounded time (FUZZ_SECONDS, default 60; 0 skips fuzzing). JOBS=N builds and tests
# on N processes (default: every core); the builds and the tests that build take it too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=${JOBS:-$(nproc)}
export JOBS=$jobs

bash scripts/check-format.sh
bash scripts/check-layers.sh

bash scripts/build.sh default -DCONTOUR_BENCHMARKS=ON
ctest --preset default -j"$jobs"

# The optimiser finds warnings that the debug build does not; they are errors here.
bash scripts/build.sh release -DCONTOUR_BENCHMARKS=ON -DCONTOUR_WERROR=ON
ctest --preset release -j"$jobs"

bash scripts/build.sh asan -DCONTOUR_BENCHMARKS=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --preset asan -j"$jobs"

if [ "${FUZZ_SECONDS:-60}" != 0 ]; then
  bash scripts/fuzz.sh
fi
