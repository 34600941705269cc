#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (clang, libFuzzer with ASan and UBSan) and runs each for
# SECONDS (default 60) from its seed corpus; fails if any of them finds an input that crashes,
# leaks, hangs or breaks one of its checks. The inputs found on the way are kept under
# build/fuzz/corpus, the failing ones under build/fuzz/artifacts.
#   fuzz.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || { echo "usage: fuzz.sh [SECONDS]" >&2; exit 2; }

bash "$root/scripts/deps.sh" fuzz
dir="$root/build/fuzz"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DST_FUZZ=ON -DST_BUILD_TESTS=OFF -DST_BUILD_BENCH=OFF > /dev/null
cmake --build "$dir" --target st_fuzzers

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=()
for seeds in "$root"/tests/fuzz/corpus/*/; do
  target=$(basename "$seeds")
  corpus="$dir/corpus/$target" artifacts="$dir/artifacts/$target" log="$dir/logs/$target.log"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  # New inputs go to the first directory; the seeds in the tree are only read.
  if "$dir/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "$seeds" > "$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz $target: ${runs:-?} runs in ${seconds} s, no failure"
  else
    echo "fuzz $target: FAILED, the input is in $artifacts; the end of $log:"
    tail -n 40 "$log"
    failed+=("$target")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}" >&2; exit 1; }
echo "fuzz: every target ran ${seconds} s without a failure"
