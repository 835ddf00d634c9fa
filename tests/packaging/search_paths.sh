#!/usr/bin/env bash
# Checks that no binary makes the loader look for libraries in the working directory: every
# entry of its RUNPATH or RPATH is absolute or starts with $ORIGIN, and none is empty.
set -uo pipefail
failed=0
for binary in "$@"; do
  paths=$(readelf -d "$binary" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  [ -z "$paths" ] && continue
  if [[ $paths == *"::"* || $paths == :* || $paths == *: ]]; then
    echo "$binary: an empty entry in \"$paths\" searches the working directory"
    failed=1
    continue
  fi
  IFS=: read -r -a entries <<<"$paths"
  for entry in "${entries[@]}"; do
    if [[ $entry != /* && $entry != '$ORIGIN'* ]]; then
      echo "$binary: the entry \"$entry\" of \"$paths\" is relative to the working directory"
      failed=1
    fi
  done
done
exit $failed
