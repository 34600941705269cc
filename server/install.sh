#!/usr/bin/env bash
# Installs what the server and its tests need, if missing: Redis, Node.js 20 or later with npm,
# curl (Debian's packages, as scripts/deps.sh installs them), then the npm packages of
# server/package-lock.json with `npm ci` (again only when the lock file changed).
set -euo pipefail
server_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Commands are looked for rather than packages: a Node.js package may bring npm along with it.
missing=()
for need in redis-server:redis-server redis-cli:redis-tools node:nodejs npm:npm curl:curl; do
  command -v "${need%%:*}" >/dev/null 2>&1 || missing+=("${need#*:}")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
fi
node_major="$(node -p 'process.versions.node.split(".")[0]')"
if [ "$node_major" -lt 20 ]; then
  echo "the server needs Node.js 20 or later; this is $(node --version)" >&2
  exit 1
fi
stamp="$server_dir/node_modules/.installed-from-lock"
if ! cmp -s "$server_dir/package-lock.json" "$stamp" 2>/dev/null; then
  (cd "$server_dir" && npm ci --no-audit --no-fund --loglevel=error >&2)
  cp "$server_dir/package-lock.json" "$stamp"
fi
