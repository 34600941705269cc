#!/usr/bin/env bash
# The windowed game's figures on a display of its own (Xvfb): the peak resident memory of a short
# solo bot run, windowed and headless, and the start-up to the first drawn frame against
# minimal_window (a bare SDL2 window that swaps once), as the median of the ratios of N
# alternating pairs of whole runs, after one warm-up of each.
#   window-figures.sh [--build DIR] [--frames F] [--runs N]
# DIR is a build with the benchmarks (default build/bench); F frames of play (600), N pairs (10).
set -euo pipefail
build=build/bench frames=600 runs=10
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "window-figures.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
game=$build/sticktower minimal=$build/bench/minimal_window
for f in "$game" "$minimal"; do
  [ -x "$f" ] || { echo "window-figures.sh: no $f (build $build with the benchmarks)" >&2; exit 2; }
done
for tool in Xvfb /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "window-figures.sh: needs $tool (apt-get install xvfb time)" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb=
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2> /dev/null || true
    wait "$xvfb" 2> /dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The first display number with no server, and no other server's lock, from 90 up.
for d in $(seq 90 199); do
  [ -e "/tmp/.X$d-lock" ] || [ -e "/tmp/.X11-unix/X$d" ] && continue
  Xvfb ":$d" -screen 0 1280x1100x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$d" ] && break
    kill -0 "$xvfb" 2> /dev/null || break
    sleep 0.1
  done
  if [ -e "/tmp/.X11-unix/X$d" ] && kill -0 "$xvfb" 2> /dev/null; then
    export DISPLAY=":$d"
    break
  fi
  wait "$xvfb" 2> /dev/null || true
  xvfb=
done
[ -n "$xvfb" ] || { echo "window-figures.sh: could not start Xvfb on a free display" >&2; exit 1; }

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Peak resident memory in MB of a run, its data directory fresh each time.
peak() {
  rm -rf "$work/data"
  /usr/bin/time -f %M -o "$work/peak" "$@" --data-dir "$work/data" > /dev/null 2>&1 ||
    echo "window-figures.sh: a run failed: $*" >&2
  awk '{ printf "%.1f\n", $1 / 1024 }' "$work/peak"
}
play=(--frames "$frames" --start solo --bot)
windowed=$(for _ in 1 2 3; do peak "$game" "${play[@]}" --mute; done | median)
headless=$(for _ in 1 2 3; do peak "$game" --headless "${play[@]}"; done | median)
minimalPeak=$(/usr/bin/time -f %M "$minimal" 2>&1 > /dev/null | awk '{ printf "%.1f", $1 / 1024 }')
echo "peak resident memory, solo bot, $frames frames (median of 3): windowed $windowed MB, headless $headless MB" \
  "(minimal_window alone: $minimalPeak MB)"

# Whole-run wall seconds of a command.
seconds() {
  local start end
  start=$(date +%s%N)
  "$@" > /dev/null 2>&1 || echo "window-figures.sh: a run failed: $*" >&2
  end=$(date +%s%N)
  echo "$(((end - start) / 1000))" | awk '{ printf "%.4f\n", $1 / 1e6 }'
}
first=("$game" --frames 1 --mute --data-dir "$work/start")
seconds "${first[@]}" > /dev/null
seconds "$minimal" > /dev/null
: > "$work/pairs"
for _ in $(seq "$runs"); do
  a=$(seconds "${first[@]}")
  b=$(seconds "$minimal")
  echo "$a $b" >> "$work/pairs"
done
gameMedian=$(awk '{ print $1 }' "$work/pairs" | median)
minimalMedian=$(awk '{ print $2 }' "$work/pairs" | median)
ratio=$(awk '{ printf "%.3f\n", $1 / $2 }' "$work/pairs" | median)
echo "start-up to the first frame, median of $runs pairs: game $gameMedian s, minimal_window $minimalMedian s," \
  "ratio $ratio (min $(awk '{ printf "%.3f\n", $1 / $2 }' "$work/pairs" | sort -g | head -1)," \
  "max $(awk '{ printf "%.3f\n", $1 / $2 }' "$work/pairs" | sort -g | tail -1))"
