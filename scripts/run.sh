#!/usr/bin/env bash
# The main job on a fresh machine: installs what is missing, builds, and translates the
# example Position triangle on the built-in default drive setup.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh release -DCONTOUR_BENCHMARKS=ON
build/release/bin/contour info
build/release/bin/contour translate examples/position-triangle.motion
