#!/usr/bin/env bash
# Unpacks Debian's own source of PACKAGE in DIR with `apt-get source` (source packages enabled
# first, for the suites, components and keys apt already uses) and prints the unpacked folder on
# stdout; one unpacked already, holding FILE, is used again. For bullet-source.sh and
# zlib-source.sh, which build from what Debian ships.
#   debian-source.sh PACKAGE DIR FILE
set -euo pipefail
pkg=${1:?usage: debian-source.sh PACKAGE DIR FILE}
dir=${2:?usage: debian-source.sh PACKAGE DIR FILE}
file=${3:?usage: debian-source.sh PACKAGE DIR FILE}
{
  mkdir -p "$dir"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if ! command -v dpkg-source > /dev/null; then
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends dpkg-dev
  fi
  if ! ls "$dir/$pkg"-[0-9]*/"$file" > /dev/null 2>&1; then
    if ! apt-get source --print-uris "$pkg" > /dev/null 2>&1; then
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
    (cd "$dir" && apt-get source -qq "$pkg")
  fi
} >&2
ls -d "$dir/$pkg"-[0-9]*/ | head -n 1
