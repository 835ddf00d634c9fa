#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as the repository's .clang-format says; prints
# each file and line that is not, and fails. Run clang-format -i on a file to fix it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run -Werror "${files[@]}"
echo "format: ${#files[@]} files as .clang-format says"
