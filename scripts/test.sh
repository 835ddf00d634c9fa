#!/usr/bin/env bash
# Every test on a fresh machine: installs what is missing, builds and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh default
ctest --preset default -j"$(nproc)"
