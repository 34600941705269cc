#!/usr/bin/env bash
# Installs the Debian packages that a task needs, if any are missing.
#   deps.sh play     compiler, CMake, Ninja, the libraries the game links (libwebsockets and msgpack-c's
#                    C++ headers for online play among them), Mesa's GL drivers, and
#                    Bullet's Debian source, which the build compiles (scripts/bullet-source.sh)
#   deps.sh test     the same, with GoogleTest, Google Benchmark, Debian's libbullet-dev (the
#                    benchmarks' yardstick), Xvfb and xdotool for the tests in a real window, jq
#                    for the soak's reports
#   deps.sh format   clang-format
#   deps.sh fuzz     what play needs, with clang and its libFuzzer and sanitizer runtimes
#   deps.sh web      Emscripten and what it builds the browser page from
#   deps.sh webtest  the same, with Chromium and npm for the browser test
set -euo pipefail
play=(cmake ninja-build g++ pkg-config dpkg-dev libsqlite3-dev nlohmann-json3-dev
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0 libstb-dev fonts-dejavu-core
  libcurl4-openssl-dev libwebsockets-dev libmsgpack-cxx-dev)
case "${1:-}" in
  play) packages=("${play[@]}") ;;
  test) packages=("${play[@]}" libbullet-dev libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libssl-dev jq
    xvfb xauth xdotool desktop-file-utils groff-base
    vde2 nftables iputils-ping iproute2) ;;  # the online games over a delayed, lossy network
  format) packages=(clang-format) ;;
  fuzz) packages=("${play[@]}" clang libclang-rt-dev) ;;
  web) packages=(cmake ninja-build emscripten node-acorn dpkg-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
    libmsgpack-cxx-dev) ;;
  webtest) packages=(cmake ninja-build emscripten node-acorn dpkg-dev nlohmann-json3-dev libstb-dev fonts-dejavu-core
    libmsgpack-cxx-dev chromium) ;;
  *) echo "usage: deps.sh play|test|format|fuzz|web|webtest" >&2; exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
case "$1" in
  play | test | fuzz) bash "$(dirname "$0")/bullet-source.sh" "$(cd "$(dirname "$0")/.." && pwd)/build/bullet" ;;
esac
