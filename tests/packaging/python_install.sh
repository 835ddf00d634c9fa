#!/usr/bin/env bash
# Builds and installs the Python module the ways Python users do, from a clean copy of the
# sources (scripts/clean-copy.sh), into virtual environments made with --system-site-packages,
# whose NumPy, setuptools and pybind11 are Debian's: python3 -m build --no-isolation --wheel must
# write one wheel, holding contouring/__init__.py and the extension, that installs; and
# pip install --no-build-isolation --no-index on the same copy must install it too (setuptools
# then finds the objects it compiled for the wheel up to date, so the sources are compiled once).
# The copy is then deleted, and each installed module, run from elsewhere, must give the version
# that contour prints, translate an example to its golden code and draw it.
set -uo pipefail
SRC=$1 CONTOUR=$2 PYTHON=${3:-/usr/bin/python3}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
fail() { echo "$*"; exit 1; }
export JOBS=${JOBS:-2}
# Compiled without optimisation or debugging data: what is checked is the install, and the
# flags are the user's environment's (they come after Python's own).
export CFLAGS="-O0 -g0"

bash "$SRC/scripts/clean-copy.sh" "$TMP/clone" || fail "cannot copy the sources"
for venv in wheel pip; do
  "$PYTHON" -m venv --system-site-packages "$TMP/$venv" || fail "cannot make a virtual environment"
done

(cd "$TMP/clone" && "$PYTHON" -m build --no-isolation --wheel --outdir "$TMP/dist" .) \
  >"$TMP/log" 2>&1 || { cat "$TMP/log"; fail "python3 -m build failed"; }
wheels=("$TMP"/dist/*.whl)
[ ${#wheels[@]} -eq 1 ] && [ -f "${wheels[0]}" ] || fail "the build wrote ${#wheels[@]} wheels"
listing=$("$PYTHON" -m zipfile -l "${wheels[0]}")
grep -q "contouring/__init__.py " <<<"$listing" || fail "the wheel lacks contouring/__init__.py: $listing"
grep -q "contouring/_contouring[^ ]*\.so " <<<"$listing" || fail "the wheel lacks the extension: $listing"
"$TMP/wheel/bin/pip" install --no-index "${wheels[0]}" >"$TMP/log" 2>&1 ||
  { cat "$TMP/log"; fail "the wheel does not install"; }

"$TMP/pip/bin/pip" install --no-build-isolation --no-index "$TMP/clone" >"$TMP/log" 2>&1 ||
  { cat "$TMP/log"; fail "pip install failed"; }

rm -rf "$TMP/clone"
version=$("$CONTOUR" --version | sed 's/^contour //')
expected="$version"$'\n'"b'\\x89PNG'"$'\n'"$(cat "$SRC/examples/position-triangle.golden")"
cd "$TMP"
for venv in wheel pip; do
  out=$(env -i PATH=/usr/bin:/bin "$TMP/$venv/bin/python" -c "
import contouring
assert contouring.__file__.startswith('$TMP/$venv/'), contouring.__file__
print(contouring.__version__)
motion = contouring.Motion.read('$SRC/examples/position-triangle.motion')
print(motion._repr_png_()[:4])
print(motion.translate(), end='')" 2>&1) || fail "the module installed by $venv failed: $out"
  [ "$out" = "$expected" ] || fail "the module installed by $venv gave: $out"
done
