#!/usr/bin/env bash
# Screenshots of every page, for looking at them: bash scripts/screenshots.sh DIR [WIDTHxHEIGHT]
# Writes DIR/NAME-WIDTHxHEIGHT.png for: home (with the banner advertisement), each game in play
# (solo, pvp, pva, stack, infinite), the game-over popups (solo, stack, infinite) and the winner's,
# the full-screen advertisement, the shop fresh and with everything bought, the first frames of a
# classic and a stack game on a fresh data directory (where the first-time hints show), the
# online page, and, pressed in a window under Xvfb with xdotool: the AR popup, the stack tower's
# retry offer, the settings page, the "Leave this game?" question, the shop's "not enough gems"
# and "store page cannot open" notices, the F3 overlay, the online code page and the online page
# after a search that found no server. Headless pages come from seeded runs of the built-in
# player. Uses $ST_SELF, or the build of scripts/play.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: screenshots.sh DIR [WIDTHxHEIGHT]}
size=${2:-540x960}
w=${size%x*} h=${size#*x}
game=${ST_SELF:-$root/build/release/sticktower}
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
shot solo --start solo --bot --frames 600 --seed 2
shot pvp --start pvp --bot --frames 900 --seed 2
shot pva --start pva --bot --frames 900 --seed 2
shot stack --start stack --bot --frames 700 --seed 1
shot infinite --start infinite --bot --frames 900 --seed 1
shot game-over --start solo --bot --games 1 --seed 3
shot stack-over --start stack --bot --games 1 --seed 1
shot infinite-over --start infinite --bot --games 1 --seed 1
shot bonus-ad --start solo --bot-bonus --games 1 --seed 3 --frames "$bonus_frames"
shot winner --start pvp --bot --games 1 --seed 5
shot shop --start shop --frames 120
shot first-solo --start solo --frames 30
shot first-stack --start stack --frames 30
shot online --start online --frames 60

# Everything bought: the store made by a first run, then given every texture and the last chosen.
"$game" --headless --frames 1 --data-dir "$data/shop-all"
python3 - "$data/shop-all/prefs.db" <<'EOF'
import json, sqlite3, sys
textures = ["DefaultStickMaterial", "CherryStickMaterial", "EbonyStickMaterial", "BirchStickMaterial",
            "CandyStickMaterial", "MarbleStickMaterial", "CarbonStickMaterial", "GoldStickMaterial"]
db = sqlite3.connect(sys.argv[1])
db.executemany("INSERT OR REPLACE INTO preferences(key, value) VALUES (?, ?)",
               [("StickTexturesUnlocked", json.dumps(textures, separators=(",", ":"))),
                ("CurrentStickTexture", "GoldStickMaterial"), ("GemsAmount", 35), ("RateUsDone", 1)])
db.commit()
EOF
"$game" --headless --size "$size" --data-dir "$data/shop-all" --start shop --frames 120 \
  --screenshot "$out/shop-all-$size.png"

# Pressed in a window. A control's place: anchor (0..1 of the window, y up) and offset in reference
# pixels, which the canvas scales by the smaller of width / 540 and height / 960.
at() {  # AX AY PX PY: window pixels, origin top left
  python3 -c "s=min($w/540,$h/960);print(round($1*$w+$3*s), round($h-($2*$h+$4*s)))"
}
settings=$(at 0.5 1 0 -54) shop=$(at 0 1 99 -54) stack=$(at 0.5 0.5 -168 -322) middle=$(at 0.5 0.5 0 0)
home=$(at 0 1 86 -68) ar=$(at 0 0 79 104) gold=$(at 0.5 0.5 86 -154) rate=$(at 0.5 0 124 190)
quick=$(at 0.5 0.5 0 90) join=$(at 0.5 0.5 0 -118)
# NAME ARGS -- STEPS: the game in a window, STEPS (xdotool commands, "sleep S" waits) played into
# it, then the last frame written as the game quits.
window() {
  local name=$1; shift
  local args=() steps=""
  while [ "$1" != "--" ]; do args+=("$1"); shift; done
  shift
  for step in "$@"; do
    case $step in
      sleep*) steps+="$step;" ;;
      *) steps+="xdotool $step;" ;;
    esac
  done
  rm -rf "$data/$name"
  xvfb-run -a -s "-screen 0 $((w + 100))x$((h + 100))x24" bash -c "
    '$game' --mute --size '$size' --data-dir '$data/$name' --screenshot '$out/$name-$size.png' ${args[*]} &
    game=\$!
    win=\$(xdotool search --sync --name 'Stick Tower' | head -n 1)
    sleep 2
    ${steps//WIN/\$win}
    sleep 0.5
    kill -TERM \$game; wait \$game"
}
click() { echo "mousemove --window WIN $1 $2 click 1"; }

window ar-popup --start solo -- "$(click $ar)" "sleep 1"
window settings -- "$(click $settings)" "sleep 1"
# A tap at once misses: the stick starts far off the stack; it falls and the offer comes.
window retry -- "$(click $stack)" "sleep 0.1" "$(click $middle)" "sleep 2"
# A tap after about a second is a hit, a point: then HOME asks.
window leave-question -- "$(click $stack)" "sleep 1.2" "$(click $middle)" "sleep 0.5" "$(click $home)" "sleep 1"
window shop-short -- "$(click $shop)" "sleep 1" "$(click $gold)" "sleep 0.6"
window store-cannot-open -- "$(click $shop)" "sleep 1" "$(click $rate)" "sleep 1"
window dev-overlay --start solo -- "sleep 1" "key --window WIN F3" "sleep 1"
# The code page, typed on from the keyboard; a search with no server there (the pages of a room
# found and of its game need a server: scripts/server.sh).
window online-join --start online -- "$(click $join)" "sleep 0.5" "type --window WIN kxm" "sleep 0.5"
window online-failed --start online --server http://127.0.0.1:9 -- "$(click $quick)" "sleep 1.5"
ls "$out"
