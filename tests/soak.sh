#!/usr/bin/env bash
# The bots play N games of every mode headless, one process per mode, all at once, and each run's
# report is checked: the process exits 0, every game asked for ended, no body went non-finite or
# left the box, no game ended before the player's first move, resident memory grew by at most 2 MB
# after the warm-up (the first 50 games, or a tenth when fewer; not judged below 100 games, where
# it means nothing), and frame time p99 is within 2 times the p50 or under FRAME_FLOOR_MS (default
# 2): headless frames carry no drawing, which costs about 2 ms a frame in a window, so the stacking
# games' frames of microseconds (idle during an advertisement, busier as a tower grows) vary by
# more than 2 times where no player could see it. FRAME_TIMES=off leaves frame times unjudged, for
# a machine busy with other work.
#   soak.sh N GAME [SEED] [DIR]
# GAME is the sticktower binary. DIR keeps each mode's report (MODE.json), output (MODE.log) and
# data directory; by default a temporary one, removed at the end. MODES (space-separated) narrows
# the modes. Prints one line of figures per mode; exits with 1 on any failure.
set -uo pipefail
if [ $# -lt 2 ]; then
  echo "usage: soak.sh N GAME [SEED] [DIR]" >&2
  exit 2
fi
games=$1 game=$2 seed=${3:-1} dir=${4:-}
command -v jq > /dev/null || { echo "soak.sh: needs jq" >&2; exit 2; }
read -ra modes <<< "${MODES:-solo pvp pva stack infinite}"
floor=${FRAME_FLOOR_MS:-2} frame_times=${FRAME_TIMES:-on}
if [ -z "$dir" ]; then
  dir=$(mktemp -d "${TMPDIR:-/tmp}/sticktower-soak-XXXXXX")
  trap 'rm -rf "$dir"' EXIT
fi
mkdir -p "$dir"
declare -A pids
trap 'for p in "${pids[@]}"; do kill -TERM "$p" 2> /dev/null; done' INT TERM
for mode in "${modes[@]}"; do
  rm -rf "$dir/$mode-data" "$dir/$mode.json"
  "$game" --headless --bot --start "$mode" --games "$games" --seed "$seed" --data-dir "$dir/$mode-data" \
    --report "$dir/$mode.json" > "$dir/$mode.log" 2>&1 &
  pids[$mode]=$!
done

failed=0
[ "$games" -ge 100 ] || echo "soak: memory growth not judged: $games games are too few for a warm-up"
[ "$frame_times" != off ] || echo "soak: frame times not judged (FRAME_TIMES=off)"
for mode in "${modes[@]}"; do
  wait "${pids[$mode]}"
  status=$?
  problems=()
  [ "$status" -eq 0 ] || problems+=("exit status $status: $(tail -c 300 "$dir/$mode.log")")
  if [ ! -s "$dir/$mode.json" ]; then
    problems+=("no report")
    echo "$mode: FAILED: ${problems[*]}"
    failed=1
    continue
  fi
  # One jq pass: the figures as shell words, in this order.
  read -r over wall p50 p99 ratio warm_games warm end nonfinite outside early median < <(jq -r '[
      .games_over, .wall_seconds, .frame_ms.p50, .frame_ms.p99,
      (if .frame_ms.p50 > 0 then .frame_ms.p99 / .frame_ms.p50 else 0 end),
      .rss_mb.warm_games, (.rss_mb.warm // "none"), .rss_mb.end,
      .bodies_non_finite, .bodies_out_of_bounds, .early_game_overs,
      ((.scores | sort) as $s | if ($s | length) > 0 then $s[($s | length) / 2 | floor] else "none" end)
    ] | map(tostring) | join(" ")' "$dir/$mode.json")
  [ "$over" = "$games" ] || problems+=("$over of $games games ended")
  [ "$nonfinite" = 0 ] || problems+=("$nonfinite bodies not finite")
  [ "$outside" = 0 ] || problems+=("$outside bodies out of bounds")
  [ "$early" = 0 ] || problems+=("$early games over before the first move")
  if [ "$frame_times" != off ] && ! awk -v r="$ratio" -v b="$p99" -v f="$floor" 'BEGIN { exit !(r <= 2 || b < f) }'; then
    problems+=("frame p99 is $(printf '%.1f' "$ratio") times the p50")
  fi
  growth=none
  if [ "$warm" != none ]; then
    growth=$(awk -v a="$warm" -v b="$end" 'BEGIN { printf "%+.1f", b - a }')
    if [ "$games" -ge 100 ] && ! awk -v g="$growth" 'BEGIN { exit !(g <= 2) }'; then
      problems+=("resident memory grew by $growth MB after $warm_games games")
    fi
  elif [ "$games" -ge 100 ]; then
    problems+=("no memory figure after the warm-up")
  fi
  line=$(awk -v m="$mode" -v n="$over" -v w="$wall" -v a="$p50" -v b="$p99" -v r="$ratio" -v wg="$warm_games" \
    -v wm="$warm" -v e="$end" -v g="$growth" -v med="$median" -v nf="$nonfinite" -v o="$outside" -v x="$early" \
    'BEGIN { printf "%s: %d games in %.0f s, median score %s; frame p50 %.3f ms, p99 %.3f ms (%.2f x); " \
      "rss %s MB after %d games, %.1f MB at the end (%s); non-finite %d, out of bounds %d, early game overs %d", \
      m, n, w, med, a, b, r, (wm == "none" ? wm : sprintf("%.1f", wm)), wg, e, g, nf, o, x }')
  if [ ${#problems[@]} -eq 0 ]; then
    echo "$line: ok"
  else
    echo "$line: FAILED: $(IFS=';'; echo "${problems[*]}")"
    failed=1
  fi
done
exit "$failed"
