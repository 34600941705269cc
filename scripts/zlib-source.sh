#!/usr/bin/env bash
# Puts Debian's own source of zlib in DIR/source (scripts/debian-source.sh), for the page's
# build (cmake/Web.cmake), which compiles its deflate with Emscripten: the desktop links
# Debian's libz, and both pack the boards' recordings with the same code.
#   zlib-source.sh DIR
set -euo pipefail
dir=${1:?usage: zlib-source.sh DIR}
src="$dir/source"
if [ -f "$src/deflate.c" ]; then exit 0; fi
unpacked=$(bash "$(dirname "$0")/debian-source.sh" zlib "$dir" deflate.c)
rm -rf "$src.new"
cp -r "$unpacked" "$src.new"
rm -rf "$src"
mv "$src.new" "$src"
