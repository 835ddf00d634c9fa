#!/usr/bin/env bash
# Makes the Debian package of the build and checks that it holds the program, the module, the
# libraries, the man page and the completion, and depends on what they load.
set -euo pipefail
BUILD=$1 VERSION=$2 QT=$3 DOCDIR=$4 PYTHON=${5:-} PYTHONDIR=${6:-}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$TMP" >"$TMP/log" 2>&1 || { cat "$TMP/log"; exit 1; }
deb=$(ls "$TMP"/contour_"$VERSION"_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
depends=$(dpkg-deb -f "$deb" Depends)
failed=0
expected=(./usr/bin/contour ./usr/lib/contour/libcontouring.so ./usr/lib/contour/libcontour_host.so.1
  ./usr/lib/contour/libcontour_framework.so.1 ./usr/lib/contour/libcontour_headless.so.1
  ./usr/share/man/man1/contour.1 ./usr/share/bash-completion/completions/contour
  "./usr/$DOCDIR/README.md")
needs=(libc6 libstdc++6)
if [ "$QT" = ON ]; then
  expected+=(./usr/lib/contour/libcontour_qt.so.1 ./usr/lib/contour/libcontour_plot_qt.so.1)
  needs+=(libqt6widgets6)
fi
if [ -n "$PYTHON" ]; then
  expected+=("./usr/$PYTHONDIR/contouring/__init__.py" "./usr/$PYTHONDIR/contouring/__init__.pyi")
fi
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || { echo "the package lacks $file"; failed=1; }
done
# The names of the packages depended on, one a line, without their versions.
names=$(sed 's/, /\n/g' <<<"$depends" | sed 's/ .*//')
for package in "${needs[@]}"; do
  grep -qxF "$package" <<<"$names" || { echo "Depends lacks $package: $depends"; failed=1; }
done
# The package's tree works where it is unpacked: the program finds its module and libraries.
dpkg-deb -x "$deb" "$TMP/root"
printf "Type=0\r\nATIME[IU]=0 10\r\nTPOS[IU]=0 1000\r\nExecute=0\r\n" >"$TMP/m.motion"
code=$(env -i "$TMP/root/usr/bin/contour" translate "$TMP/m.motion") || { echo "the packaged contour failed"; failed=1; }
grep -qF "SEG 10U, 100.00000;" <<<"$code" || { echo "the packaged contour translated: $code"; failed=1; }
# The packaged Python module loads the packaged libraries, found from its own folder.
if [ -n "$PYTHON" ]; then
  code=$(env -i PYTHONPATH="$TMP/root/usr/$PYTHONDIR" "$PYTHON" -c "
import contouring
print(contouring.Motion('position', [0, 10], [0, 1000], time_unit='IU', ref_unit='IU').translate())
print(*sorted({l.split()[-1] for l in open('/proc/self/maps') if 'libcontour_host' in l}))") ||
    { echo "the packaged Python module failed"; failed=1; }
  grep -qF "SEG 10U, 100.00000;" <<<"$code" || { echo "the packaged module translated: $code"; failed=1; }
  grep -qF "$TMP/root/usr/lib/contour/libcontour_host.so" <<<"$code" ||
    { echo "the packaged module loaded another libcontour_host: $code"; failed=1; }
fi
exit $failed
