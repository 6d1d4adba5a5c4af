#!/usr/bin/env bash
# A host adapter of examples/ on a real X server (Xvfb).
#   adapter_e2e.sh PROGRAM TITLE SHOT_DIR
# Waits for the window titled TITLE, types Space (the chart must say it
# froze), P (it saves its surface as a PNG), takes a screenshot of the window
# and checks that the picture the adapter drew, where it says it drew it
# ("drawn X Y W H" on its output), is the saved surface pixel for pixel; then
# Space again (the chart must go live). Once more after the window is sized
# anew, then ends the program.
# Exits 77 when a tool is missing, 1 on any failure. Leaves its files in SHOT_DIR.
set -euo pipefail
program=$(realpath "$1")
title=$2
shots=$3
mkdir -p "$shots"

for tool in Xvfb xdotool import convert compare xdpyinfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (packages xvfb, xdotool, imagemagick, x11-utils)"
        exit 77
    fi
done

source "$(dirname "$0")/../../scripts/xvfb.sh"
app=""
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    xvfb_stop
}
trap cleanup EXIT
xvfb_start "$shots/display" "$shots/xvfb.log"

fail() {
    echo "FAIL: $*" >&2
    echo "--- program output:" >&2
    cat "$shots/out.log" >&2 || true
    exit 1
}

# Waits up to 10 s for a line matching PATTERN in the program's output.
await_line() {
    for _ in $(seq 200); do
        grep -q -- "$1" "$shots/out.log" 2>/dev/null && return 0
        kill -0 "$app" 2>/dev/null || fail "the program ended while waiting for '$1'"
        sleep 0.05
    done
    fail "no '$1' on the program's output"
}

rm -f "$shots/chart.png" "$shots/out.log"
"$program" --png "$shots/chart.png" >"$shots/out.log" 2>"$shots/err.log" &
app=$!
window=$(xvfb_find_window "^$title\$" "$app") || fail "no window titled '$title'"
# Without a window manager the keyboard goes where it is put.
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
# The pointer over the middle of the window, where every adapter draws the
# chart (Dear ImGui forwards input only there).
xdotool mousemove --window "$window" 320 150
sleep 0.5 # a few steps of the chart

# Waits up to 10 s for the COUNT-th line matching PATTERN.
await_count() { # pattern count
    for _ in $(seq 200); do
        [ "$(grep -c -- "$1" "$shots/out.log" 2>/dev/null || true)" -ge "$2" ] && return 0
        kill -0 "$app" 2>/dev/null || fail "the program ended while waiting for '$1'"
        sleep 0.05
    done
    fail "no '$1' on the program's output (wanted $2)"
}

# Pauses the chart, saves it and compares it with the window's pixels where
# the adapter last said it drew; then lets it run again. ROUND counts from 1.
check_picture() { # round
    local round=$1
    xdotool key space
    await_count '^frozen 1$' "$round"
    sleep 0.3 # the last live frame reaches the screen
    xdotool key p
    await_count '^saved ' "$round"
    sleep 0.3
    import -window "$window" "$shots/window-$round.png"
    read -r _ x y w h < <(grep '^drawn ' "$shots/out.log" | tail -n 1)
    [ -n "${h:-}" ] || fail "the program never said where it drew"
    size=$(identify -format '%wx%h' "$shots/chart.png")
    [ "$size" = "${w}x${h}" ] || fail "round $round: the saved surface is $size, the adapter drew ${w}x${h}"
    convert "$shots/window-$round.png" -crop "${w}x${h}+${x}+${y}" +repage "$shots/drawn-$round.png"
    differ=$(compare -metric AE "$shots/drawn-$round.png" "$shots/chart.png" null: 2>&1 || true)
    [ "$differ" = "0" ] ||
        fail "round $round: $differ pixels of the window differ from the chart's surface at ${x},${y}"
    cp "$shots/chart.png" "$shots/chart-$round.png"
    xdotool key space
    await_count '^frozen 0$' "$round"
}

check_picture 1
# A new size: the surface, and the chart in it, follow the host's widget.
xdotool windowsize "$window" 520 240
sleep 0.5
check_picture 2
kill "$app"
wait "$app" 2>/dev/null || true
app=""
echo "PASS: $title drew the chart where it said, at two sizes, and Space reached it"
