#!/usr/bin/env bash
# Installs what is missing, builds the game in Release (first use or after a change), and plays:
# in a window, or headless with --headless (no display needed). The same as scripts/sticktower.
set -euo pipefail
exec "$(cd "$(dirname "$0")" && pwd)/sticktower" "$@"
