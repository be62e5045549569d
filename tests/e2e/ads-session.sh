#!/usr/bin/env bash
# One session of rewarded videos in a real window under Xvfb, against the local services
# (gemwick-devserver) handing out a rewarded tier of two IronSource placements, each load filled
# after 50 ms. What the collector stores of the session's BI records is checked:
#   - level 6 run out of time three times, each time the out-of-time popup's video watched to
#     its reward and closed: per video one "rewardedButtonClick", one "adStart", one "adRevenue"
#     and one "adClosed", each of level 6, and the level going on after the third;
#   - on the level map, the coin counter's button: one "coinMapBtnClick".
#   tests/e2e/ads-session.sh BIN_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)

. "$here/../../scripts/lib/local-services.bash"
trap 'stop_local_services; rm -rf "$out"' EXIT
fail() { echo "ads session e2e: $*" >&2; exit 1; }

start_local_services "$bin/gemwick-devserver" --quiet --db "$out/devserver.db" --scenario "$here/ads-session/scenario.json"
export GEMWICK_ADS=on GEMWICK_ADS_SIM_FILL=1 GEMWICK_ADS_SIM_LATENCY_MS=50

# Level 6 with 8 seconds instead of 90, from a copy of the resources.
cp -r "$here/../../resources" "$out/resources"
sed -i 's/"limit": *90/"limit": 8/' "$out/resources/Levels/6.json"
grep -q '"limit": 8' "$out/resources/Levels/6.json" || fail "level 6's limit is no longer 90 seconds"

play() {  # NAME SECONDS SCRIPT ARGS...
  local name=$1 seconds=$2 script=$3
  shift 3
  GEMWICK_RESOURCES="$out/resources" SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/player" \
    xvfb-run -a -s "-screen 0 1280x1300x24" "$bin/gemwick" "$@" --seed 1 --size 480x720 \
    --script "$here/ads-session/$script" --seconds "$seconds" --report "$out/$name.json" >"$out/$name.log" 2>&1 || {
    cat "$out/$name.log" >&2
    fail "the $name session failed"
  }
}
field() { sed -n "s/^ *\"$2\": \([^,]*\),\{0,1\}$/\1/p" "$out/$1.json" | head -1; }
# count NAME [LEVEL]: the collector's records of that name (and level).
count() {
  python3 - "$out/devserver.db" "$@" <<'PY'
import sqlite3, sys
db, name = sys.argv[1], sys.argv[2]
query, args = "SELECT COUNT(*) FROM bi_records WHERE name = ?", [name]
if len(sys.argv) > 3:
    query, args = query + " AND level = ?", args + [sys.argv[3]]
print(sqlite3.connect(db).execute(query, args).fetchone()[0])
PY
}

# After the third video the level goes on: time left, no popup.
play videos 78 videos.script --level 6
[ "$(field videos popup)" = '""' ] || fail "videos: $(field videos popup) open after the third video"
[ "$(field videos secondsLeft)" -gt 0 ] || fail "videos: the third video gave no time"
for name in rewardedButtonClick adStart adRevenue adClosed; do
  [ "$(count "$name")" = 3 ] || fail "$(count "$name") $name records for three videos, not 3"
  [ "$(count "$name" 6)" = 3 ] || fail "$(count "$name" 6) of the $name records carry level 6, not 3"
done

play coins 6 coins.script --map
[ "$(field coins popup)" = '"Popups/BuyCoinsPopup"' ] || fail "coins: $(field coins popup) open, not the coin shop"
[ "$(count coinMapBtnClick)" = 1 ] || fail "$(count coinMapBtnClick) coinMapBtnClick records for one tap, not 1"
echo "ads session e2e: three rewarded videos of a two-placement IronSource tier, each counted once with its" \
  "level, and the map's coin button"
