#!/usr/bin/env bash
# Installs the Debian packages the build needs when they are missing: as root
# with apt-get, otherwise by printing the exact command to run. Extra package
# names given as arguments are wanted as well (make bench adds OpenCV).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config libgtest-dev libpng-dev libcli11-dev nlohmann-json3-dev
  clang-format libvips-dev libcairo2-dev help2man doxygen
  python3 python3-dev pybind11-dev python3-numpy python3-pil python3-pytest
  python3-distributed python3-tqdm python3-hypothesis python3-matplotlib "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "missing packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
