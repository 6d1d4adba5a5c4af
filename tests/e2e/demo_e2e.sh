#!/usr/bin/env bash
# End to end: the real demonstration program on a real X server (Xvfb).
#   demo_e2e.sh PROGRAM SHOT_DIR
# Clicks "&Run/Stop", checks from screenshots that white trace pixels appear in
# the chart and move left, opens the About box from the window menu with
# Alt+Space, closes it with Escape, opens it again with keys sent to the window
# (xdotool key --window) and checks that nothing else opens, closes the program
# with Escape and checks that it ends with status 0 within a second.
# Screenshots are left in SHOT_DIR.
# Exits 3 when the program's window never appeared, 1 on any other failure.
#
# QUENDREL_E2E_RUNNER runs the program under a tool (valgrind, say), and
# QUENDREL_E2E_SLOWDOWN stretches every wait by a whole factor to match.
set -euo pipefail
program=$(realpath "$1")
shots=$2
mkdir -p "$shots"
read -r -a runner <<<"${QUENDREL_E2E_RUNNER:-}"
slowdown=${QUENDREL_E2E_SLOWDOWN:-1}
pause() { sleep "$(awk -v s="$1" -v k="$slowdown" 'BEGIN { print s * k }')"; }

for tool in Xvfb xdotool import convert xdpyinfo; do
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
    exit 1
}

find_window() { # title
    xvfb_find_window "^$1\$" "$app" $((100 * slowdown))
}

# Screenshot of the whole screen, and the white pixels within a screen rectangle.
shot() { import -window root "$shots/$1.png"; }
white_columns() { # file x y w h -> the x of every white pixel, one per line
    convert "$shots/$1.png" -crop "$4x$5+$2+$3" +repage txt:- |
        awk -F'[,: ]+' '/#FFFFFF/ {print $1}'
}

"${runner[@]}" "$program" >"$shots/program.log" 2>&1 &
app=$!
if ! main=$(find_window "Quendrel"); then
    echo "FAIL: the main window did not appear; windows on $DISPLAY:" >&2
    xdotool search --name . getwindowname %@ 2>/dev/null | head -n 20 >&2 || true
    if kill -0 "$app" 2>/dev/null; then
        echo "the program is still running; it printed:" >&2
    else
        ended=0
        wait "$app" || ended=$?
        app=""
        echo "the program ended with status $ended; it printed:" >&2
    fi
    tail -n 20 "$shots/program.log" >&2
    exit 3
fi
eval "$(xdotool getwindowgeometry --shell "$main")"
main_x=$X
main_y=$Y
echo "main window $main at $main_x,$main_y, $WIDTH x $HEIGHT"

# Where things are inside the window (frame included), from the dialog's
# template in dialog units and the platform's frame: see docs/platform-dialogs.md.
source "$(dirname "$0")/demo_layout.sh"

pause 0.5
shot stopped
[ -z "$(white_columns stopped $((main_x + chart_x)) $((main_y + chart_y)) $chart_w $chart_h)" ] ||
    fail "white pixels in the chart before Run/Stop"

xdotool mousemove $((main_x + run_x)) $((main_y + run_y)) click 1
# The feed runs on the clock, not on the program's speed: these waits are not stretched.
sleep 1.5
shot running-1
sleep 1.0
shot running-2
# The picture of the main window the README shows.
convert "$shots/running-2.png" -crop "${WIDTH}x${HEIGHT}+${main_x}+${main_y}" +repage \
    "$shots/main-window.png"
first=$(white_columns running-1 $((main_x + chart_x)) $((main_y + chart_y)) $chart_w $chart_h | sort -n | head -n 1)
second=$(white_columns running-2 $((main_x + chart_x)) $((main_y + chart_y)) $chart_w $chart_h | sort -n | head -n 1)
[ -n "$first" ] || fail "no white trace pixels after Run/Stop"
[ -n "$second" ] && [ "$second" -lt "$first" ] ||
    fail "the trace did not move left (leftmost white column $first, then ${second:-none})"
echo "trace: leftmost white column $first, one second later $second"

xdotool key alt+space
pause 0.3
shot window-menu
xdotool key a
about=$(find_window "About Quendrel") || fail "the About box did not open"
pause 0.3
shot about
xdotool key Escape
for _ in $(seq $((40 * slowdown))); do
    xdotool search --onlyvisible --name '^About Quendrel$' >/dev/null 2>&1 || break
    sleep 0.05
done
! xdotool search --onlyvisible --name '^About Quendrel$' >/dev/null 2>&1 || fail "Escape did not close the About box"

# The same keys sent to the window, as automation tools send them: the About
# box opens, and no menu nobody asked for (a key held on the desktop would
# repeat into it after the desktop's repeat delay).
xdotool key --window "$main" alt+space
pause 0.3
xdotool key --window "$main" Up
pause 0.3
xdotool key --window "$main" Return
about=$(find_window "About Quendrel") || fail "keys sent to the window did not open the About box"
pause 1.0
shot about-by-sent-keys
shown=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l)
[ "$shown" -eq 2 ] || fail "keys sent to the window left $shown windows shown, not the main window and the About box"
xdotool key Escape
for _ in $(seq $((40 * slowdown))); do
    xdotool search --onlyvisible --name '^About Quendrel$' >/dev/null 2>&1 || break
    sleep 0.05
done
! xdotool search --onlyvisible --name '^About Quendrel$' >/dev/null 2>&1 || fail "Escape did not close the About box"

xdotool key Escape
start=$(date +%s%N)
status=0
for _ in $(seq $((100 * slowdown))); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.01
done
kill -0 "$app" 2>/dev/null && fail "the program did not end within $slowdown s of Escape"
wait "$app" || status=$?
app=""
elapsed=$((($(date +%s%N) - start) / 1000000))
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "closed with Escape: status 0 after ${elapsed} ms"
echo "1 passed, 0 failed"
