#!/usr/bin/env bash
# Runs the bash completion on each line of a table: the words typed so far (the last one being
# completed, possibly empty, after a final "|") and the completions expected, space-separated.
set -uo pipefail
COMPLETION=$1 CONTOUR=$2 CASES=$3
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"
mkdir drives && touch drives/axis.json motion.motion notes.txt
# shellcheck source=/dev/null
source "$COMPLETION"
failed=0
while IFS='|' read -r typed current expected; do
  [ -z "$typed$current" ] || [[ $typed == \#* ]] && continue
  read -r -a words <<<"$typed"
  words[0]=$CONTOUR
  COMP_WORDS=("${words[@]}" "$current")
  COMP_CWORD=${#words[@]}
  COMPREPLY=()
  _contour
  actual=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$actual" != "$expected" ]; then
    echo "contour ${words[*]:1} [$current]: got \"$actual\", expected \"$expected\""
    failed=1
  fi
done <"$CASES"
exit $failed
