#!/usr/bin/env bash
# Starts the online-play server: a Redis of its own and N server processes, all on 127.0.0.1.
#   bash scripts/server.sh [--processes N] [--port P] [--redis-port R] [--host ADDRESS] [--public-host NAME]
# Process i (0-based) listens on port P+i, with the public address NAME:P+i (default: the bound
# address). Redis keeps its data in build/server/redis (or $ST_SERVER_DATA). Every process logs
# JSON lines to stdout; the lines saying where each listens go to stderr.
# SIGTERM or Ctrl-C drains: no new rooms, running games may finish (ST_DRAIN_SECONDS, default
# 120) or are told the server is going down; then Redis stops too.
# The settings of server/src/settings.js can be given as ST_* variables (ST_TURN_SECONDS, ...).
# The boards' key is ST_BOARD_KEY, or the file board.key in the data folder, made (mode 0600)
# when missing; scripts/verifier.sh verifies what is submitted to them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
processes=2
port=2567
redis_port=6390
host=127.0.0.1
public_host=""

usage() {
  sed -n '2,11s/^# \{0,1\}//p' "$0" >&2
  exit 2
}
number() { [[ "$2" =~ ^[0-9]+$ ]] && [ "$2" -ge "$3" ] && [ "$2" -le "$4" ] || { echo "$1 must be a number in $3..$4, not \"$2\"" >&2; exit 2; }; }
while [ $# -gt 0 ]; do
  case "$1" in
    --processes) number "$1" "${2:-}" 1 64; processes="$2"; shift 2 ;;
    --port) number "$1" "${2:-}" 1 65000; port="$2"; shift 2 ;;
    --redis-port) number "$1" "${2:-}" 1 65535; redis_port="$2"; shift 2 ;;
    --host) [ -n "${2:-}" ] || usage; host="$2"; shift 2 ;;
    --public-host) [ -n "${2:-}" ] || usage; public_host="$2"; shift 2 ;;
    -h|--help) usage ;;
    *) echo "unknown option \"$1\"" >&2; usage ;;
  esac
done
public_host="${public_host:-$host}"

bash "$root/server/install.sh"

data="${ST_SERVER_DATA:-$root/build/server/redis}"
mkdir -p "$data"
key_file="$data/board.key"
if [ -z "${ST_BOARD_KEY:-}" ] && [ ! -f "$key_file" ]; then
  (umask 077 && node -e 'process.stdout.write(require("crypto").randomBytes(32).toString("hex") + "\n")' >"$key_file")
  echo "made the boards' key in $key_file" >&2
fi
if redis-cli -h 127.0.0.1 -p "$redis_port" ping >/dev/null 2>&1; then
  echo "port $redis_port already answers as a Redis; stop it or give --redis-port" >&2
  exit 1
fi
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$data" --save 60 1 --appendonly no \
  --logfile "$data/redis.log" --daemonize no &
redis_pid=$!
pids=()

stop() {
  local status="${1:-0}"
  trap - TERM INT
  [ ${#pids[@]} -gt 0 ] && kill -TERM "${pids[@]}" 2>/dev/null || true
  [ ${#pids[@]} -gt 0 ] && wait "${pids[@]}" 2>/dev/null || true
  redis-cli -h 127.0.0.1 -p "$redis_port" shutdown >/dev/null 2>&1 || kill -TERM "$redis_pid" 2>/dev/null || true
  wait "$redis_pid" 2>/dev/null || true
  echo "server stopped" >&2
  exit "$status"
}
trap stop TERM INT

for _ in $(seq 100); do
  redis-cli -h 127.0.0.1 -p "$redis_port" ping >/dev/null 2>&1 && break
  kill -0 "$redis_pid" 2>/dev/null || { echo "redis did not start; see $data/redis.log" >&2; exit 1; }
  sleep 0.1
done

for i in $(seq 0 $((processes - 1))); do
  p=$((port + i))
  NODE_ENV="${NODE_ENV:-production}" node "$root/server/src/main.js" --host "$host" --port "$p" \
    --public-address "$public_host:$p" --redis "redis://127.0.0.1:$redis_port" --board-key-file "$key_file" &
  pids+=($!)
done
for i in $(seq 0 $((processes - 1))); do
  p=$((port + i))
  for _ in $(seq 100); do
    curl -fsS "http://$host:$p/health" >/dev/null 2>&1 && break
    kill -0 "${pids[$i]}" 2>/dev/null || { echo "server process $i did not start" >&2; stop 1; }
    sleep 0.1
  done
  echo "server $i: http://$host:$p and ws://$public_host:$p, health http://$host:$p/health" >&2
done
echo "redis: 127.0.0.1:$redis_port (data in $data); SIGTERM or Ctrl-C drains and stops" >&2
wait "${pids[@]}" || true
stop
