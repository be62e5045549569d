#!/usr/bin/env bash
# F11 in a bare X server, without a window manager (Xvfb alone): the display takes no full-screen
# state, so the game must stand in with a borderless window of the screen's size, and a second
# F11 must bring the window back as it was. A played window (not a scripted one) gets the keys
# from xdotool; its size is read from the X server.
#   tests/e2e/fullscreen.sh path/to/gemwick
set -euo pipefail
export GEMWICK_ADS=off
game=$(realpath "$1")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "fullscreen e2e: $*" >&2; exit 1; }

cat >"$out/check.sh" <<'CHECK'
#!/usr/bin/env bash
# Runs inside the X session: GAME OUT.
set -euo pipefail
game=$1
out=$2
SDL_AUDIODRIVER=dummy XDG_DATA_HOME="$out/data" "$game" --level 1 --tutorials off --size 480x720 >"$out/game.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Gemwick$' 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window"; exit 1; }
size() { xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
sleep 1
echo "before $(size)"
xdotool key --window "$window" F11
sleep 1
echo "full $(size)"
xdotool key --window "$window" F11
sleep 1
echo "after $(size)"
kill -0 "$pid" || { echo "the game ended"; exit 1; }
CHECK
chmod +x "$out/check.sh"
xvfb-run -a -s "-screen 0 1280x1024x24" "$out/check.sh" "$game" "$out" >"$out/sizes" 2>&1 ||
  { cat "$out/sizes" "$out/game.log" >&2; fail "the run failed"; }
grep -qx "before 480x720" "$out/sizes" || fail "the window did not open at 480x720: $(cat "$out/sizes")"
grep -qx "full 1280x1024" "$out/sizes" || fail "F11 did not fill the 1280x1024 screen: $(cat "$out/sizes")"
grep -qx "after 480x720" "$out/sizes" || fail "a second F11 did not bring the window back: $(cat "$out/sizes")"
echo "fullscreen e2e: F11 filled the screen without a window manager, and a second F11 brought the window back"
