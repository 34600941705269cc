#!/usr/bin/env bash
# Installs the Debian packages that building, playing and testing need, if any are missing.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev
  libsdl2-dev libgl-dev libegl-dev libgl1-mesa-dri libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xdotool
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
