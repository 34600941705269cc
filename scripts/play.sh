#!/usr/bin/env bash
# Installs what is missing, builds the game in Release (first use or after a change), and plays.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DST_BUILD_TESTS=OFF -DST_BUILD_BENCH=OFF > /dev/null
cmake --build "$root/build/release" --target sticktower
exec "$root/build/release/sticktower" "$@"
