#!/usr/bin/env bash
# Runs the online-play server's tests (server/test, with node's test runner): the match rules and
# message checks, whole games through two processes sharing a Redis, hostile clients, faults, the
# turn clock and reconnection, and the boards: real games of the built-in player recorded and
# replayed by the game ($ST_GAME, else build/test/sticktower, else build/release/sticktower, built
# when missing). Each test file starts the Redis and server processes it needs on
# free loopback ports and stops them. Installs what is missing first (server/install.sh).
#   bash scripts/server-test.sh [FILE...]     (files relative to server/, default: all of test/)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/server/install.sh"
# The boards' tests record and verify games with the game's build; made here, once, when there is
# none, rather than by test files running side by side.
if [ -z "${ST_GAME:-}" ] && [ ! -x "$root/build/test/sticktower" ] && [ ! -x "$root/build/release/sticktower" ]; then
  bash "$root/scripts/sticktower" --version > /dev/null
fi
cd "$root/server"
if [ $# -eq 0 ]; then
  set -- test/*.test.js
fi
# The whole suite takes about a minute (the boards replay real games); the cap only stops a run that hangs.
exec timeout --kill-after=10 300 node --test --test-timeout=240000 "$@"
