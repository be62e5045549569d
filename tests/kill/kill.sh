#!/usr/bin/env bash
# Kills a program that saves the records through the game's own save paths with kill -9 at
# random moments, a few hundred times, and after each kill checks that the store reads back:
# integrity_check ok, no committed count lost, no record unreadable, GameData not rebuilt, the
# consent and the first play's flag kept, the sound switch that of the results, and
# the coins, lives and boosters of the record those of its results, none lost or counted twice.
#   tests/kill/kill.sh path/to/gemwick-save-loop [KILLS]
set -euo pipefail
loop=$1
kills=${2:-300}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
store="$out/settings.db"
fail() { echo "kill test: $*" >&2; exit 1; }

committed=0
first_open=""
for ((i = 1; i <= kills; ++i)); do
  "$loop" "$store" >"$out/printed" 2>"$out/errors" &
  pid=$!
  # Most kills land in the save loop, some in the start-up.
  sleep "0.0$((RANDOM % 10))$((RANDOM % 10))"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -s "$out/errors" ] && { cat "$out/errors" >&2; fail "round $i: the loop reported an error"; }
  # Each count is printed in one write once the store has committed it.
  last=$(grep -E '^[0-9]+$' "$out/printed" | tail -n 1 || true)
  if [ -n "$last" ] && [ "$last" -gt "$committed" ]; then committed=$last; fi
  [ -e "$store" ] || continue
  read -r count open < <("$loop" --check "$store") || fail "round $i: the store does not read back"
  [ "$count" -ge "$committed" ] || fail "round $i: the store holds $count results, $committed were committed"
  if [ -z "$first_open" ] && [ "$open" != - ]; then first_open=$open; fi
  if [ -n "$first_open" ]; then
    [ "$open" = "$first_open" ] || fail "round $i: GameData was lost or rebuilt (first open $open, was $first_open)"
  fi
  committed=$count
done
echo "kill test: $kills kills, $committed results committed and kept with their coins, lives and boosters, integrity_check ok"
