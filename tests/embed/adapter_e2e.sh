#!/usr/bin/env bash
# A host adapter of examples/ on a real X server (Xvfb).
#   adapter_e2e.sh PROGRAM TITLE SHOT_DIR
# Waits for the window titled TITLE, types Space (the chart must say it
# froze), P (it saves its surface as a PNG), takes a screenshot of the window
# and checks that the picture the adapter drew, where it says it drew it
# ("drawn X Y W H" on its output), is the saved surface pixel for pixel; then
# Space again (the chart must go live) and ends the program.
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

xdotool key space
await_line '^frozen 1$'
sleep 0.3 # the last live frame reaches the screen
xdotool key p
await_line '^saved '
sleep 0.3
import -window "$window" "$shots/window.png"

read -r _ x y w h < <(grep '^drawn ' "$shots/out.log" | tail -n 1)
[ -n "${h:-}" ] || fail "the program never said where it drew"
size=$(identify -format '%wx%h' "$shots/chart.png")
[ "$size" = "${w}x${h}" ] || fail "the saved surface is $size, the adapter drew ${w}x${h}"
convert "$shots/window.png" -crop "${w}x${h}+${x}+${y}" +repage "$shots/drawn.png"
differ=$(compare -metric AE "$shots/drawn.png" "$shots/chart.png" null: 2>&1 || true)
[ "$differ" = "0" ] || fail "$differ pixels of the window differ from the chart's surface at ${x},${y}"

xdotool key space
await_line '^frozen 0$'
kill "$app"
wait "$app" 2>/dev/null || true
app=""
echo "PASS: $title drew the chart at ${x},${y} (${w}x${h}) and Space reached it"
