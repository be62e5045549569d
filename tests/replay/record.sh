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

. "$here/../e2e/played-session.bash"
# record NAME ARGS...: plays $here/NAME.plan into $here/NAME.gwrec.
record() {
  local name=$1
  shift
  play_session "$out" "$name" "$here/$name.plan" term "$bin/gemwick" --record "$here/$name.gwrec" "$@" || exit 1
  echo "record: $name.gwrec, $(grep -c '' "$here/$name.gwrec") lines"
}

record level1-tutorial-booster --level 1
record first-launch
