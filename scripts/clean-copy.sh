#!/usr/bin/env bash
# Copies the sources to a folder as a fresh clone would hold them, with the changes of the
# working tree: the files that git tracks, as they are on disk (every file outside build/ where
# there is no git). Usage: bash scripts/clean-copy.sh FOLDER (made when missing).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: clean-copy.sh FOLDER" >&2; exit 2; }
mkdir -p "$1"
target=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked files that the working tree has lost are left out, as a clone would lack them.
  git ls-files -z | while IFS= read -r -d '' file; do
    [ -e "$file" ] && printf '%s\0' "$file"
  done | tar --null -T - -cf - | tar -xf - -C "$target"
else
  tar --exclude=./build -cf - . | tar -xf - -C "$target"
fi
