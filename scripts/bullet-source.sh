#!/usr/bin/env bash
# Puts Debian's own source of Bullet in DIR/source, fetched with `apt-get source` once source
# packages are enabled for the suites apt already uses, and turns its SIMD paths on for any
# compiler that targets SSE4.1 (x86-64-v2, or WebAssembly SIMD through Emscripten's SSE headers):
# the source as shipped enables them only for Apple's and Microsoft's compilers. Nothing else of
# Bullet changes; the desktop's build (cmake/BulletFromSource.cmake) and the page's
# (scripts/web-build.sh) both compile this tree.
#   bullet-source.sh DIR
set -euo pipefail
dir=${1:?usage: bullet-source.sh DIR}
src="$dir/source"
if [ -f "$src/.sticktower-simd" ]; then exit 0; fi
mkdir -p "$dir"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if ! command -v dpkg-source > /dev/null; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends dpkg-dev
fi
if ! ls "$dir"/bullet-[0-9]*/CMakeLists.txt > /dev/null 2>&1; then
  if ! apt-get source --print-uris bullet > /dev/null 2>&1; then
    # The same suites, components and keys as the binary sources, for source packages.
    list=/etc/apt/sources.list.d/sticktower-deb-src.sources
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && [ "$f" != "$list" ] && sed -n '/^Types:/,$p' "$f" | sed 's/^Types: deb$/Types: deb-src/'
      echo
    done | $sudo tee "$list" > /dev/null
    if [ -f /etc/apt/sources.list ]; then
      sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list | $sudo tee -a /etc/apt/sources.list.d/sticktower-deb-src.list > /dev/null
    fi
    $sudo apt-get update -qq
  fi
  (cd "$dir" && apt-get source -qq bullet)
fi
rm -rf "$src.new"
cp -r "$(ls -d "$dir"/bullet-[0-9]*/ | head -n 1)" "$src.new"
scalar="$src.new/src/LinearMath/btScalar.h"
# The non-Windows branch's Apple block is the one with GCC's alignment and SSE headers.
grep -qxF $'\t\t\t#if (defined (__APPLE__) && (!defined (BT_USE_DOUBLE_PRECISION)))' "$scalar" || {
  echo "bullet-source.sh: $scalar is not the btScalar.h this script knows" >&2
  exit 1
}
sed -i -e 's/^\(\t\t\t\)#if (defined (__APPLE__) && (!defined (BT_USE_DOUBLE_PRECISION)))$/\1#if ((defined (__APPLE__) || defined (__SSE4_1__)) \&\& (!defined (BT_USE_DOUBLE_PRECISION)))/' \
  -e 's/^\(\t\t\t\t\)#if defined (__i386__) || defined (__x86_64__)$/\1#if defined (__i386__) || defined (__x86_64__) || defined (__SSE4_1__)/' \
  "$scalar"
touch "$src.new/.sticktower-simd"
rm -rf "$src"
mv "$src.new" "$src"
