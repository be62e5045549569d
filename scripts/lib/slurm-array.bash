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

# Sets _slurm_listing to the tasks of our jobs that Slurm still knows, ended ones too, one
# "JOB TASK STATE" a line (TASK is N/A for a job that is no array); fails when the controller
# does not answer. Jobs it has forgotten are dropped from our list.
_slurm_list() {
  _slurm_listing=
  [ ${#_slurm_jobs[@]} -gt 0 ] || return 0
  local ids
  ids=$(IFS=,; echo "${_slurm_jobs[*]}")
  if ! _slurm_listing=$(squeue -h -r -t all --jobs="$ids" -o '%F %K %T' 2>"$_slurm_dir/logs/squeue.err"); then
    # Asked for one job that it has forgotten, squeue says so and fails.
    grep -q 'Invalid job id' "$_slurm_dir/logs/squeue.err" || return 1
    _slurm_listing=
  fi
  local job kept=()
  for job in "${_slurm_jobs[@]}"; do grep -q "^$job " <<<"$_slurm_listing" && kept+=("$job"); done
  _slurm_jobs=("${kept[@]}")
}

# Whether a state is that of a job or task that has not ended.
_slurm_active() {
  case $1 in
    PENDING|CONFIGURING|RUNNING|COMPLETING|SUSPENDED|REQUEUED|REQUEUE_FED|REQUEUE_HOLD|RESIZING|SIGNALING|STAGE_OUT|RESV_DEL_HOLD) return 0 ;;
    *) return 1 ;;
  esac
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

# Submits the final job after the jobs that still hold tasks that have not ended: afterok,
# or afterany for those that lost a task (its resubmission is afterok; the final script
# checks its inputs).
_slurm_submit_final() {
  local dependency=() ok=() any=() job task state
  local -A waiting=()
  _slurm_list || return 1
  while read -r job task state; do
    [ -n "$job" ] && _slurm_active "$state" && waiting[$job]=1
  done <<<"$_slurm_listing"
  for job in "${!waiting[@]}"; do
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

  local listed failures=0 done status=0 state silent=0
  while :; do
    if ! _slurm_list; then
      silent=$((silent + 1))
      [ $silent != 10 ] || echo "$_slurm_name: squeue does not answer ($(cat "$_slurm_dir/logs/squeue.err")); waiting" >&2
      sleep 1
      continue
    fi
    silent=0
    listed=$_slurm_listing
    local again=()
    for k in "${!submitted[@]}"; do
      state=$(sed -n "s/^${submitted[$k]} $k //p" <<<"$listed")
      _slurm_active "$state" && continue
      # Ended: done when it completed or left its marker (the cluster may have forgotten it).
      if [ "$state" = COMPLETED ] || [ -e "$_slurm_dir/done/$k" ]; then unset "submitted[$k]"; continue; fi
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
    if [ ${#submitted[@]} -eq 0 ]; then
      [ -n "$final" ] && _slurm_active "$(sed -n "s/^$final N\/A //p" <<<"$listed")" || break
    fi
    sleep 0.5
  done
  _slurm_progress_end
  if [ $status = 0 ] && [ -n "$final" ] && [ "$(sed -n "s/^$final N\/A //p" <<<"$listed")" != COMPLETED ] &&
    [ ! -e "$_slurm_dir/done/final" ]; then
    echo "$_slurm_name: the final job failed; its log: $_slurm_dir/logs/final-$final.log" >&2
    tail -5 "$_slurm_dir/logs/final-$final.log" 2>/dev/null | sed 's/^/  /' >&2
    status=1
  fi
  [ $status = 0 ] || _slurm_cancel_all
  trap - INT TERM
  return $status
}
