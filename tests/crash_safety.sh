#!/usr/bin/env bash
# Kills the built game with SIGKILL at random moments, N times, on each game in turn, and after each
# kill checks that the store opens and holds exactly what the debug log says was written.
#   crash_safety.sh N GAME CHECKER [SEED]
# GAME is the sticktower binary, CHECKER sticktower_store_check. N counts kills: a run that ends
# before its kill comes (the shop ends by itself) is checked too, but not counted. Each game plays
# in a data directory of its own that lives on from kill to kill, so every run also opens the store
# its predecessor left in mid-run (and takes the lock it held); a run that ends by itself leaves a
# fresh directory to the next one. Prints the counts; exits with 1 if any value was lost, a store was
# corrupted or a run failed.
set -uo pipefail
if [ $# -lt 3 ]; then
  echo "usage: crash_safety.sh N GAME CHECKER [SEED]" >&2
  exit 2
fi
kills=$1 game=$2 check=$3 seed=${4:-$$}
RANDOM=$seed
work=$(mktemp -d "${TMPDIR:-/tmp}/sticktower-crash-XXXXXX")
pid=
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT

modes=(solo pvp pva stack infinite shop)
# The longest wait before a kill, in milliseconds: long enough for a few of that game's writes
# (a classic game takes seconds to reach its game over, the stacking games and the shop far less).
declare -A window=([solo]=10000 [pvp]=10000 [pva]=5000 [stack]=1500 [infinite]=1500 [shop]=500)
declare -A writes_seen cut_seen key_writes
keys=(GemsAmount TotalGameCount StickTexturesUnlocked CurrentStickTexture BestScoreSolo BestScoreStackTower
  BestScoreInfiniteTower PullHintDone StackTapHintDone InfiniteTapHintDone)
lost=0 corrupt=0 failed=0 finished=0 killed=0 writes=0 cut=0

# Adds up the finished writes of the keys named in a directory's log, before the directory goes.
tally() {
  [ -f "$1/debug.log" ] || return 0
  for key in "${keys[@]}"; do
    key_writes[$key]=$((${key_writes[$key]:-0} + $(grep -c "^Preferences: stored \"$key\"\$" "$1/debug.log")))
  done
}

for ((i = 0; killed < kills && i < 3 * kills; i++)); do
  mode=${modes[i % ${#modes[@]}]}
  dir=$work/$mode
  args=(--headless --bot --start "$mode" --seed "$i" --data-dir "$dir")
  [ "$mode" = shop ] || args+=(--games 1000000)
  wait_ms=$(((RANDOM << 15 | RANDOM) % ${window[$mode]}))
  "$game" "${args[@]}" > /dev/null 2> "$work/stderr" &
  pid=$!
  sleep "$((wait_ms / 1000)).$(printf '%03d' $((wait_ms % 1000)))"
  kill -KILL "$pid" 2> /dev/null
  wait "$pid" 2> /dev/null
  status=$?
  ended_itself=$([ "$status" -eq 137 ] && echo no || echo yes)  # 137: killed; else it ended first
  [ "$ended_itself" = yes ] || killed=$((killed + 1))
  pid=
  if [ "$ended_itself" = yes ]; then
    finished=$((finished + 1))
    if [ "$status" -ne 0 ]; then
      failed=$((failed + 1))
      echo "kill $i ($mode): the game exited with $status: $(head -c 300 "$work/stderr")"
    fi
  fi

  out=$("$check" "$dir")
  rc=$?
  case $rc in
    0)
      # The checker counts over the directory's whole log: add what is new since the last check.
      w=$(sed -n 's/.* writes=\([0-9]*\).*/\1/p' <<< "$out") c=$(sed -n 's/.* cut_short=\([0-9]*\).*/\1/p' <<< "$out")
      writes=$((writes + w - ${writes_seen[$mode]:-0})) cut=$((cut + c - ${cut_seen[$mode]:-0}))
      writes_seen[$mode]=$w cut_seen[$mode]=$c ;;
    1) lost=$((lost + 1)); echo "kill $i ($mode, after ${wait_ms} ms): $out" ;;
    2) corrupt=$((corrupt + 1)); echo "kill $i ($mode, after ${wait_ms} ms): $out" ;;
    *) failed=$((failed + 1)); echo "kill $i ($mode): the check failed: $out" ;;
  esac
  if [ "$ended_itself" = yes ] || [ "$rc" -ne 0 ]; then
    tally "$dir"
    rm -rf "$dir"
    writes_seen[$mode]=0 cut_seen[$mode]=0
  fi
done

for mode in "${modes[@]}"; do tally "$work/$mode"; done
per_key=$(for key in "${keys[@]}"; do printf '%s %d, ' "$key" "${key_writes[$key]:-0}"; done)
echo "crash safety (seed $seed): $i runs, $killed killed, $finished ended before their kill;" \
  "$writes store writes checked (${per_key%, }), $cut cut short by a kill;" \
  "lost: $lost, corrupted: $corrupt, failed runs: $failed"
[ "$killed" -eq "$kills" ] && [ $((lost + corrupt + failed)) -eq 0 ]
