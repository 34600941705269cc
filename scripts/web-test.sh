#!/usr/bin/env bash
# Builds the browser page and runs its end-to-end test in headless Chromium (Debian's), with
# playwright-core from npm; the phone-sized screenshot goes to build/webtest/phone.png. Then the
# page's online client plays against a real server (tests/web/online.test.mjs), the page's
# built-in player a whole game against the desktop game's (tests/web/online-game.test.mjs), and a
# stack game on the boards, verified by replaying it in Node (tests/web/boards.test.mjs).
#   web-test.sh [--bench] [--werror]   --bench also times the classic game's frame against the
#                                      native build; --werror makes the build's warnings errors
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench=0 build=()
for arg in "$@"; do
  case "$arg" in
    --bench) bench=1 ;;
    --werror) build+=(--werror) ;;
    *) echo "web-test.sh: unknown option $arg (options: --bench, --werror)" >&2; exit 2 ;;
  esac
done
bash "$root/scripts/deps.sh" webtest
command -v npm > /dev/null || bash -c 'sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo; $sudo apt-get install -y -qq npm'
bash "$root/scripts/web-build.sh" "${build[@]}"
# playwright-core drives the Chromium already installed; it downloads no browser of its own.
dir="$root/build/webtest"
mkdir -p "$dir"
if [ ! -f "$dir/node_modules/playwright-core/package.json" ]; then
  echo '{"private": true}' > "$dir/package.json"
  (cd "$dir" && npm install --no-package-lock --no-audit --no-fund --silent playwright-core@1.64.1)
fi
export ST_WEBTEST_DIR="$dir"
node "$root/tests/web/page.test.mjs" "$root/build/web/site" "$dir/phone.png"
# The page's online client against a real server of the test's own (Redis and Node.js, as the
# server's tests install them).
bash "$root/server/install.sh"
NODE_PATH=/usr/share/nodejs cmake --build "$root/build/web" --target online_probe  # Emscripten's tools need acorn
node "$root/tests/web/online.test.mjs" "$root/build/web/online-probe"
# A desktop player against the page, one whole game: the native game is $ST_GAME, else the test
# command's build/test, else build/release (made when there is none).
game=${ST_GAME:-$root/build/test/sticktower}
if [ ! -x "$game" ]; then
  game=$root/build/release/sticktower
  [ -x "$game" ] || bash "$root/scripts/sticktower" --version > /dev/null
fi
node "$root/tests/web/online-game.test.mjs" "$root/build/web/site" "$game" "$dir/online-phone.png"
# A stack game of the page's built-in player on the boards: a server and a verifier of the test's
# own that replays it with this very page build in Node; the popup with its rank is in boards-phone.png.
node "$root/tests/web/boards.test.mjs" "$root/build/web/site" "$dir/boards-phone.png"
if [ "$bench" = 1 ]; then
  bash "$root/scripts/deps.sh" play
  cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DST_BUILD_TESTS=OFF \
    -DST_BUILD_BENCH=OFF > /dev/null
  cmake --build "$root/build/release" --target sticktower
  node "$root/bench/web_frame.mjs" "$root/build/web/site" "$root/build/release/sticktower"
fi
