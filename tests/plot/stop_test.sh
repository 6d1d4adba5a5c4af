#!/usr/bin/env bash
# quendrel-plot ends at once when asked to, whatever its input is doing, and a
# signal never leaves a cut picture behind (on the headless backend).
#   stop_test.sh PROGRAM PTY_FEEDER [flood]
# 1. SIGTERM and SIGINT end the window within 100 ms (plus the time a loaded
#    machine needs to run `kill` and `wait`) with each input: a pipe that has
#    gone quiet after a line, a FIFO with no writer, a terminal that says
#    nothing; with `flood`, only a flood of lines at one step each instead.
# 2. SIGTERM during a large --png leaves the old picture or a whole new one,
#    never a cut one, and no other file.
set -euo pipefail
# Job control: a background job of a script otherwise starts with SIGINT ignored.
set -m
program=$(realpath "$1")
feeder=$(realpath "$2")
only_flood=${3:-}
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export QUENDREL_BACKEND=headless

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

now_ms() { date +%s%3N; }

# Starts the program with the arguments given, its standard input from
# `input` (a path), lets it settle, signals it and times its end.
stop_within() { # signal limit_ms what input arguments...
    local signal=$1 limit=$2 what=$3 input=$4
    shift 4
    "$program" "$@" <"$input" &
    local pid=$!
    pids+=("$pid")
    sleep 1
    kill -0 "$pid" 2>/dev/null || fail "$what: the program ended before the signal"
    local start
    start=$(now_ms)
    kill "-$signal" "$pid"
    local status=0
    for _ in $(seq 400); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.005
    done
    local took=$(($(now_ms) - start))
    kill -0 "$pid" 2>/dev/null && fail "$what: still running ${took} ms after SIG$signal"
    wait "$pid" || status=$?
    [ "$took" -le "$limit" ] || fail "$what: SIG$signal took ${took} ms"
    echo "$what, SIG$signal: ended in ${took} ms, status $status"
}

mkfifo "$work/fifo"
coproc TERMINAL { exec "$feeder" 600; }
pids+=("$TERMINAL_PID")
read -r terminal <&"${TERMINAL[0]}"
# Each measured end is of one process that polls: 100 ms for it, and as much
# again for the shell's own steps on a machine with eight builds running.
limit=200
for signal in TERM INT; do
    if [ -n "$only_flood" ]; then
        stop_within "$signal" "$limit" "a flood, one step a line (--interval)" <(yes 1.5) \
            --interval 0.001
        stop_within "$signal" "$limit" "a flood, one step a line (--step-rate line)" <(yes 1.5) \
            --step-rate line
        continue
    fi
    stop_within "$signal" "$limit" "a quiet pipe" <(echo 1; sleep 20)
    stop_within "$signal" "$limit" "a FIFO with no writer" /dev/null "$work/fifo"
    stop_within "$signal" "$limit" "a quiet terminal" /dev/null "$terminal"
done
[ -z "$only_flood" ] || { echo "PASS"; exit 0; }

# --- 2. a signal during --png ------------------------------------------------------------
seq 1 200000 | awk '{ print $1 % 977, $1 % 313 }' >"$work/lines"
cd "$work"
# The signals fall over the whole run, most of them late, where the picture
# is written.
start=$(now_ms)
"$program" --size 3800x3800 --exit-at-end --png whole.png lines 2>/dev/null
run_ms=$(($(now_ms) - start))
rm whole.png
printf 'old' >picture.png
for percent in 30 55 70 80 85 90 95; do
    delay=$(awk -v ms="$run_ms" -v p="$percent" 'BEGIN { printf "%.3f", ms * p / 100000 }')
    "$program" --size 3800x3800 --exit-at-end --png picture.png lines 2>/dev/null &
    pid=$!
    pids+=("$pid")
    sleep "$delay"
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" || true
    if [ "$(cat picture.png 2>/dev/null | head -c 3)" != "old" ]; then
        # A new picture: whole, to its last chunk.
        [ "$(tail -c 8 picture.png | head -c 4)" = "IEND" ] ||
            fail "SIGTERM after ${delay} s left a cut picture of $(stat -c %s picture.png) bytes"
        identify picture.png >/dev/null 2>&1 || fail "SIGTERM after ${delay} s: not a PNG"
        echo "SIGTERM after ${delay} s: a whole new picture"
    else
        echo "SIGTERM after ${delay} s: the old file"
    fi
    others=$(ls | grep -v -x -e lines -e picture.png -e fifo || true)
    [ -z "$others" ] || fail "SIGTERM after ${delay} s left: $others"
done
echo "PASS"
