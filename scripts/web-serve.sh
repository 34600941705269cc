#!/usr/bin/env bash
# Serves the page that web-build.sh built, on localhost: web-serve.sh [PORT] (8080 by default).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
site="${ST_WEB_BUILD:-$root/build/web}/site"
[ -f "$site/sticktower.wasm" ] || { echo "web-serve.sh: no page built yet; run bash scripts/web-build.sh" >&2; exit 1; }
command -v node > /dev/null || bash "$root/scripts/deps.sh" web
exec node "$root/scripts/web-serve.mjs" "$site" "${1:-8080}"
