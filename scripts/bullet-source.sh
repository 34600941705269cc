#!/usr/bin/env bash
# Puts Debian's own source of Bullet in DIR/source (scripts/debian-source.sh) and turns its SIMD
# paths on for any compiler that targets SSE4.1 (x86-64-v2, or WebAssembly SIMD through Emscripten's SSE headers):
# the source as shipped enables them only for Apple's and Microsoft's compilers. Nothing else of
# Bullet changes; the desktop's build (cmake/BulletFromSource.cmake) and the page's
# (scripts/web-build.sh) both compile this tree.
#   bullet-source.sh DIR
set -euo pipefail
dir=${1:?usage: bullet-source.sh DIR}
src="$dir/source"
if [ -f "$src/.sticktower-simd" ]; then exit 0; fi
unpacked=$(bash "$(dirname "$0")/debian-source.sh" bullet "$dir" CMakeLists.txt)
rm -rf "$src.new"
cp -r "$unpacked" "$src.new"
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
