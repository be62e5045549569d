#!/usr/bin/env bash
# Four slices of a run (two named with --shard, two by the batch schedulers' variables) merged
# with `gemwick-sim merge` give exactly the figures of the whole run; only the timings differ.
#   tests/sim/shards.sh GEMWICK_SIM
set -euo pipefail
sim=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "shards: $*" >&2; exit 1; }
run=(--level 3 --level 6 --level 9 --attempts 14 --strategy goal --skill 0.6 --seed 5)

"$sim" "${run[@]}" --json "$out/whole.json" >/dev/null 2>&1 || fail "the whole run failed"
"$sim" "${run[@]}" --shard 1/4 --json "$out/1.json" >/dev/null 2>&1 || fail "shard 1/4 failed"
"$sim" "${run[@]}" --shard 2/4 --jobs 3 --json "$out/2.json" >/dev/null 2>&1 || fail "shard 2/4 failed"
JOB_COMPLETION_INDEX=2 "$sim" "${run[@]}" --shards 4 --json "$out/3.json" >/dev/null 2>&1 || fail "the indexed Job's slice failed"
SLURM_ARRAY_TASK_ID=3 "$sim" "${run[@]}" --shards 4 --json "$out/4.json" >/dev/null 2>&1 || fail "the array's slice failed"
"$sim" merge "$out/4.json" "$out/2.json" "$out/1.json" "$out/3.json" --json "$out/merged.json" >/dev/null ||
  fail "merge failed"
# A slice given twice, or one missing, is refused.
"$sim" merge "$out/1.json" "$out/1.json" "$out/2.json" "$out/3.json" >/dev/null 2>&1 && fail "merge took a slice twice"
"$sim" merge "$out/1.json" "$out/2.json" "$out/3.json" >/dev/null 2>&1 && fail "merge took three of four slices"

untimed() { grep -v -e '"movesPerSecond"' -e '"playSeconds"' -e '"timing"' -e '^ *},\?$' "$1"; }
diff <(untimed "$out/whole.json") <(untimed "$out/merged.json") >&2 || fail "the merged slices differ from the whole run"
echo "shards: four slices merged into the whole run's figures"
