#!/usr/bin/env bash
# Puts Debian's own source of zlib in DIR/source, fetched with `apt-get source` (source packages
# enabled for the suites apt already uses, as scripts/bullet-source.sh does), for the page's
# build (cmake/Web.cmake), which compiles its deflate with Emscripten: the desktop links
# Debian's libz, and both pack the boards' recordings with the same code.
#   zlib-source.sh DIR
set -euo pipefail
dir=${1:?usage: zlib-source.sh DIR}
src="$dir/source"
if [ -f "$src/deflate.c" ]; then exit 0; fi
mkdir -p "$dir"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if ! command -v dpkg-source > /dev/null; then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends dpkg-dev
fi
if ! ls "$dir"/zlib-[0-9]*/deflate.c > /dev/null 2>&1; then
  if ! apt-get source --print-uris zlib > /dev/null 2>&1; then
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
  (cd "$dir" && apt-get source -qq zlib)
fi
rm -rf "$src.new"
cp -r "$(ls -d "$dir"/zlib-[0-9]*/ | head -n 1)" "$src.new"
rm -rf "$src"
mv "$src.new" "$src"
