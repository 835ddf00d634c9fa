#!/usr/bin/env bash
# Checks the manual page that the build writes: its sections in order, a section for every
# command that the program's help lists (commands of commands included), and that man renders
# it at 80 columns with no warning and no line wider than the page.
set -uo pipefail
CONTOUR=$1 PAGE=$2
failed=0
fail() { echo "$*"; failed=1; }

sections=$(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$PAGE" | tr '\n' '|')
expected="NAME|SYNOPSIS|DESCRIPTION|OPTIONS|COMMANDS|EXIT STATUS|ENVIRONMENT|FILES|EXAMPLES|SEE ALSO|"
[ "$sections" = "$expected" ] || fail "the sections are \"$sections\", expected \"$expected\""

# Every command and every command of a command, as the help lists them.
listed() { "$CONTOUR" help "$@" | sed -n '/^Commands:/,/^$/{s/^  \([a-z][a-z-]*\).*/\1/p}'; }
count=0
for command in $(listed); do
  count=$((count + 1))
  grep -qxF ".SS $command" "$PAGE" || fail "the page has no section for $command"
  for inner in $(listed "$command"); do
    grep -qxF ".SS $command $inner" "$PAGE" || fail "the page has no section for $command $inner"
  done
done
[ "$count" -ge 10 ] || fail "the help listed only $count commands"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
MANWIDTH=80 man --warnings -l "$PAGE" >"$WORK/page" 2>"$WORK/warnings" || fail "man failed"
[ ! -s "$WORK/warnings" ] || fail "man warns: $(cat "$WORK/warnings")"
grep -q "^NAME" "$WORK/page" || fail "man rendered no NAME: $(head -5 "$WORK/page")"
wide=$(awk 'length($0) > 80' "$WORK/page")
[ -z "$wide" ] || fail "lines wider than 80 columns: $wide"

# The page is the whole program's: it takes no command.
"$CONTOUR" help --man translate >/dev/null 2>"$WORK/error" && fail "help --man translate exited 0"
[ "$(cat "$WORK/error")" = "contour: --man takes no command; the page holds every one" ] ||
  fail "help --man translate said: $(cat "$WORK/error")"
exit $failed
