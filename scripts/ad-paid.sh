#!/usr/bin/env bash
# How many rewarded offers are paid under ad faults: the bots play the classic game taking the
# game-over bonus and the stack tower taking its retry, on each ad manager, and the run reports'
# analytics give presses against completed and failed rewarded shows.
#   ad-paid.sh [--exe FILE] [--games N] [--load-fail F] [--show-fail F] [--latency S] [--ads "a b mixed"]
# The executable defaults to $ST_SELF. N games per manager and game, in runs of 10 played side by
# side (seeds 1, 2, ...), so N should be a multiple of 10.
set -euo pipefail
exe=${ST_SELF:-} games=100 load_fail=0.3 show_fail=0.3 latency=2 managers="a b mixed"
while [ $# -gt 0 ]; do
  case "$1" in
    --exe) exe=$2; shift 2 ;;
    --games) games=$2; shift 2 ;;
    --load-fail) load_fail=$2; shift 2 ;;
    --show-fail) show_fail=$2; shift 2 ;;
    --latency) latency=$2; shift 2 ;;
    --ads) managers=$2; shift 2 ;;
    *) echo "ad-paid.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ -x "$exe" ] || { echo "ad-paid.sh: no executable (set ST_SELF or pass --exe)" >&2; exit 2; }
command -v jq > /dev/null || { echo "ad-paid.sh: needs jq" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=$(( (games + 9) / 10 ))

# One run: manager, game, seed. The classic bot takes the bonus; the stacking bot always retries.
run() {
  local ads=$1 game=$2 seed=$3 dir="$work/$1-$2-$3"
  local extra=()
  [ "$game" = solo ] && extra=(--bot-bonus)
  mkdir -p "$dir"
  "$exe" --headless --mute --start "$game" --bot "${extra[@]}" --games 10 --seed "$seed" --ads "$ads" \
    --ad-load-fail "$load_fail" --ad-show-fail "$show_fail" --ad-latency "$latency" \
    --data-dir "$dir/data" --report "$dir/report.json" > "$dir/log.txt" 2>&1 ||
    echo "run failed: $ads $game seed $seed (exit $?)" >&2
}
export -f run
export exe work load_fail show_fail latency

for ads in $managers; do
  for game in solo stack; do
    for seed in $(seq 1 "$runs"); do echo "$ads $game $seed"; done
  done
done | xargs -P "$(nproc)" -L 1 bash -c 'run "$@"' _

# Sums of the named analytics counts over a manager's and a game's reports.
sum() {
  jq -s --arg k "$3" 'map(.analytics[$k] // 0) | add' "$work/$1-$2-"*/report.json
}

printf '%-6s %-6s %8s %6s %7s %9s %6s\n' ads game presses paid failed unsettled paid%
status=0
for ads in $managers; do
  for game in solo stack; do
    if [ "$game" = solo ]; then
      press=GetBonusReward done=GetBonusRewardedAdComplete fail=GetBonusRewardedAdError
    else
      press=Retry done=RetryRewardedAdComplete fail=RetryRewardedAdError
    fi
    p=$(sum "$ads" "$game" "$press") d=$(sum "$ads" "$game" "$done") f=$(sum "$ads" "$game" "$fail")
    u=$((p - d - f))
    printf '%-6s %-6s %8d %6d %7d %9d %5d%%\n' "$ads" "$game" "$p" "$d" "$f" "$u" $((p > 0 ? 100 * d / p : 0))
    # A press settled twice (paid and failed, or paid twice) shows as more outcomes than presses.
    [ "$u" -ge 0 ] || { echo "  more outcomes than presses on $ads $game" >&2; status=1; }
  done
done
exit $status
