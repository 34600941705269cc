#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. With --sanitize the build uses
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/deps.sh"
dir="$root/build/test" flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build/sanitize" flags=(-DCMAKE_BUILD_TYPE=Debug -DST_SANITIZE=ON -DST_BUILD_BENCH=OFF)
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" > /dev/null
cmake --build "$dir"
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300
