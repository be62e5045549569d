# shellcheck shell=bash
# play_session OUT NAME PLAN END GAME ARGS...: the game in a window under Xvfb, on a new player
# (data in OUT/NAME.data), at 480 x 720, played with real X input events by
# tests/e2e/drive-session.py following PLAN; at the plan's end the game is asked to close (END
# term: SDL turns the signal into a quit, so the run ends as a closed window does) or killed
# (END kill). The game's output goes to OUT/NAME.log, the driver's to OUT/NAME.drive; false when
# either failed.
play_session() {
  local out=$1 name=$2 plan=$3 end=$4 game=$5
  shift 5
  local driver
  driver="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/drive-session.py"
  {
    echo '#!/usr/bin/env bash'
    printf 'GEMWICK_POINTS_FILE=%q %q --size 480x720' "$out/$name.points" "$game"
    printf ' %q' "$@"
    printf ' >%q 2>&1 &\n' "$out/$name.log"
    echo 'pid=$!'
    printf 'python3 %q %q %q >%q 2>&1 || { kill -9 $pid; exit 1; }\n' "$driver" "$out/$name.points" "$plan" "$out/$name.drive"
    if [ "$end" = kill ]; then echo 'kill -9 $pid; wait $pid 2>/dev/null; exit 0'; else echo 'kill -TERM $pid; wait $pid'; fi
  } >"$out/$name.run"
  chmod +x "$out/$name.run"
  XDG_DATA_HOME="$out/$name.data" timeout 300 xvfb-run -a -s "-screen 0 1280x1300x24" "$out/$name.run" ||
    { cat "$out/$name.drive" "$out/$name.log" >&2; return 1; }
}
