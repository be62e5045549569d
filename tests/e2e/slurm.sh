#!/usr/bin/env bash
# A real Slurm on this machine (scripts/slurm-local, two CPUs) runs what a designer runs on a
# cluster, through the same commands: the difficulty report of every level in eight slices
# (scripts/cluster-sim), with one task killed on purpose and resubmitted, must give the table of
# the same run on one machine and a page that renders in headless Chromium; a rerun on the same
# folder plays only a slice that went missing; a task that fails twice stops the run with its
# log named; three levels made by scripts/make-levels --cluster are byte for byte those of a
# local run. Every daemon is stopped at the end, also when a check fails, and nothing may be
# left listening.
#   tests/e2e/slurm.sh BIN_DIR ARTIFACTS_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "$1" && pwd)
mkdir -p "$2"
artifacts=$(cd "$2" && pwd)
work=$(mktemp -d)
# munged enters its socket's folder as another user would.
chmod 755 "$work"
cluster=$work/slurm
cleanup() {
  "$root/scripts/slurm-local" stop "$cluster" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() { echo "slurm e2e: $*" >&2; exit 1; }
started=$SECONDS

eval "$("$root/scripts/slurm-local" start --cpus 2 "$cluster")"
ports=$(sed -n 's/^Slurm\(ctld\|d\)Port=//p' "$SLURM_CONF")
daemons=$(cat "$cluster"/pids/*)

# The simulator as the tasks run it; slice 3 (KILL_SLICE) waits to be killed on its first run,
# or with KILL_ALWAYS kills itself on every run.
cat >"$work/sim" <<EOF
#!/usr/bin/env bash
if [ "\${SLURM_ARRAY_TASK_ID:-}" = "\${KILL_SLICE:-}" ]; then
  [ -z "\${KILL_ALWAYS:-}" ] || kill -KILL \$\$
  if mkdir "$work/killed" 2>/dev/null; then echo \$\$ >"$work/killed/pid"; exec sleep 120; fi
fi
exec "$bin/gemwick-sim" "\$@"
EOF
chmod +x "$work/sim"
export GEMWICK_SIM=$work/sim

play=(--level all --attempts 40 --strategy goal)
run=("${play[@]}" --html cluster-report.html --json figures.json)
"$bin/gemwick-sim" "${play[@]}" --html "$work/local.html" --jobs 2 >"$work/local.txt" 2>/dev/null ||
  fail "the run on one machine failed"
untimed() { awk '{ if ($1 ~ /^[0-9]+$/) $NF = ""; print }' "$1"; }

KILL_SLICE=3 "$root/scripts/cluster-sim" --shards 8 --out "$work/run" -- "${run[@]}" >"$work/cluster.txt" 2>"$work/cluster.log" &
sim_run=$!
for _ in $(seq 600); do [ -s "$work/killed/pid" ] && break; sleep 0.1; done
[ -s "$work/killed/pid" ] || { kill "$sim_run"; cat "$work/cluster.log" >&2; fail "slice 3 never started"; }
kill -KILL "$(cat "$work/killed/pid")"
wait "$sim_run" || { cat "$work/cluster.log" >&2; fail "cluster-sim failed"; }
resubmitted=$(grep 'task 3 failed .* resubmitted by itself' "$work/cluster.log") ||
  { cat "$work/cluster.log" >&2; fail "the killed task was not resubmitted"; }
retry=$(sed -n 's/.* as job \([0-9]*\)_3$/\1/p' <<<"$resubmitted")
echo "slurm e2e: $resubmitted"
echo "slurm e2e: its log: $(head -1 "$work/run/logs/task-3-$retry.log")"
diff <(untimed "$work/local.txt") <(untimed "$work/run/table.txt") >&2 ||
  fail "the cluster's merged table differs from the run on one machine"
cmp -s "$work/run/table.txt" "$work/cluster.txt" || fail "cluster-sim printed another table than table.txt"
[ -s "$work/run/figures.json" ] || fail "no merged JSON in the run's folder"
"$root/tests/e2e/report.sh" "$bin" "$artifacts" "$work/run/cluster-report.html"
cp "$work/run/table.txt" "$artifacts/cluster-table.txt"

# A slice gone missing (its task never ran to its end) is all a rerun plays.
rm "$work/run/done/5" "$work/run/shards/5.json" "$work/run/done/final" "$work/run/table.txt"
"$root/scripts/cluster-sim" --shards 8 --out "$work/run" -- "${run[@]}" >"$work/rerun.txt" 2>"$work/rerun.log" ||
  { cat "$work/rerun.log" >&2; fail "the rerun failed"; }
grep -q '7 of 8 tasks done before; running the other 1' "$work/rerun.log" ||
  { cat "$work/rerun.log" >&2; fail "the rerun did not play only the missing slice"; }
diff <(untimed "$work/cluster.txt") <(untimed "$work/run/table.txt") >&2 || fail "the rerun's table differs from the first one's"
"$root/scripts/cluster-sim" --shards 4 --out "$work/run" -- "${run[@]}" >/dev/null 2>&1 &&
  fail "cluster-sim took another run into a folder that holds one"

# A slice that fails again stops the run, naming the log of its second try.
KILL_SLICE=1 KILL_ALWAYS=1 "$root/scripts/cluster-sim" --shards 2 --out "$work/broken" -- --level 1 --attempts 2 \
  >/dev/null 2>"$work/broken.log" && fail "cluster-sim went on past a slice that failed twice"
log=$(sed -n 's/.*task 1 failed again; its log: //p' "$work/broken.log")
[ -n "$log" ] && [ -e "$log" ] || { cat "$work/broken.log" >&2; fail "the twice-failed slice's log is not named"; }
[ ! -e "$work/broken/table.txt" ] || fail "a run with a failed slice left a table"

# The level generator: three levels on the cluster, as a local run makes them.
GEMWICK_NO_BUILD=1 "$root/scripts/make-levels" --jobs 2 --into "$work/levels-here" 5 13 40 >/dev/null 2>&1
GEMWICK_NO_BUILD=1 "$root/scripts/make-levels" --cluster --into "$work/levels-cluster" 5 13 40 2>"$work/levels.log" ||
  { cat "$work/levels.log" >&2; fail "make-levels --cluster failed"; }
diff -r "$work/levels-here" "$work/levels-cluster" >&2 || fail "the cluster's levels differ from the local run's"

"$root/scripts/slurm-local" stop "$cluster"
for port in $ports; do
  [ -z "$(ss -Hltn "sport = :$port")" ] || fail "port $port still listens after the stop"
done
for pid in $daemons; do
  [ ! -r "/proc/$pid/stat" ] || [ "$(cut -d' ' -f3 "/proc/$pid/stat")" = Z ] || fail "daemon $pid still runs"
done
[ ! -e "$cluster" ] || fail "the cluster's folder is left"
echo "slurm e2e: 8 slices with one resubmitted, a rerun, a twice-failed slice and 3 levels, in $((SECONDS - started)) s"
