#!/usr/bin/env bash
# Makes the three Debian packages with scripts/package.sh from a clean copy of the sources and
# checks them: their files, their dependencies (none on Qt for contour), no error of lintian,
# that contour translates, checks and verifies with no Qt library to be found, and that with
# contour-qt it plots and python3-contouring imports, translates and draws.
set -uo pipefail
SRC=$1 VERSION=$2
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
failed=0
fail() { echo "$*"; failed=1; }

# Built without optimisation: what is checked is the packaging, and it takes half the time.
OUT="$TMP/packages" JOBS=${JOBS:-2} DEB_BUILD_OPTIONS=noopt bash "$SRC/scripts/package.sh" \
  >"$TMP/log" 2>&1 ||
  { cat "$TMP/log"; exit 1; }
arch=$(dpkg --print-architecture)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
lib=./usr/lib/$multiarch/contour
for package in contour contour-qt python3-contouring; do
  [ -f "$TMP/packages/${package}_${VERSION}_$arch.deb" ] || fail "no package $package"
done
[ $failed -eq 0 ] || exit 1
deb() { echo "$TMP/packages/${1}_${VERSION}_$arch.deb"; }

# Each package holds its part.
expect() {
  local package=$1
  shift
  local contents
  contents=$(dpkg-deb -c "$(deb "$package")" | awk '{print $6}')
  for file in "$@"; do
    grep -qxF "$file" <<<"$contents" || fail "$package lacks $file"
  done
  grep -q "/usr/lib/debug/" <<<"$contents" && fail "$package holds debugging files"
}
expect contour ./usr/bin/contour "$lib/libcontouring.so" "$lib/libcontour_host.so.1" \
  "$lib/libcontour_framework.so.1" "$lib/libcontour_headless.so.1" \
  ./usr/share/man/man1/contour.1.gz ./usr/share/bash-completion/completions/contour \
  ./usr/share/doc/contour/copyright ./usr/share/doc/contour/changelog.gz
expect contour-qt "$lib/libcontour_qt.so.1" "$lib/libcontour_plot_qt.so.1" \
  ./usr/share/doc/contour-qt/copyright
expect python3-contouring ./usr/lib/python3/dist-packages/contouring/__init__.py \
  ./usr/lib/python3/dist-packages/contouring/__init__.pyi \
  ./usr/share/doc/python3-contouring/copyright
dpkg-deb -c "$(deb contour)" | grep -qi "qt" && fail "contour holds Qt files: $(dpkg-deb -c "$(deb contour)" | grep -i qt)"

# The copyright file of each names the licence of the sources' LICENSE file.
for package in contour contour-qt python3-contouring; do
  dpkg-deb --fsys-tarfile "$(deb "$package")" | tar -xO "./usr/share/doc/$package/copyright" \
    >"$TMP/copyright" 2>/dev/null || fail "$package has no copyright file"
  grep -q "^License: Expat" "$TMP/copyright" && grep -q "file LICENSE" "$TMP/copyright" &&
    grep -q "MIT License" "$TMP/copyright" || fail "the copyright file of $package: $(cat "$TMP/copyright")"
done

# The dependencies, by package name.
names() { dpkg-deb -f "$(deb "$1")" Depends | sed 's/, /\n/g' | sed 's/ .*//' | sort -u; }
names contour | grep -qi qt && fail "contour depends on Qt: $(names contour | tr '\n' ' ')"
for need in libc6 libstdc++6; do
  names contour | grep -qxF "$need" || fail "contour does not depend on $need"
done
for need in contour libqt6widgets6; do
  names contour-qt | grep -qxF "$need" || fail "contour-qt does not depend on $need"
done
for need in contour python3 python3-numpy; do
  names python3-contouring | grep -qxF "$need" || fail "python3-contouring does not depend on $need"
done
for package in contour contour-qt python3-contouring; do
  dpkg-deb -f "$(deb "$package")" Depends | grep -q "contour (= $VERSION)" ||
    [ "$package" = contour ] || fail "$package does not depend on contour of its version"
done

# lintian finds no error in any of them.
lintian --tag-display-limit 0 "$TMP"/packages/*.deb >"$TMP/lintian" 2>&1
errors=$(grep "^E: " "$TMP/lintian")
[ -z "$errors" ] || fail "lintian: $errors"

# contour needs no Qt: no file it holds loads a Qt library, however deep.
dpkg-deb -x "$(deb contour)" "$TMP/cli"
while IFS= read -r -d '' file; do
  if file -b "$file" | grep -q ELF; then
    loaded=$(ldd "$file" 2>&1)
    grep -q "not found" <<<"$loaded" && fail "$file does not find a library: $loaded"
    grep -qi "libQt" <<<"$loaded" && fail "$file loads Qt: $(grep -i libQt <<<"$loaded")"
  fi
done < <(find "$TMP/cli" -type f -print0)

# And it translates, checks and verifies with every Qt library of the machine out of reach,
# where the machine lets a mount namespace hide them (root, or user namespaces).
motion="$TMP/cli/usr/share/doc/contour/examples/position-triangle.motion"
golden=$(cat "$SRC/examples/position-triangle.golden")
hide=(unshare --mount --propagation private)
"${hide[@]}" true 2>/dev/null || hide=(unshare --mount --map-root-user --propagation private)
run_without_qt() {
  "${hide[@]}" bash -c '
    for qt in /usr/lib/'"$multiarch"'/libQt6*.so* /usr/lib/'"$multiarch"'/libQCustomPlot*.so*; do
      [ -e "$qt" ] && mount --bind /dev/null "$qt" || true
    done
    exec "$@"' hide "$@"
}
if run_without_qt true 2>/dev/null; then
  out=$(run_without_qt env -i "$TMP/cli/usr/bin/contour" translate "$motion") ||
    fail "contour translate failed without Qt"
  [ "$out" = "$golden" ] || fail "contour translated without Qt: $out"
  run_without_qt env -i "$TMP/cli/usr/bin/contour" check "$motion" >/dev/null ||
    fail "contour check failed without Qt"
  run_without_qt env -i "$TMP/cli/usr/bin/contour" verify "$motion" >"$TMP/verified" ||
    fail "contour verify failed without Qt: $(cat "$TMP/verified")"
  run_without_qt env -i "$TMP/cli/usr/bin/contour" plot -o "$TMP/none.png" "$motion" \
    2>"$TMP/plot-error" && fail "contour plot drew without contour-qt"
  grep -q "is not installed (it comes with the Qt part, the Debian package contour-qt)" \
    "$TMP/plot-error" || fail "contour plot without contour-qt said: $(cat "$TMP/plot-error")"
else
  echo "note: this machine lets no mount namespace hide Qt; the check of what contour loads stands"
fi

# With contour-qt, the program draws; with python3-contouring, Python translates and draws.
for package in contour contour-qt python3-contouring; do
  dpkg-deb -x "$(deb "$package")" "$TMP/all"
done
env -i "$TMP/all/usr/bin/contour" plot -o "$TMP/triangle.png" "$motion" ||
  fail "contour plot failed with contour-qt"
[ "$(head -c 4 "$TMP/triangle.png" 2>/dev/null | tail -c 3)" = PNG ] || fail "contour plot drew no PNG"
code=$(env -i PYTHONPATH="$TMP/all/usr/lib/python3/dist-packages" /usr/bin/python3 -c "
import contouring
motion = contouring.Motion.read('$motion')
print(contouring.__version__)
print(motion._repr_png_()[:4])
print(motion.translate(), end='')") || fail "the packaged Python module failed: $code"
[ "$code" = "$VERSION"$'\n'"b'\\x89PNG'"$'\n'"$golden" ] || fail "the packaged Python module gave: $code"
exit $failed
