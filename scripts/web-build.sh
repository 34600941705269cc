#!/usr/bin/env bash
# Builds the browser page into build/web/site (index.html, sticktower.js, .wasm, .data) with
# Debian's Emscripten. Bullet is compiled from Debian's own source package, fetched with
# `apt-get source` once source packages are enabled for the suites apt already uses.
#   web-build.sh [--debug] [--werror]
# ST_WEB_BUILD names another build folder than build/web (its page in ST_WEB_BUILD/site).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
type=Release werror=OFF
for arg in "$@"; do
  case "$arg" in
    --debug) type=Debug ;;
    --werror) werror=ON ;;
    *) echo "web-build.sh: unknown option $arg (options: --debug, --werror)" >&2; exit 2 ;;
  esac
done
bash "$root/scripts/deps.sh" web
# Emscripten's tools run on Node.js and need Debian's node-* modules (acorn among them).
export NODE_PATH=/usr/share/nodejs
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

deps="$root/build/web-deps"
bullet_prefix="$deps/bullet-wasm"
mkdir -p "$deps"
if [ ! -f "$bullet_prefix/lib/libBulletDynamics.a" ]; then
  if ! ls "$deps"/bullet-[0-9]*/CMakeLists.txt > /dev/null 2>&1; then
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
    (cd "$deps" && apt-get source -qq bullet)
  fi
  src=$(ls -d "$deps"/bullet-[0-9]*/ | head -n 1)
  # Only the three libraries the game links, single precision as in Debian's binary package.
  emcmake cmake -S "$src" -B "$deps/bullet-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$bullet_prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON \
    -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF > /dev/null
  cmake --build "$deps/bullet-build" --target BulletDynamics BulletCollision LinearMath
  for lib in LinearMath BulletCollision BulletDynamics; do
    cmake --install "$deps/bullet-build/src/$lib" > /dev/null
  done
  cp "$src"/src/btBulletCollisionCommon.h "$src"/src/btBulletDynamicsCommon.h "$bullet_prefix/include/bullet/"
fi

web=${ST_WEB_BUILD:-$root/build/web}
emcmake cmake -S "$root" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DST_WERROR="$werror" \
  -DST_WEB_BULLET_PREFIX="$bullet_prefix" -DST_BUILD_TESTS=OFF -DST_BUILD_BENCH=OFF > /dev/null
cmake --build "$web" --target sticktower_web
echo "The page is in ${web#"$root"/}/site; serve it with: bash scripts/web-serve.sh"
