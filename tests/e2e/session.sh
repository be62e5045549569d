#!/usr/bin/env bash
# Played sessions in a real window under Xvfb, driven by real X input events (xdotool: pointer
# moves, clicks and drags through the popups, paced as a person plays), against the local
# services (the proxy's answer enters the session), with ads on, each recorded and replayed:
#   - level 1 cut to two moves and 500 points: lollipops bought with coins, the coin shop's first
#     pack bought through the store, a bomb bought, then attempts until one is lost (given up at
#     the no-moves popup) and one won (its video watched, the ad card closed); replayed headless
#     and in a window, each replay's report is the played session's, byte for byte;
#   - the same recording replayed against a changed level fails, naming the step that differs,
#     and a recording of another format is refused naming both formats;
#   - a session killed with kill -9 mid-level: its recording in the data folder's ring replays
#     up to its last step;
#   - the title screen's settings popup: Report a problem writes a report folder (recording,
#     records, log, version), and `--replay FOLDER` replays it to where it was asked for; the
#     whole session's recording in the ring replays to the played session's report.
#   tests/e2e/session.sh BIN_DIR [DIR]   (DIR keeps the recordings, reports and figures)
set -euo pipefail
bin=$(cd "$1" && pwd)
keep=${2:-}
game=$bin/gemwick
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)

. "$here/../../scripts/lib/local-services.bash"
cleanup() {
  stop_local_services
  [ -z "$keep" ] || cp "$out"/*.gwrec "$out"/*.json "$out"/*.txt "$keep"/ 2>/dev/null || true
  rm -rf "$out"
}
trap cleanup EXIT
fail() { echo "session e2e: $*" >&2; exit 1; }

start_local_services "$bin/gemwick-devserver" --quiet --db "$out/devserver.db"
export GEMWICK_ADS=on GEMWICK_ADS_SIM_FILL=1 GEMWICK_ADS_SIM_LATENCY_MS=50 SDL_AUDIODRIVER=dummy

# Level 1 cut to two moves and a goal of 500 points, three extra moves in the configuration.
cp -r "$here/../../resources" "$out/resources"
sed -i 's/"limit": 20,/"limit": 2,/; s/"score": 3000}/"score": 500}/; s/"score1": 3000,/"score1": 500,/; s/"score2": 6000,/"score2": 1000,/' \
  "$out/resources/Levels/1.json"
sed -i 's/"numExtraMoves": 5,/"numExtraMoves": 3,/' "$out/resources/game_configuration.json"
grep -q '"limit": 2,' "$out/resources/Levels/1.json" || fail "the copied level 1 was not cut"

# played NAME PLAN END ARGS...: see played-session.bash.
. "$here/played-session.bash"
played() {
  local name=$1
  play_session "$out" "$1" "$2" "$3" "$game" "${@:4}" || fail "$name: the played session failed"
}

# replayed NAME RECORDING ARGS...: a replay's report in $out/NAME.json and its figures in NAME.log.
replayed() {
  local name=$1 recording=$2
  shift 2
  "$game" --replay "$recording" --report "$out/$name.json" "$@" >"$out/$name.log" 2>&1 ||
    { cat "$out/$name.log" >&2; fail "$name: the replay failed"; }
}

# same A B: the two runs' reports are identical.
same() {
  cmp -s "$out/$1.json" "$out/$2.json" || { diff "$out/$1.json" "$out/$2.json" >&2; fail "$2 ends unlike $1"; }
}

cat >"$out/economy.plan" <<'EOF'
popup -                             # the goals popup closes by itself
wander
button BuyBoosterButton-Lollipop Popups/BuyBoostersPopup    # three lollipops for coins
button GreenBuyButton -
button BuyBoosterButton-Bomb Popups/BuyBoostersPopup        # too few coins left: the coin shop
button GreenBuyButton Popups/BuyCoinsPopup
button IapRow-0 Popups/AlertPopup                           # its first pack, through the store
button Button Popups/BuyCoinsPopup
button CloseButton Popups/BuyBoostersPopup
button GreenBuyButton -                                     # now the bomb
win-and-loss
wait 1
EOF
export GEMWICK_RESOURCES="$out/resources"
played economy "$out/economy.plan" term --level 1 --tutorials off --record "$out/economy.gwrec" --report "$out/economy.json"
grep -q '"iapMade": true' "$out/economy.json" || fail "economy: the purchase did not reach the player: $(cat "$out/economy.json")"
grep -q '"popup": "Popups/WinPopup"' "$out/economy.json" || fail "economy: the session did not end on its win"
grep -q 'ended in Popups/NoMovesOrTimePopup' "$out/economy.drive" || fail "economy: no attempt was lost"
grep -q ' answer 0 200 ' "$out/economy.gwrec" || fail "economy: the proxy's answer is not in the recording"
grep -q ' end ' "$out/economy.gwrec" || fail "economy: the recording has no end"
replayed economy-headless "$out/economy.gwrec" --headless
same economy economy-headless
# Unpaced (a counted run) in a window: to the recording's end, as fast as frames are drawn.
XDG_DATA_HOME="$out/window.data" xvfb-run -a -s "-screen 0 1280x1300x24" \
  "$game" --replay "$out/economy.gwrec" --frames 1000000 --report "$out/economy-window.json" >"$out/economy-window.log" 2>&1 ||
  { cat "$out/economy-window.log" >&2; fail "economy-window: the replay failed"; }
same economy economy-window
steps=$(sed -n 's/^step \([0-9]*\) end .*/\1/p' "$out/economy.gwrec")
figures="recording of $steps steps ($(awk "BEGIN { printf \"%.1f\", $steps / 60 }") s of play): $(stat -c %s "$out/economy.gwrec") bytes;"
figures+=" headless $(sed -n 's/.* in \([0-9.]* s\)$/\1/p' "$out/economy-headless.log"),"
figures+=" window unpaced $(sed -n 's/.* in \([0-9.]* s\)$/\1/p' "$out/economy-window.log")"
echo "session e2e: a purchase, a loss and a win played with real input, replayed headless and in a window to the same report; $figures"
[ -z "$keep" ] || echo "$figures" >"$keep/session-figures.txt"

# A level that is not the recorded one: the replay names the first step whose check differs.
sed -i 's/"score1": 500,/"score1": 400,/' "$out/resources/Levels/1.json"
if "$game" --replay "$out/economy.gwrec" --headless >"$out/changed.log" 2>&1; then fail "a changed level replayed as recorded"; fi
grep -q "the replay differs from the recording at step [0-9]*: " "$out/changed.log" || fail "changed: $(cat "$out/changed.log")"
sed -i 's/"score1": 400,/"score1": 500,/' "$out/resources/Levels/1.json"
sed '1s/.*/gemwick-recording 99/' "$out/economy.gwrec" >"$out/future.gwrec"
if "$game" --replay "$out/future.gwrec" --headless >"$out/future.log" 2>&1; then fail "a recording of format 99 was replayed"; fi
grep -q "recording format 99; this build (gemwick .*) reads format 1" "$out/future.log" || fail "future: $(cat "$out/future.log")"
echo "session e2e: $(sed 's/^gemwick: //' "$out/changed.log" | head -1)"

# Killed after two swaps: the ring's recording replays to its last step.
printf 'popup -\nswap\nwait 0.8\nswap\nwait 0.5\n' >"$out/killed.plan"
played killed "$out/killed.plan" kill --level 1 --tutorials off
ring=$(ls "$out/killed.data/gemwick/sessions/"*.gwrec)
! grep -q ' end ' "$ring" || fail "killed: the killed session's recording has an end"
# The last whole line's step (a line the kill cut short is not played).
if [ -z "$(tail -c 1 "$ring")" ]; then last=$(tail -n 1 "$ring"); else last=$(tail -n 2 "$ring" | head -n 1); fi
last=$(echo "$last" | cut -d' ' -f2)
replayed killed-replay "$ring" --headless
grep -q "replayed to step $last in" "$out/killed-replay.log" || fail "killed: $(cat "$out/killed-replay.log"), not to step $last"
grep -q '"movesUsed": [12],' "$out/killed-replay.json" || fail "killed: the replay lost the swaps: $(cat "$out/killed-replay.json")"
echo "session e2e: a session killed with kill -9 replayed to its last step, $last"
unset GEMWICK_RESOURCES

# The title screen's settings popup writes a report; the report's folder replays.
cat >"$out/report.plan" <<'EOF'
button Accept
button SettingsButton Popups/SettingsPopup
button ReportProblemButton Popups/AlertPopup
button Button Popups/SettingsPopup
button CloseButton -
EOF
played report "$out/report.plan" term --report "$out/report.json"
bundle=$(ls -d "$out/report.data/gemwick/reports/report-"*)
for file in session.gwrec records.json log.txt version.txt; do
  [ -s "$bundle/$file" ] || fail "report: the report lacks $file"
done
grep -q '"GDPR"' "$bundle/records.json" || fail "report: the stored records lack the consent: $(cat "$bundle/records.json")"
grep -q "^gemwick .*recording format 1" <(tr '\n' ' ' <"$bundle/version.txt") || fail "report: version.txt: $(cat "$bundle/version.txt")"
# The report's recording ends where the report was asked for: over the settings popup.
replayed report-replay "$bundle" --headless
grep -q '"popup": "Popups/SettingsPopup"' "$out/report-replay.json" || fail "report: the replay ends elsewhere: $(cat "$out/report-replay.json")"
# The whole session, from the ring, ends as played.
replayed report-ring "$(ls "$out/report.data/gemwick/sessions/"*.gwrec)" --headless
same report report-ring
echo "session e2e: Report a problem in the settings wrote $(basename "$bundle") ($(ls "$bundle" | tr '\n' ' ')), replayed to the settings popup"
