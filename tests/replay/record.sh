#!/usr/bin/env bash
# Records the corpus of played sessions that the suite replays (replay.sh), each played in a
# window under Xvfb with real X input events (tests/e2e/drive-session.py) against the local
# services, with ads on, on a new player and the shipped resources. Run it again when a change
# is meant to alter how these sessions play, and say so in the change.
#   tests/replay/record.sh BIN_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
. "$here/../../scripts/lib/local-services.bash"
trap 'stop_local_services; rm -rf "$out"' EXIT
start_local_services "$bin/gemwick-devserver" --quiet --db "$out/devserver.db"
export GEMWICK_ADS=on GEMWICK_ADS_SIM_FILL=1 GEMWICK_ADS_SIM_LATENCY_MS=50 SDL_AUDIODRIVER=dummy

# record NAME ARGS...: plays $here/NAME.plan into $here/NAME.gwrec.
record() {
  local name=$1
  shift
  cat >"$out/$name.run" <<RUN
#!/usr/bin/env bash
GEMWICK_POINTS_FILE="$out/$name.points" "$bin/gemwick" --size 480x720 --record "$here/$name.gwrec" $* >"$out/$name.log" 2>&1 &
pid=\$!
python3 "$here/../e2e/drive-session.py" "$out/$name.points" "$here/$name.plan" || { kill -9 \$pid; exit 1; }
kill -TERM \$pid
wait \$pid
RUN
  chmod +x "$out/$name.run"
  XDG_DATA_HOME="$out/$name.data" timeout 300 xvfb-run -a -s "-screen 0 1280x1300x24" "$out/$name.run" ||
    { cat "$out/$name.log" >&2; exit 1; }
  echo "record: $name.gwrec, $(grep -c '' "$here/$name.gwrec") lines"
}

record level1-tutorial-booster --level 1
record first-launch
