# Running work as a Slurm job array and waiting for it; sourced by scripts/cluster-sim and
# scripts/make-levels --cluster. The Slurm commands find the cluster as they always do
# (SLURM_CONF, or the site's configuration).
#
#   slurm_array_run NAME DIR TASKS TASK_SCRIPT [FINAL_SCRIPT]
#       Runs `bash TASK_SCRIPT K` as the tasks K = 0 .. TASKS-1 of a job array, skipping each
#       task whose marker DIR/done/K exists (a task writes it when its script succeeded), then
#       `bash FINAL_SCRIPT` as a job that depends on them (afterok), unless DIR/done/final
#       exists. Prints progress to standard error as NAME: tasks done of total, running,
#       failures. A task that fails (its script failed, it was killed, its node was lost) is
#       resubmitted once by itself; a second failure, or a failed final job, cancels what is
#       left and names the log (DIR/logs/task-K-JOB.log, DIR/logs/final-JOB.log). Returns 0
#       when everything succeeded. Interrupted, it cancels its jobs, so that running it again
#       starts only what is missing.
#   slurm_sbatch_args
#       an array of further sbatch arguments for every job (--partition, --time,
#       --cpus-per-task), set by the caller.

slurm_sbatch_args=()

# Submits one job; prints its id.
_slurm_submit() {
  local id
  id=$(sbatch --parsable "${slurm_sbatch_args[@]}" "$@") || return 1
  echo "${id%%;*}"
}

# The tasks of our jobs that Slurm still lists (pending, running, completing), one
# "JOB TASK" a line; fails when the controller does not answer.
_slurm_listed() {
  [ ${#_slurm_jobs[@]} -gt 0 ] || return 0
  local ids
  ids=$(IFS=,; echo "${_slurm_jobs[*]}")
  squeue -h -r --jobs="$ids" -o '%F %K'
}

_slurm_cancel_all() {
  [ ${#_slurm_jobs[@]} -eq 0 ] || scancel "${_slurm_jobs[@]}" 2>/dev/null || true
}

# Submits the tasks K... of the array as one job; prints its id.
_slurm_submit_tasks() {
  local tasks
  tasks=$(IFS=,; echo "$*")
  _slurm_submit --job-name="$_slurm_name" --array="$tasks" --output="$_slurm_dir/logs/task-%a-%A.log" \
    --wrap="$(printf 'bash %q "$SLURM_ARRAY_TASK_ID" && : >%q/done/"$SLURM_ARRAY_TASK_ID"' "$_slurm_task" "$_slurm_dir")"
}

# Submits the final job after the jobs that still hold tasks: afterok on the array of the
# first submission, afterany on those that lost a task (the final script checks its inputs).
_slurm_submit_final() {
  local dependency=() ok=() any=() job
  for job in $(_slurm_listed | cut -d' ' -f1 | sort -u); do
    if [ -n "${_slurm_lost[$job]:-}" ]; then any+=("$job"); else ok+=("$job"); fi
  done
  [ ${#ok[@]} -eq 0 ] || dependency+=("afterok:$(IFS=:; echo "${ok[*]}")")
  [ ${#any[@]} -eq 0 ] || dependency+=("afterany:$(IFS=:; echo "${any[*]}")")
  local flags=(--job-name="$_slurm_name-final" --output="$_slurm_dir/logs/final-%j.log")
  [ ${#dependency[@]} -eq 0 ] || flags+=(--dependency="$(IFS=,; echo "${dependency[*]}")")
  _slurm_submit "${flags[@]}" \
    --wrap="$(printf 'bash %q && : >%q/done/final' "$_slurm_final" "$_slurm_dir")"
}

_slurm_progress() {
  local line=$1
  [ "$line" = "${_slurm_shown:-}" ] && return 0
  _slurm_shown=$line
  if [ -t 2 ]; then printf '\r\033[K%s' "$line" >&2; else echo "$line" >&2; fi
}

_slurm_progress_end() { [ -t 2 ] && [ -n "${_slurm_shown:-}" ] && echo >&2; _slurm_shown=; return 0; }

slurm_array_run() {
  _slurm_name=$1 _slurm_dir=$2
  local total=$3
  _slurm_task=$4 _slurm_final=${5:-}
  mkdir -p "$_slurm_dir/done" "$_slurm_dir/logs"
  _slurm_jobs=()
  declare -gA _slurm_lost=()
  local -A submitted=() retried=()
  local missing=() k
  for ((k = 0; k < total; k++)); do [ -e "$_slurm_dir/done/$k" ] || missing+=("$k"); done
  trap '_slurm_progress_end; echo "$_slurm_name: interrupted; cancelling its jobs (run it again to finish what is missing)" >&2; _slurm_cancel_all; exit 130' INT TERM

  if [ ${#missing[@]} -gt 0 ]; then
    [ ${#missing[@]} -eq "$total" ] || echo "$_slurm_name: $((total - ${#missing[@]})) of $total tasks done before; running the other ${#missing[@]}" >&2
    local job
    job=$(_slurm_submit_tasks "${missing[@]}") || { trap - INT TERM; return 1; }
    _slurm_jobs+=("$job")
    for k in "${missing[@]}"; do submitted[$k]=$job; done
    echo "$_slurm_name: submitted job array $job ($(IFS=,; echo "${missing[*]}" | sed 's/\(\([^,]*,\)\{8\}\).*/\1.../'))" >&2
  fi
  local final=
  if [ -n "$_slurm_final" ] && [ ! -e "$_slurm_dir/done/final" ]; then
    final=$(_slurm_submit_final) || { _slurm_cancel_all; trap - INT TERM; return 1; }
    _slurm_jobs+=("$final")
  fi

  local listed failures=0 done status=0
  while :; do
    if ! listed=$(_slurm_listed); then sleep 1; continue; fi
    local again=()
    for k in "${!submitted[@]}"; do
      [ -e "$_slurm_dir/done/$k" ] && { unset "submitted[$k]"; continue; }
      grep -qx "${submitted[$k]} $k" <<<"$listed" && continue
      # Gone from the queue without its marker: failed.
      failures=$((failures + 1))
      local log=$_slurm_dir/logs/task-$k-${submitted[$k]}.log
      if [ -n "${retried[$k]:-}" ]; then
        _slurm_progress_end
        echo "$_slurm_name: task $k failed again; its log: $log" >&2
        tail -5 "$log" 2>/dev/null | sed 's/^/  /' >&2
        status=1
        break 2
      fi
      _slurm_lost[${submitted[$k]}]=1
      retried[$k]=1
      again+=("$k")
    done
    if [ ${#again[@]} -gt 0 ]; then
      local job
      job=$(_slurm_submit_tasks "${again[@]}") || { status=1; break; }
      _slurm_jobs+=("$job")
      _slurm_progress_end
      for k in "${again[@]}"; do
        echo "$_slurm_name: task $k failed ($_slurm_dir/logs/task-$k-${submitted[$k]}.log); resubmitted by itself as job ${job}_$k" >&2
        submitted[$k]=$job
      done
      if [ -n "$final" ]; then
        scancel "$final" 2>/dev/null || true
        final=$(_slurm_submit_final) || { status=1; break; }
        _slurm_jobs+=("$final")
      fi
      continue
    fi
    done=$(find "$_slurm_dir/done" -maxdepth 1 -name '[0-9]*' | wc -l)
    _slurm_progress "$_slurm_name: $done/$total tasks done, ${#submitted[@]} queued or running, $failures failed"
    if [ ${#submitted[@]} -eq 0 ] && { [ -z "$final" ] || ! grep -q "^$final " <<<"$listed"; }; then
      break
    fi
    sleep 0.5
  done
  _slurm_progress_end
  if [ $status = 0 ] && [ -n "$final" ] && [ ! -e "$_slurm_dir/done/final" ]; then
    echo "$_slurm_name: the final job failed; its log: $_slurm_dir/logs/final-$final.log" >&2
    tail -5 "$_slurm_dir/logs/final-$final.log" 2>/dev/null | sed 's/^/  /' >&2
    status=1
  fi
  [ $status = 0 ] || _slurm_cancel_all
  trap - INT TERM
  return $status
}
