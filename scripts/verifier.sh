#!/usr/bin/env bash
# Starts a verifier: it takes submitted games off the boards' queue in the shared Redis and
# replays each headless with the game build that recorded it, N at once. Run as many as needed,
# on any machine that reaches the Redis and holds the builds.
#   bash scripts/verifier.sh [--workers N] [--redis URL] [--build VERSION=PATH]... [--build browser:VERSION=SITE_DIR]...
#                            [--replay-seconds S] [--stall-seconds S]
# The Redis is ST_REDIS_URL, or the one scripts/server.sh starts (redis://127.0.0.1:6390). The
# builds are the --build options, or ST_BUILDS (VERSION=PATH,browser:VERSION=SITE_DIR,...), or
# else this checkout's release build, built on first use, and its page build when there is one
# (build/web/site, or $ST_WEB_BUILD/site; scripts/web-build.sh makes it) for browser games.
# Logs JSON lines on stdout; SIGTERM lets replays finish.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
args=("$@")
has_build=0
for a in "$@"; do
  case "$a" in
    -h|--help) sed -n '2,11s/^# \{0,1\}//p' "$0" >&2; exit 2 ;;
    --build|--build=*) has_build=1 ;;
  esac
done
bash "$root/server/install.sh"
if [ "$has_build" -eq 0 ] && [ -z "${ST_BUILDS:-}" ]; then
  game="$root/build/release/sticktower"
  version="$(bash "$root/scripts/sticktower" --version)"
  args+=(--build "${version##* }=$game")
  site="${ST_WEB_BUILD:-$root/build/web}/site"
  if [ -f "$site/sticktower.wasm" ]; then
    if page_version="$(node "$root/server/src/boards/wasmReplay.js" "$site" --version 2> /dev/null)"; then
      args+=(--build "browser:${page_version##* }=$site")
    else
      echo "verifier.sh: the page build in $site does not run under Node (older than this checkout: run scripts/web-build.sh); browser games stay unverified" >&2
    fi
  fi
fi
export ST_REDIS_URL="${ST_REDIS_URL:-redis://127.0.0.1:6390}"
exec node "$root/server/src/verifier.js" "${args[@]}"
