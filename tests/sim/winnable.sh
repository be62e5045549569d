#!/usr/bin/env bash
# Every shipped level, played 500 times by the careful goal player in the variant new players
# get: won at least once, and left stuck (no move and no regeneration) in at most 0.5 % of the
# attempts.
#   tests/sim/winnable.sh GEMWICK_SIM
set -euo pipefail
sim=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$sim" --level all --attempts 500 --strategy goal --seed 1000 --jobs 2 --json "$out/run.json" >/dev/null 2>"$out/log" || {
  cat "$out/log" >&2
  exit 1
}
python3 - "$out/run.json" <<'PY'
import json, sys
levels = json.load(open(sys.argv[1]))["levels"]
bad = [f"level {l['level']}: {l['wins']} wins, {l['stuck']} stuck of {l['attempts']}"
       for l in levels if l["wins"] == 0 or l["stuck"] > 0.005 * l["attempts"]]
if bad:
    sys.exit("winnable: " + "; ".join(bad))
print(f"winnable: {len(levels)} levels won and rarely stuck")
PY
