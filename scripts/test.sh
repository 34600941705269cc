#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests.
#   test.sh              every test, in RelWithDebInfo, then the browser build's in Chromium
#   test.sh --sanitize   every test under AddressSanitizer and UndefinedBehaviorSanitizer
#   test.sh --tsan       the suites that use threads, under ThreadSanitizer
#   test.sh --format     checks that the sources are formatted (builds nothing)
# --werror (with any build) makes warnings errors, as CI does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=plain werror=OFF
for arg in "$@"; do
  case "$arg" in
    --sanitize | --tsan | --format)
      [ "$mode" = plain ] || { echo "test.sh: choose one of --sanitize, --tsan, --format" >&2; exit 2; }
      mode=${arg#--} ;;
    --werror) werror=ON ;;
    *) echo "test.sh: unknown option $arg (options: --sanitize, --tsan, --format, --werror)" >&2; exit 2 ;;
  esac
done

if [ "$mode" = format ]; then
  bash "$root/scripts/deps.sh" format
  cd "$root"
  git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run --Werror
  echo "Formatting is clean."
  exit 0
fi

bash "$root/scripts/deps.sh" test
# The online client's and the boards' tests start the server of server/: Redis, Node.js, its packages.
bash "$root/server/install.sh"
filter=()
case "$mode" in
  plain) dir="$root/build/test" flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  sanitize)
    dir="$root/build/sanitize" flags=(-DCMAKE_BUILD_TYPE=Debug -DST_SANITIZE=ON -DST_BUILD_BENCH=OFF)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
    # LeakSanitizer's stop-the-world tracer now and then crashes on Mesa's rasteriser threads at
    # exit ("Tracer caught signal 11"); a test that fails is run again. A real leak or memory
    # error fails every time.
    # The online games with real processes keep to the wall clock and are timed by the server:
    # they run in the plain suite, where the game keeps up with it.
    filter=(--repeat until-pass:3 -LE online_faults) ;;
  tsan)
    dir="$root/build/tsan" flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DST_TSAN=ON -DST_BUILD_BENCH=OFF)
    export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
    # The ad networks' worker threads, the analytics files' concurrent writers, the cameras' and
    # the HTTP client's workers, a worker's lines in its game's debug log, and the online client's worker.
    filter=(-R '^(AdNetwork|AdManager|QuilloAdManager|MixedAdManager|AdSoak|AnalyticsJsonLines|CameraStream|HttpClient|Promo|UrlOpener|GameContext|Online(Play|Codec))[A-Za-z]*Test\.') ;;
esac
cmake -S "$root" -B "$dir" -G Ninja "${flags[@]}" -DST_WERROR="$werror" > /dev/null
cmake --build "$dir"
if ! ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 300 "${filter[@]}"; then
  # Where the tracer crashed on every try, the failed tests run once more with the leak check
  # alone off: address and undefined-behaviour errors still fail them.
  [ "$mode" = sanitize ] && grep -q "Tracer caught signal" "$dir/Testing/Temporary/LastTest.log" || exit 1
  echo "LeakSanitizer's tracer crashed (not a leak found): the failed tests again without the leak check" >&2
  ASAN_OPTIONS=${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0} \
    ctest --test-dir "$dir" --output-on-failure --timeout 300 --rerun-failed
fi
# The browser build and its test in headless Chromium, with the plain suite.
if [ "$mode" = plain ]; then
  web=()
  [ "$werror" = ON ] && web=(--werror)
  bash "$root/scripts/web-test.sh" "${web[@]}"
fi
