#!/usr/bin/env bash
# Installs what is missing, builds the game in Release (first use or after a change), and plays.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh" play
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DST_BUILD_TESTS=OFF -DST_BUILD_BENCH=OFF > /dev/null
cmake --build "$root/build/release" --target sticktower
if [ $# -eq 0 ]; then
  cat <<'TEXT'
Stick Tower is built. Its window comes with the next release; until then it plays headless,
with the built-in player taking the turns, and reports what happened:

  bash scripts/play.sh --headless --start solo --bot --games 3 --report report.json
  bash scripts/play.sh --headless --start pva --bot --games 2 --verbose
  bash scripts/play.sh --help
TEXT
  exit 0
fi
exec "$root/build/release/sticktower" "$@"
