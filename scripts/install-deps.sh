#!/usr/bin/env bash
# Installs the Debian packages that building and testing need. Quick when all are present:
# it asks dpkg first and runs apt-get only for what is missing.
set -euo pipefail

packages=(
  cmake g++ make binutils
  dpkg-dev file groff-base
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev
  pybind11-dev python3-dev python3-numpy
  python3-pybind11 python3-setuptools python3-wheel python3-build python3-venv python3-pip pkg-config
  debhelper dh-python lintian man-db
  qt6-base-dev qt6-svg-dev libqcustomplot-dev libgl-dev fonts-dejavu-core
  clang libclang-rt-14-dev clang-format git
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
