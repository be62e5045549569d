#!/usr/bin/env bash
# Replays every recorded session of this folder headless: each must reach its end with every
# check of the state matching, or the replay names the first step whose state differs.
#   tests/replay/replay.sh path/to/gemwick
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
status=0
for recording in "$here"/*.gwrec; do
  if log=$("$game" --replay "$recording" --headless 2>&1); then
    echo "replay: $(basename "$recording"): $(echo "$log" | grep 'replayed to step')"
  else
    echo "replay: $(basename "$recording"): $log" >&2
    status=1
  fi
done
exit $status
