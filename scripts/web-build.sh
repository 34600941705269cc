#!/usr/bin/env bash
# Builds the browser page into build/web/site (index.html, sticktower.js, .wasm, .data) with
# Debian's Emscripten. Bullet is compiled from Debian's own source package
# (scripts/bullet-source.sh) with WebAssembly SIMD.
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
# Bullet from Debian's source (shared with the desktop's build), with WebAssembly SIMD: the SSE
# row solvers through Emscripten's SSE headers, one code path in every browser.
deps="$root/build/bullet"
bullet_prefix="$deps/wasm-simd128"
mkdir -p "$deps"
exec 9> "$deps/wasm.lock"
flock 9  # one build of it at a time
if [ ! -f "$bullet_prefix/lib/libBulletDynamics.a" ]; then
  bash "$root/scripts/bullet-source.sh" "$deps"
  simd="-msimd128 -msse4.1"
  # Only the three libraries the game links, single precision as in Debian's binary package.
  emcmake cmake -S "$deps/source" -B "$deps/wasm-build" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$simd" -DCMAKE_C_FLAGS="$simd" \
    -DCMAKE_INSTALL_PREFIX="$bullet_prefix" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=ON \
    -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF > /dev/null
  cmake --build "$deps/wasm-build" --target BulletDynamics BulletCollision LinearMath
  for lib in LinearMath BulletCollision BulletDynamics; do
    cmake --install "$deps/wasm-build/src/$lib" > /dev/null
  done
  cp "$deps"/source/src/btBulletCollisionCommon.h "$deps"/source/src/btBulletDynamicsCommon.h "$bullet_prefix/include/bullet/"
  rm -rf "$deps/wasm-build"
fi

web=${ST_WEB_BUILD:-$root/build/web}
emcmake cmake -S "$root" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DST_WERROR="$werror" \
  -DST_WEB_BULLET_PREFIX="$bullet_prefix" -DST_BUILD_TESTS=OFF -DST_BUILD_BENCH=OFF > /dev/null
cmake --build "$web" --target sticktower_web
echo "The page is in ${web#"$root"/}/site; serve it with: bash scripts/web-serve.sh"
