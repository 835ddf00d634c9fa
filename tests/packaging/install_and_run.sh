#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the prefix elsewhere (the program must find
# its module and libraries from its own folder, not from the build), and runs the installed
# program with an empty environment on an installed example.
set -euo pipefail
BUILD=$1 SRC=$2 BINDIR=$3 LIBDIR=$4 MANDIR=$5 DATADIR=$6 DOCDIR=$7 QT=$8
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cmake --install "$BUILD" --prefix "$TMP/first" >/dev/null
mv "$TMP/first" "$TMP/moved"
PREFIX=$TMP/moved
failed=0
fail() { echo "$*"; failed=1; }

for file in "$BINDIR/contour" "$LIBDIR/libcontouring.so" "$LIBDIR/libcontour_host.so.1" \
  "$LIBDIR/libcontour_framework.so.1" "$LIBDIR/libcontour_headless.so.1" \
  "$MANDIR/man1/contour.1" "$DATADIR/bash-completion/completions/contour" \
  "$DOCDIR/README.md" "$DOCDIR/setup.md" "$DOCDIR/examples/position-triangle.motion"; do
  [ -e "$PREFIX/$file" ] || fail "not installed: $file"
done
# Nothing for building against the libraries: no unversioned development links.
if ls "$PREFIX/$LIBDIR"/libcontour_*.so >/dev/null 2>&1; then
  fail "development links installed: $(ls "$PREFIX/$LIBDIR"/libcontour_*.so)"
fi
for library in "$PREFIX/$LIBDIR"/libcontour_*.so.1; do
  soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "$(basename "$library")" ] || fail "$library has the SONAME \"$soname\""
done

bash "$(dirname "$0")/search_paths.sh" "$PREFIX/$BINDIR/contour" "$PREFIX/$LIBDIR"/*.so* ||
  fail "an installed binary searches the working directory"

cd "$TMP"
actual=$(env -i "$PREFIX/$BINDIR/contour" translate "$PREFIX/$DOCDIR/examples/position-triangle.motion") ||
  fail "the installed contour translate failed"
[ "$actual" = "$(cat "$SRC/examples/position-triangle.golden")" ] ||
  fail "the installed contour translated otherwise: $actual"
info=$(env -i "$PREFIX/$BINDIR/contour" info) || fail "the installed contour info failed"
grep -qx "enabled: 1" <<<"$info" || fail "the installed contour info said: $info"
# The editor without a window: a point typed into a new motion, then OK, writes the motion.
printf "type 1009 10\ntype 1010 1\nclick 1002\nclick 1\n" >ok.script
env -i "$PREFIX/$BINDIR/contour" edit --headless --script ok.script new.motion >/dev/null ||
  fail "the installed contour edit failed"
printf "Type=0\r\nStartPoint=0\r\nATIME[ms]=0 10\r\nTPOS[rot]=0 1\r\nExecute=0\r\n" >expected.motion
cmp -s new.motion expected.motion ||
  fail "the installed contour edit wrote: $(cat -A new.motion 2>/dev/null)"
if [ "$QT" = ON ]; then
  env -i "$PREFIX/$BINDIR/contour" plot -o triangle.png "$PREFIX/$DOCDIR/examples/position-triangle.motion" ||
    fail "the installed contour plot failed"
  [ "$(head -c 4 triangle.png 2>/dev/null | tail -c 3)" = PNG ] || fail "the installed contour plot drew no PNG"
fi
# The man page explains every command that the program lists.
for command in $(env -i "$PREFIX/$BINDIR/contour" help | sed -n '/^Commands:/,/^$/{s/^  \([a-z][a-z-]*\).*/\1/p}'); do
  grep -qx ".SS $command" "$PREFIX/$MANDIR/man1/contour.1" || fail "the man page lacks $command"
done
warnings=$(groff -man -z -ww -Tutf8 "$PREFIX/$MANDIR/man1/contour.1" 2>&1) || fail "groff failed"
[ -z "$warnings" ] || fail "the man page reads with warnings: $warnings"
exit $failed
