#!/usr/bin/env bash
# How well the built-in player does alone: it plays one solo game on each of N seeds, side by
# side, and prints each seed's score, then the median and the mean. One game a run, as the games
# within one run follow the same seed.
#   bot-score.sh [--exe FILE] [--games N] [--first-seed S] [--jobs J]
# The executable defaults to $ST_SELF; seeds S to S + N - 1 (default 1 to 50), J at a time (6).
set -euo pipefail
exe=${ST_SELF:-} games=50 first=1 jobs=6
while [ $# -gt 0 ]; do
  case "$1" in
    --exe) exe=$2; shift 2 ;;
    --games) games=$2; shift 2 ;;
    --first-seed) first=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    *) echo "bot-score.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$exe" ] || { echo "bot-score.sh: no executable (set ST_SELF or pass --exe)" >&2; exit 2; }
command -v jq > /dev/null || { echo "bot-score.sh: needs jq" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
  local seed=$1 dir="$work/$1"
  mkdir -p "$dir"
  "$exe" --headless --mute --start solo --bot --games 1 --seed "$seed" \
    --data-dir "$dir/data" --report "$dir/report.json" > "$dir/log.txt" 2>&1 ||
    echo "run failed: seed $seed (exit $?)" >&2
}
export -f run
export exe work

seq "$first" $((first + games - 1)) | xargs -P "$jobs" -L 1 bash -c 'run "$@"' _

status=0
scores=()
for seed in $(seq "$first" $((first + games - 1))); do
  score=$(jq -r '.scores[0] // empty' "$work/$seed/report.json" 2> /dev/null || true)
  if [ -z "$score" ]; then
    echo "seed $seed: no score" >&2
    status=1
    continue
  fi
  printf 'seed %3d: %d\n' "$seed" "$score"
  scores+=("$score")
done
[ ${#scores[@]} -gt 0 ] || exit 1
printf '%s\n' "${scores[@]}" | sort -n | awk '
  { v[NR] = $1; sum += $1 }
  END {
    median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "games %d  median %g  mean %.1f  min %d  max %d\n", NR, median, sum / NR, v[1], v[NR]
  }'
exit $status
