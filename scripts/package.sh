#!/usr/bin/env bash
# Makes the Debian packages contour, contour-qt and python3-contouring with debhelper from a
# clean copy of the sources (scripts/clean-copy.sh: the files a clone holds, as the working tree
# has them), and puts them in build/packages/ (OUT=folder for another). The version is the one
# in project() of CMakeLists.txt. JOBS=N builds on N processes (default: every core);
# DEB_BUILD_OPTIONS adds Debian's build options (noopt: no optimisation). Needs the packages
# that scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${OUT:-$PWD/build/packages}
jobs=${JOBS:-$(nproc)}
version=$(sed -n 's/^project(contouring VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package.sh: CMakeLists.txt names no version" >&2; exit 1; }

mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d "$out/.work.XXXXXX")
trap 'rm -rf "$work"' EXIT
source="$work/contour-$version"
bash scripts/clean-copy.sh "$source"
cp -r packaging/debian "$source/debian"
# The changelog carries the version; the package is native, so it has no upstream part.
{
  echo "contour ($version) unstable; urgency=medium"
  echo
  echo "  * Packages of contour $version, made by scripts/package.sh."
  echo
  echo " -- The contouring developers <contouring-developers@example.org>  $(date -R)"
} >"$source/debian/changelog"

(cd "$source" && DEB_BUILD_OPTIONS="parallel=$jobs nocheck ${DEB_BUILD_OPTIONS:-}" \
  dpkg-buildpackage -b -us -uc --no-sign >"$out/build.log" 2>&1) || {
  tail -40 "$out/build.log" >&2
  echo "package.sh: dpkg-buildpackage failed; its whole log is $out/build.log" >&2
  exit 1
}
rm -f "$out"/contour_*.deb "$out"/contour-qt_*.deb "$out"/python3-contouring_*.deb
mv "$work"/*.deb "$out"/
ls "$out"/*.deb
