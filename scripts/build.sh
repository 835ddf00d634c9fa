#!/usr/bin/env bash
# Configures and builds one preset (default: "default"), passing any further arguments to the
# configuration (such as -DCONTOUR_BENCHMARKS=ON), on JOBS processes (default: every core).
# Warnings are errors under CI.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
werror=OFF
if [ "${CI:-}" = "true" ]; then
  werror=ON
fi
cmake --preset "$preset" -DCONTOUR_WERROR="$werror" "${@:2}" >/dev/null
cmake --build --preset "$preset" -j"${JOBS:-$(nproc)}"
