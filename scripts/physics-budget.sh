#!/usr/bin/env bash
# The game's frame against a bare Bullet world on Debian's library stepping the same game, side by
# side: the built-in player's solo game (`--start solo --bot --games 1 --seed S`) is traced once
# (bench/pull_trace), then each round runs the game and bare_tower on the trace in turn, and the
# median of the rounds' frame p50s is set against the bare world's (the goal is at most 0.5).
#   physics-budget.sh [--build DIR] [--rounds N] [--seed S]
# DIR is a Release build with the benchmarks (default build/bench); it must hold bench/bare_tower,
# which needs libbullet-dev.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/bench rounds=5 seed=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    *) echo "physics-budget.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
for exe in sticktower bench/pull_trace bench/bare_tower; do
  [ -x "$build/$exe" ] || { echo "physics-budget.sh: no $build/$exe (build the benchmarks, Release)" >&2; exit 2; }
done
command -v jq > /dev/null || { echo "physics-budget.sh: needs jq" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/pull_trace" --seed "$seed" "$work/trace.txt"
div() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
game=() bare=()
for i in $(seq "$rounds"); do
  rm -rf "$work/data"
  "$build/sticktower" --headless --mute --start solo --bot --games 1 --seed "$seed" --data-dir "$work/data" \
    --report "$work/report.json" > /dev/null 2>&1
  g=$(jq -r '.frame_ms.p50' "$work/report.json")
  line=$("$build/bench/bare_tower" "$work/trace.txt")
  b=$(echo "$line" | sed -n 's/.* p50_ms \([0-9.e-]*\) .*/\1/p')
  bh=$(echo "$line" | sed -n 's/.* held_p50_ms \([0-9.e-]*\).*/\1/p')
  game+=("$g") bare+=("$b")
  echo "round $i: game p50 $g ms, bare world p50 $b ms, ratio $(div "$g" "$b");" \
    "bare world while a stick is moved $bh ms"
done
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
mg=$(median "${game[@]}") mb=$(median "${bare[@]}")
ratios=()
for i in $(seq 0 $((rounds - 1))); do ratios+=("$(div "${game[$i]}" "${bare[$i]}")"); done
echo "median: game p50 $mg ms, bare world p50 $mb ms; ratio of pairs $(median "${ratios[@]}")" \
  "(min $(printf '%s\n' "${ratios[@]}" | sort -g | head -n 1), max $(printf '%s\n' "${ratios[@]}" | sort -g | tail -n 1))"
