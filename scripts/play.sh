#!/usr/bin/env bash
# Installs what is missing, builds the game in Release (first use or after a change), and plays:
# in a window, or headless with --headless (no display needed).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" play
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DST_BUILD_TESTS=OFF -DST_BUILD_BENCH=OFF > /dev/null
cmake --build "$root/build/release" --target sticktower
exec "$root/build/release/sticktower" "$@"
