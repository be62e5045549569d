#!/usr/bin/env bash
# In `--level all`, a level file that does not read and one that cannot be played fairly are
# each reported by name, and the other levels still run; the run then exits with 1.
#   tests/sim/broken-level.sh GEMWICK_SIM
set -euo pipefail
sim=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "broken level: $*" >&2; exit 1; }
cp -r "$(dirname "$0")/../../resources" "$out/resources"
head -c 200 "$out/resources/Levels/2.json" >"$out/resources/Levels/2.json.cut"
mv "$out/resources/Levels/2.json.cut" "$out/resources/Levels/2.json"
sed -i 's/^  "limit": [0-9]*,/  "limit": 0,/' "$out/resources/Levels/3.json"
status=0
GEMWICK_RESOURCES="$out/resources" "$sim" --level all --attempts 2 >"$out/table" 2>"$out/errors" || status=$?
[ "$status" -eq 1 ] || fail "exit status $status, not 1"
grep -q '^gemwick-sim: level 2: .*Levels/2' "$out/errors" || fail "level 2 was not named: $(cat "$out/errors")"
grep -q '^gemwick-sim: level 3: limit: 0 moves leave no play' "$out/errors" || fail "level 3 was not named: $(cat "$out/errors")"
grep -q '^gemwick-sim: 2 levels could not be played' "$out/errors" || fail "no count of the levels left out"
grep -q '^ *4  ' "$out/table" && grep -q '^ *120  ' "$out/table" || fail "the other levels did not run"
echo "broken level: both named, the other levels played"
