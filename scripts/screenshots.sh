#!/usr/bin/env bash
# Screenshots of every page, for looking at them: bash scripts/screenshots.sh DIR [WIDTHxHEIGHT]
# Headless pages come from seeded runs of the built-in player; pages reached by a press come from
# the game in a window under Xvfb, pressed with xdotool. Uses the build of scripts/play.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: screenshots.sh DIR [WIDTHxHEIGHT]}
size=${2:-540x960}
w=${size%x*} h=${size#*x}
game="$root/build/release/sticktower"
[ -x "$game" ] || bash "$root/scripts/play.sh" --help > /dev/null
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

shot() {  # NAME ARGS...: a headless run that ends on the page
  local name=$1; shift
  rm -rf "$data/$name"
  "$game" --headless --size "$size" --data-dir "$data/$name" --screenshot "$out/$name-$size.png" "$@"
}
# The frame at which a seeded bonus run's rewarded advertisement is half watched.
bonus_frames=$("$game" --headless --start solo --bot-bonus --games 1 --seed 3 --data-dir "$data/probe" \
  --report "$data/probe.json" && python3 -c "import json;print(json.load(open('$data/probe.json'))['frames'] - 500)")

shot home --frames 150
shot solo --start solo --frames 150
shot pva --start pva --bot --frames 900 --seed 2
shot game-over --start solo --bot --games 1 --seed 3
shot bonus-ad --start solo --bot-bonus --games 1 --seed 3 --frames "$bonus_frames"
shot winner --start pvp --bot --games 1 --seed 5

# Pressed in a window: the AR popup.
scale_x() { python3 -c "print(round($1 * $w / 540))"; }
scale_y() { python3 -c "print(round($h - $1 * $h / 960))"; }  # reference y from the bottom
xvfb-run -a -s "-screen 0 $((w + 100))x$((h + 100))x24" bash -c "
  '$game' --mute --size '$size' --start solo --data-dir '$data/ar' --screenshot '$out/ar-popup-$size.png' &
  game=\$!
  win=\$(xdotool search --sync --name 'Stick Tower' | head -n 1)
  sleep 2
  xdotool mousemove --window \$win $(scale_x 79) $(scale_y 104) click 1
  sleep 1
  kill -TERM \$game; wait \$game"
ls "$out"
