#!/usr/bin/env bash
# What a still screen costs: the title (consent given), the map and a level, each left alone in
# a played window under Xvfb, measured as the share of one core the game used over a span of
# seconds once the screen has settled. Given two game programs, both play each screen at the same
# time on one display, so that the figures are taken side by side.
#
#   bench/idle-cpu.sh build/bin/gemwick [OTHER/bin/gemwick] [--settle S] [--span S] [--size WxH]
set -euo pipefail

programs=()
settle=15
span=20
size=1280x720
while [ $# -gt 0 ]; do
    case "$1" in
        --settle) settle=$2; shift 2 ;;
        --span) span=$2; shift 2 ;;
        --size) size=$2; shift 2 ;;
        *) programs+=("$1"); shift ;;
    esac
done
[ ${#programs[@]} -ge 1 ] || { echo "usage: $0 GAME [OTHER_GAME] [--settle S] [--span S] [--size WxH]" >&2; exit 2; }

work=$(mktemp -d /tmp/gemwick-idle.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# The CPU ticks (user + system) a process has used so far.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

run_screen() {
    local screen=$1
    shift
    local -a args=("$@")
    local -a started=()
    local i=0
    for program in "${programs[@]}"; do
        local data="$work/$screen-$i"
        mkdir -p "$data"
        # The consent is given once, in a scripted run, so that every screen stands without it.
        printf '2.5 button Accept\n' >"$work/accept.script"
        XDG_DATA_HOME="$data" SDL_AUDIODRIVER=dummy "$program" --script "$work/accept.script" --frames 240 \
            --size "$size" >/dev/null 2>&1 || true
        XDG_DATA_HOME="$data" SDL_AUDIODRIVER=dummy "$program" --size "$size" "${args[@]}" >"$data/log" 2>&1 &
        started+=($!)
        pids+=($!)
        i=$((i + 1))
    done
    sleep "$settle"
    local -a before=()
    for pid in "${started[@]}"; do before+=("$(ticks "$pid")"); done
    sleep "$span"
    local hz
    hz=$(getconf CLK_TCK)
    i=0
    for pid in "${started[@]}"; do
        local used=$(( $(ticks "$pid") - before[i] ))
        printf '%-6s %-40s %6.2f %% of a core over %s s\n' "$screen" "${programs[i]}" \
            "$(echo "100 * $used / $hz / $span" | bc -l)" "$span"
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        i=$((i + 1))
    done
}

echo "$(date -u +%FT%TZ), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), window $size, settle ${settle} s"
run_screen title
run_screen map --map
run_screen level --level 5 --tutorials off
