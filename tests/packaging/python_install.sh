#!/usr/bin/env bash
# Installs the Python module the way Python users install it, from a clean copy of the sources
# (scripts/clean-copy.sh) into a virtual environment made with --system-site-packages, whose
# NumPy, setuptools and pybind11 are Debian's: "pip" runs pip install --no-build-isolation
# --no-index on the copy, "wheel" runs python3 -m build --no-isolation --wheel and installs the
# one wheel it writes. The copy is then deleted, and the module, run from elsewhere, must give
# the version that contour prints, translate an example to its golden code and draw it.
set -uo pipefail
SRC=$1 CONTOUR=$2 MODE=$3 PYTHON=${4:-/usr/bin/python3}
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
fail() { echo "$*"; exit 1; }
export JOBS=${JOBS:-2}
# Compiled without optimisation or debugging data: what is checked is the install, and the
# flags are the user's environment's (they come after Python's own).
export CFLAGS="-O0 -g0"

bash "$SRC/scripts/clean-copy.sh" "$TMP/clone" || fail "cannot copy the sources"
"$PYTHON" -m venv --system-site-packages "$TMP/venv" || fail "cannot make a virtual environment"
case $MODE in
  pip)
    "$TMP/venv/bin/pip" install --no-build-isolation --no-index "$TMP/clone" >"$TMP/log" 2>&1 ||
      { cat "$TMP/log"; fail "pip install failed"; }
    ;;
  wheel)
    (cd "$TMP/clone" && "$PYTHON" -m build --no-isolation --wheel --outdir "$TMP/dist" .) \
      >"$TMP/log" 2>&1 || { cat "$TMP/log"; fail "python3 -m build failed"; }
    wheels=("$TMP"/dist/*.whl)
    [ ${#wheels[@]} -eq 1 ] && [ -f "${wheels[0]}" ] || fail "the build wrote ${#wheels[@]} wheels"
    listing=$("$PYTHON" -m zipfile -l "${wheels[0]}")
    grep -q "contouring/__init__.py " <<<"$listing" || fail "the wheel lacks contouring/__init__.py: $listing"
    grep -q "contouring/_contouring[^ ]*\.so " <<<"$listing" || fail "the wheel lacks the extension: $listing"
    "$TMP/venv/bin/pip" install --no-index "${wheels[0]}" >"$TMP/log" 2>&1 ||
      { cat "$TMP/log"; fail "the wheel does not install"; }
    ;;
  *) fail "unknown mode $MODE" ;;
esac
rm -rf "$TMP/clone"
version=$("$CONTOUR" --version | sed 's/^contour //')
cd "$TMP"
out=$(env -i PATH=/usr/bin:/bin "$TMP/venv/bin/python" -c "
import os, contouring
assert contouring.__file__.startswith('$TMP/venv/'), contouring.__file__
print(contouring.__version__)
motion = contouring.Motion.read('$SRC/examples/position-triangle.motion')
print(motion._repr_png_()[:4])
print(motion.translate(), end='')" 2>&1) || fail "the installed module failed: $out"
expected="$version"$'\n'"b'\\x89PNG'"$'\n'"$(cat "$SRC/examples/position-triangle.golden")"
[ "$out" = "$expected" ] || fail "the installed module gave: $out"
