#!/usr/bin/env bash
# Runs one planted case of the layer check (a line of check_layers_cases.txt): copies the lower
# layers of the tree and the page that holds the layer table to a scratch folder, plants the
# case's files, runs scripts/check-layers.sh on the copy and compares its exit status and its
# output, word for word, with the case's.
# Usage: check_layers.sh SOURCE_TREE CASES NAME
set -uo pipefail
SOURCE=$1 CASES=$2 NAME=$3

# The copy holds the layers from framework/ to workbench/, which the cases plant into and
# include, and bench/, whose row allows everything; not the layers above them. What the check
# says of the whole tree is for scripts/test.sh to see; this test sees what it says of the
# planted files.
COPIED=(framework host res model codegen workbench bench)

line=$(grep -E "^$NAME \|" "$CASES") || { echo "no case $NAME in $CASES"; exit 1; }
IFS='|' read -r _ plants expected <<<"$line"
read -r -a plants <<<"$plants"
expected=${expected# }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/docs"
cp "$SOURCE/docs/architecture.md" "$WORK/docs/"
for folder in "${COPIED[@]}"; do
  (cd "$SOURCE" && find "$folder" \( -name '*.h' -o -name '*.cpp' \) -exec cp --parents {} "$WORK" \;)
done

for plant in "${plants[@]}"; do
  if [[ $plant == -* ]]; then
    rm "$WORK/${plant#-}" || exit 1
    continue
  fi
  path=${plant%%=*}
  mkdir -p "$WORK/$(dirname "$path")"
  echo "// Planted by the layer check's test." >"$WORK/$path"
  if [[ $plant == *=* ]]; then
    IFS=',' read -r -a includes <<<"${plant#*=}"
    printf '#include "%s"\n' "${includes[@]}" >>"$WORK/$path"
  fi
done

if [ "$expected" = passes ]; then
  # The summary counts the copy's headers and sources and their includes that name a folder
  # (every such include in the copy names one of the house's headers).
  files=$(find "$WORK" \( -name '*.h' -o -name '*.cpp' \) | wc -l)
  includes=$(find "$WORK" \( -name '*.h' -o -name '*.cpp' \) -exec cat {} + |
    grep -cE '^\s*#\s*include\s*"[^"]*/')
  expected="layers: $files files, $includes includes of the house's headers: none above its layer, no circle, no lone header"
  expected_status=0
else
  expected_status=1
fi

actual=$(bash "$SOURCE/scripts/check-layers.sh" "$WORK")
status=$?
if [ "$status" != "$expected_status" ] || [ "$actual" != "$expected" ]; then
  echo "case $NAME: exit $status, expected $expected_status"
  echo "printed:"
  echo "$actual"
  echo "expected:"
  echo "$expected"
  exit 1
fi
