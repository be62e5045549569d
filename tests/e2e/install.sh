#!/usr/bin/env bash
# Installs a build into a temporary root (DESTDIR, prefix /usr) and checks the installed game as
# a desktop would see it: the desktop entry and the AppStream metainfo pass their validators,
# the icon is there at every size, and the installed programs run from where they were put, in
# a clean environment with no variable naming the resources, the game opening on its title
# screen, reading the installed resources (a level edited in the installed copy is the level
# they play).
#   tests/e2e/install.sh BUILD_DIR   (the build's gemwick, gemwick-sim and gemwick_icons built)
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "install e2e: $*" >&2; exit 1; }

DESTDIR="$out/root" cmake --install "$build" --prefix /usr >"$out/install.log" || { cat "$out/install.log" >&2; fail "cmake --install failed"; }
usr="$out/root/usr"
id=com.gemwick.puzzle
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")

desktop-file-validate "$usr/share/applications/$id.desktop" || fail "the desktop entry does not validate"
appstreamcli validate --no-net --explain "$usr/share/metainfo/$id.metainfo.xml" >"$out/appstream.log" 2>&1 ||
  { cat "$out/appstream.log" >&2; fail "the metainfo does not validate"; }
for size in 16 24 32 48 64 128 256 512; do
  icon="$usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} PNG icon at $icon"
done
[ -f "$usr/share/doc/gemwick/copyright" ] || fail "no copyright file"

# A clean environment: no GEMWICK_* variable, a home of its own.
clean() { env -i PATH=/usr/bin:/bin HOME="$out/home" "$@"; }
mkdir -p "$out/home"

[ "$(clean "$usr/bin/gemwick" --version)" = "gemwick $version" ] || fail "gemwick --version does not say $version"
[ "$(clean "$usr/bin/gemwick-sim" --version)" = "gemwick-sim $version" ] || fail "gemwick-sim --version does not say $version"

clean "$usr/bin/gemwick" --headless --level 1 >"$out/headless.log" 2>&1 || { cat "$out/headless.log" >&2; fail "the installed game failed headless"; }
clean "$usr/bin/gemwick-sim" --level 1 --attempts 5 >"$out/sim.log" 2>&1 || { cat "$out/sim.log" >&2; fail "the installed simulator failed"; }
grep -q "^Limit: " "$out/headless.log" || { cat "$out/headless.log" >&2; fail "the installed game printed no level"; }

# The installed game, started as the desktop entry starts it, opens on its title screen with the
# consent prompt of a first launch (in a window under Xvfb).
clean xvfb-run -a -s "-screen 0 640x960x24" \
  "$usr/bin/gemwick" --frames 150 --report "$out/title.json" >"$out/title.log" 2>&1 ||
  { cat "$out/title.log" >&2; fail "the installed game failed in a window"; }
grep -q '"scene": "HomeScene"' "$out/title.json" && grep -q '"consentPrompt": true' "$out/title.json" ||
  { cat "$out/title.json" >&2; fail "the installed game did not open on its title screen"; }

# The installed programs read the installed resources, not the source tree: a limit of 77 moves
# written into the installed level 1 is what the installed game prints.
sed -i -E 's/"limit": *[0-9]+/"limit": 77/' "$usr/share/gemwick/resources/Levels/1.json"
clean "$usr/bin/gemwick" --headless --level 1 >"$out/edited.log" 2>&1 || { cat "$out/edited.log" >&2; fail "the installed game failed on its edited level"; }
grep -q "^Limit: 77 moves" "$out/edited.log" || { cat "$out/edited.log" >&2; fail "the installed game did not read its installed resources"; }
echo "install e2e: installed under a DESTDIR, validated, opened on its title screen and played from there with no variable set"
