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

# The difficulty report of a run played in slices (--report) is the whole run's page, byte for
# byte; a slice not played for the report is refused beside the others.
report=(--level 4 --level 14 --attempts 6 --seed 3)
"$sim" "${report[@]}" --html "$out/whole.html" >/dev/null 2>&1 || fail "the whole report run failed"
"$sim" "${report[@]}" --report --shard 1/2 --json "$out/r1.json" >/dev/null 2>&1 || fail "report slice 1/2 failed"
"$sim" "${report[@]}" --report --shard 2/2 --json "$out/r2.json" >/dev/null 2>&1 || fail "report slice 2/2 failed"
"$sim" "${report[@]}" --strategy goal --shard 2/2 --json "$out/plain2.json" >/dev/null 2>&1 || fail "slice 2/2 failed"
"$sim" merge "$out/r2.json" "$out/r1.json" --html "$out/merged.html" >/dev/null || fail "merge --html failed"
cmp -s "$out/whole.html" "$out/merged.html" || fail "the merged slices' report differs from the whole run's"
"$sim" merge "$out/r1.json" "$out/plain2.json" --html "$out/mixed.html" >/dev/null 2>&1 &&
  fail "merge took a slice not played for the report"
echo "shards: four slices merged into the whole run's figures, two report slices into its page"
