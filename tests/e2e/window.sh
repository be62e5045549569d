#!/usr/bin/env bash
# Plays a scripted matching swap on level 1 in a real window under Xvfb, then checks the run's
# report (one move used, points scored) and its screenshot (the window's size, not blank);
# then scripted swaps on levels 10 and 11, whose first possible swaps no player can make. Then
# level 1 again against a proxy server that accepts and never answers: the window must not
# wait for it, the run must play the same, and leaving must not wait for the 30-second time-out.
#   tests/e2e/window.sh path/to/gemwick
set -euo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/data" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$game" --level 1 --seed 1 --size 480x720 --script "$here/level1.script" --frames 90 \
  --screenshot "$out/shot.png" --report "$out/report.json" >"$out/log" 2>&1 || {
  cat "$out/log" >&2
  exit 1
}

fail() { echo "window e2e: $*" >&2; exit 1; }
grep -q '"level": 1,' "$out/report.json" || fail "report is not of level 1"
grep -q '"movesLeft": 19,' "$out/report.json" || fail "the swap did not take one of the 20 moves: $(cat "$out/report.json")"
score=$(sed -n 's/.*"score": \([0-9]*\),.*/\1/p' "$out/report.json")
[ "${score:-0}" -ge 60 ] || fail "the match scored ${score:-nothing}"

# The PNG header's width and height, big-endian at bytes 16..23.
read -r w h < <(od -An -tu1 -j16 -N8 "$out/shot.png" |
  awk '{ printf "%d %d\n", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }')
[ "$w" = 480 ] && [ "$h" = 720 ] || fail "screenshot is ${w}x${h}, not the window's 480x720"
# A blank frame of this size packs into a few kilobytes; the board, art and text do not.
size=$(stat -c %s "$out/shot.png")
[ "$size" -gt 40000 ] || fail "screenshot looks blank ($size bytes)"
echo "window e2e: level 1 swap scored $score, screenshot ${w}x${h}, $size bytes"

for level in 10 11; do
  SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/data$level" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$game" --level "$level" --seed 1 --size 480x720 --script "$here/blocked-swaps.script" --frames 600 \
    --report "$out/report$level.json" >"$out/log$level" 2>&1 || {
    cat "$out/log$level" >&2
    exit 1
  }
  used=$(sed -n 's/.*"movesUsed": \([0-9]*\),.*/\1/p' "$out/report$level.json")
  # Six swaps, a few of which may come while the board is still settling the one before.
  [ "${used:-0}" -ge 4 ] || fail "level $level took ${used:-no} scripted swaps of 6"
  echo "window e2e: level $level took $used scripted swaps"
done

# A server that takes connections and never answers them.
python3 -c '
import socket, sys
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(8)
print(s.getsockname()[1], flush=True)
held = []
while True: held.append(s.accept()[0])
' >"$out/port" &
hanging=$!
trap 'kill $hanging 2>/dev/null; rm -rf "$out"' EXIT
for _ in $(seq 50); do [ -s "$out/port" ] && break; sleep 0.1; done
started=$SECONDS
SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/data2" GEMWICK_PROXY_URL="http://127.0.0.1:$(cat "$out/port")" \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$game" --level 1 --seed 1 --size 480x720 --script "$here/level1.script" --frames 90 \
  --report "$out/report2.json" >"$out/log2" 2>&1 || { cat "$out/log2" >&2; fail "the run against a silent proxy failed"; }
took=$((SECONDS - started))
cmp -s "$out/report.json" "$out/report2.json" || fail "a silent proxy changed the run: $(cat "$out/report2.json")"
[ "$took" -lt 20 ] || fail "the run waited ${took} s for a proxy that never answers"
echo "window e2e: level 1 replayed the same with a silent proxy, in ${took} s"
