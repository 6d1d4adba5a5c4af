#!/usr/bin/env bash
# End to end: quendrel-plot on a real X server (Xvfb), driven by xdotool.
#   plot_e2e.sh PROGRAM SHOT_DIR REPLAY
# REPLAY is plot_replay: the same window on the headless backend, which the
# screen's pictures of the chart are compared with.
# 1. `seq` piped in, a line a tenth of a second: the window shows its trace, and the end of the pipe is
#    marked in the caption; the window menu opens the About box; the
#    caption's maximise box maximises and restores; maximised again and the
#    caption clicked, the first Escape ends it with status 0. The mouse:
#    hovering the plot shows the readout of the known samples under it
#    (seq's values, one step at zoom 1, a bin's minimum and maximum zoomed
#    out) and leaving hides it, the wheel zooms (the time labels change), a
#    drag pauses, pans and draws the pause mark; each picture of the chart
#    equals the replay's of the same input and actions.
# 2. A two-column sine piped in from a loop: both traces in their colours and
#    the legend's marks in the same colours; Space pauses (two pictures of the
#    chart a second apart are equal while the input keeps coming) and resumes
#    (the picture moves again); the pause mark shows on the plot while
#    paused; Ctrl+S, while paused, writes a PNG whose traces are the chart's
#    on the screen; the end of the pipe marks the caption;
#    Escape ends it with status 0.
# Screenshots are left in SHOT_DIR. Exits 77 when a tool is missing, 3 when
# the window never appeared, 1 on any other failure.
set -euo pipefail
program=$(realpath "$1")
shots=$(realpath -m "$2")
replay=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$shots"
mkdir -p "$shots"
cd "$shots"

for tool in Xvfb xdotool xprop import convert compare xdpyinfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed (packages xvfb, xdotool, imagemagick, x11-utils)"
        exit 77
    fi
done

source "$here/../../scripts/xvfb.sh"
app=""
feeder=""
cleanup() {
    [ -n "$feeder" ] && kill "$feeder" 2>/dev/null || true
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    xvfb_stop
}
trap cleanup EXIT
xvfb_start "$shots/display" "$shots/xvfb.log"
export QUENDREL_SCALE=1

fail() {
    echo "FAIL: $*" >&2
    [ -n "$app" ] && { echo "the program printed:" >&2; tail -n 20 "$shots/program.log" >&2; }
    exit 1
}

# The program's window; its id.
find_window() {
    xvfb_find_window "quendrel-plot" "$app"
}

# The caption as the program set it: _NET_WM_NAME, in UTF-8, and WM_NAME for
# window managers that know only Latin-1 (what it lacks, such as the dash,
# becomes "?").
title_property() { # window property
    LC_ALL=C.UTF-8 xprop -id "$1" "$2" 2>/dev/null | sed "s/^$2([A-Z0-9_]*) = \"\(.*\)\"\$/\1/" || true
}
caption() { title_property "$1" _NET_WM_NAME; }
legacy_caption() { title_property "$1" WM_NAME; }
same_legacy_caption() { # window
    local utf8 latin1
    utf8=$(caption "$1")
    latin1=$(legacy_caption "$1")
    [ "$latin1" = "${utf8//—/?}" ] || fail "WM_NAME is '$latin1' where _NET_WM_NAME is '$utf8'"
}

wait_caption() { # window pattern -> waits until the caption matches
    for _ in $(seq 100); do
        caption "$1" | grep -q -- "$2" && return 0
        sleep 0.05
    done
    fail "the caption never matched '$2'; it is '$(caption "$1")'"
}

shot() { import -window root "$1.png"; }

# The rectangle of the chart's client area on the screen, WxH+X+Y: the
# bounding box of the chart's navy background.
chart_area() {
    convert "$1.png" -fill white +opaque "#000040" -fill black -opaque "#000040" -negate -trim \
        -format "%wx%h%O" info:
}

# Pixels of a colour within an area of a screenshot.
count_colour() { # shot area colour
    convert "$1.png" -crop "$2" +repage -fill black +opaque "$3" -fill white -opaque "$3" \
        -format "%[fx:int(mean*w*h+0.5)]" info:
}

# Only the two traces' pixels of a cropped chart, everything else black: what
# a pause must keep still. (The legend's newest values, the time labels and
# the pause mark's span go on following the newest step while paused.) The
# plot's top-left corner is left out: the pause mark covers the traces there
# on the screen only, and its width follows its text. So is the legend's line:
# its swatches move as the values beside them change width.
traces_only() { # in out
    convert "$1" \( +clone -fill black +opaque "$first_colour" \) \
        \( -clone 0 -fill black +opaque "$second_colour" \) -delete 0 -compose lighten \
        -composite -fill black -draw "rectangle 0,0 $((w / 2)),60" \
        -draw "rectangle 0,0 $w,20" "$2"
}

quit_with_escape() {
    xdotool key Escape
    local status=0
    for _ in $(seq 100); do
        kill -0 "$app" 2>/dev/null || break
        sleep 0.01
    done
    kill -0 "$app" 2>/dev/null && fail "the program did not end within a second of Escape"
    wait "$app" || status=$?
    app=""
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# Trace colours ORed over the navy background: yellow, then green.
first_colour="#FFFF40"
second_colour="#00FFC0"

# --- 1. seq --------------------------------------------------------------------------
seq 1 1000 | "$program" --interval 0.1 >"$shots/program.log" 2>&1 &
app=$!
window=$(find_window) || fail "no window appeared"
wait_caption "$window" "quendrel-plot — 1 trace, 1,000 lines (ended)$"
same_legacy_caption "$window"
sleep 0.3
shot seq
area=$(chart_area seq)
pixels=$(count_colour seq "$area" "$first_colour")
[ "$pixels" -gt 100 ] || fail "seq: only $pixels trace pixels in $area"
echo "seq: chart at $area, $pixels trace pixels, caption '$(caption "$window")'"
# The mouse, on a picture that no longer moves, against the same window
# replayed on the headless backend (plot_replay) with the same input and the
# same actions: each screenshot of the chart must equal the replay's pixel for
# pixel, so the cursor box shows what HitTest reads, and the readings are
# those of the known samples (seq's step s holds s + 1).
read -r w h x y <<<"$(sed 's/[x+]/ /g' <<<"$area")"
centre_x=$((w / 2))
centre_y=$((h / 2))
read -r screen_w screen_h <<<"$(xdpyinfo | awk '/dimensions:/ { sub("x", " ", $2); print $2 }')"
seq 1 1000 >seq.txt
replay_options=(--interval 0.1)
# Where the columns of two known steps lie (the same layout as on the screen).
"$replay" column 20 -- "${replay_options[@]}" <seq.txt >columns.txt ||
    fail "the replay failed: $(cat columns.txt)"
[ "$(sed -n 1p columns.txt)" = "client $w $h" ] ||
    fail "the replay's chart is $(sed -n 1p columns.txt), the screen's ${w}x$h"
read -r _ _ near_x near_y <<<"$(grep '^column 20 ' columns.txt)"
[ -n "$near_y" ] || fail "the replay found no column for step 20 back: $(cat columns.txt)"
at() { xdotool mousemove $((x + $1)) $((y + $2)); } # client x, y of the chart
away() { xdotool mousemove $((screen_w - 1)) $((screen_h - 1)); sleep 0.3; }
differ_in() { # shot shot area -> pixels that differ
    convert "$1.png" -crop "$3" +repage "$1-crop.png"
    convert "$2.png" -crop "$3" +repage "$2-crop.png"
    compare -metric AE "$1-crop.png" "$2-crop.png" null: 2>&1 || true
}
at "$near_x" "$near_y"
sleep 0.3
shot hover
away
shot left
at "$centre_x" "$centre_y"
xdotool click 5
away
shot wheel
at "$centre_x" "$centre_y"
sleep 0.3
shot hover-zoomed
xdotool mousedown 1
at $((centre_x + 100)) "$centre_y"
xdotool mouseup 1
wait_caption "$window" "(paused)"
away
shot dragged
"$replay" shot replay-seq.png hover "$near_x" "$near_y" shot replay-hover.png leave shot replay-left.png \
    wheel "$centre_x" "$centre_y" -1 leave shot replay-wheel.png \
    hover "$centre_x" "$centre_y" shot replay-hover-zoomed.png \
    drag "$centre_x" "$centre_y" $((centre_x + 100)) "$centre_y" leave shot replay-dragged.png \
    -- "${replay_options[@]}" <seq.txt >readings.txt || fail "the replay failed: $(cat readings.txt)"
for name in seq hover left wheel hover-zoomed dragged; do
    convert "$name.png" -crop "$area" +repage "$name-chart.png"
    differ=$(compare -metric AE "$name-chart.png" "replay-$name.png" "$name-diff.png" 2>&1 || true)
    [ "$differ" = "0" ] || fail "$name: the chart on the screen differs from the replay in $differ pixels (see $shots/$name-diff.png)"
done
# What the two hovers read: one step at zoom 1, the envelope of a bin at zoom 2.
readings=$(grep -E '^(hit|single|range|gap|miss)' readings.txt | tr '\n' ' ')
read -r _ first last kind value _ zoomed_first zoomed_last zoomed_kind low high _ <<<"$readings"
[ "$first" = 979 ] && [ "$last" = 979 ] && [ "$kind" = single ] && [ "$value" = 980 ] ||
    fail "hover at step 20 back read '$readings'"
[ "$zoomed_kind" = range ] && [ $((zoomed_last - zoomed_first)) = 1 ] &&
    [ "$low" = $((zoomed_first + 1)) ] && [ "$high" = $((zoomed_last + 1)) ] ||
    fail "hover zoomed out read '$readings'"
# And what each picture shows, beyond being the replay's.
hovered=$(differ_in seq hover "$area")
[ "$hovered" -gt 50 ] || fail "hover: the readout changed only $hovered pixels"
left=$(differ_in seq left "$area")
[ "$left" = "0" ] || fail "leaving: $left pixels still differ from before the hover"
labels="${w}x16+$x+$((y + h - 16))"
zoomed=$(differ_in seq wheel "$labels")
[ "$zoomed" -gt 0 ] || fail "wheel: the time labels under the plot did not change"
traces=$(differ_in wheel dragged "${w}x$((h - 80))+$x+$((y + 60))")
[ "$traces" -gt 100 ] || fail "drag: the traces did not move ($traces pixels changed)"
corner="$((w / 2))x60+$x+$y"
marked=$(count_colour dragged "$corner" "#C0C0FF")
unmarked=$(count_colour wheel "$corner" "#C0C0FF")
[ "$marked" -gt $((unmarked + 50)) ] ||
    fail "drag: $marked scale pixels in the plot's corner paused, $unmarked before"
echo "mouse: hover at step 979 read $value and zoomed out $low..$high (steps $zoomed_first..$zoomed_last); the wheel changed the labels; a drag paused and panned; every picture equals the replay's"
# The window menu's About item, and Escape closes the box again.
xdotool key alt+space
sleep 0.3
shot window-menu
xdotool key a
about=""
for _ in $(seq 100); do
    about=$(xdotool search --onlyvisible --name "^About quendrel-plot$" 2>/dev/null | head -n 1 || true)
    [ -n "$about" ] && break
    sleep 0.05
done
[ -n "$about" ] || fail "the window menu's About item opened no About box"
shot about
xdotool key Escape
for _ in $(seq 40); do
    xdotool search --onlyvisible --name "^About quendrel-plot$" >/dev/null 2>&1 || break
    sleep 0.05
done
! xdotool search --onlyvisible --name "^About quendrel-plot$" >/dev/null 2>&1 ||
    fail "Escape did not close the About box"
echo "About box: opened from the window menu, closed with Escape"
# The caption's maximise box, left of the close box, maximises the window; the
# restore box it becomes brings it back.
geometry() { xdotool getwindowgeometry --shell "$1" | awk -F= '/^(X|Y|WIDTH|HEIGHT)=/ { printf "%s ", $2 }'; }
click_maximise_box() { # window
    local x y width
    eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH)=' | tr 'A-Z' 'a-z')"
    xdotool mousemove $((x + width - 32)) $((y + 13)) click 1
}
wait_geometry() { # window geometry
    for _ in $(seq 40); do
        [ "$(geometry "$1")" = "$2" ] && return 0
        sleep 0.05
    done
    fail "the window is at '$(geometry "$1")', not '$2'"
}
before=$(geometry "$window")
click_maximise_box "$window"
wait_geometry "$window" "0 0 $(xdpyinfo | awk '/dimensions:/ { sub("x", " ", $2); print $2 }') "
click_maximise_box "$window"
wait_geometry "$window" "$before"
echo "maximise box: maximised and restored"
# Maximised again, a click on the caption, and the first Escape ends it.
click_maximise_box "$window"
wait_geometry "$window" "0 0 $(xdpyinfo | awk '/dimensions:/ { sub("x", " ", $2); print $2 }') "
eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y|WIDTH)=' | tr 'A-Z' 'a-z')"
xdotool mousemove $((x + width / 3)) $((y + 13)) click 1
sleep 0.2
quit_with_escape

# --- 2. a two-column sine ---------------------------------------------------------------
mkfifo sine
( i=0; while :; do
      awk -v i="$i" 'BEGIN { for (k = 0; k < 10; k++) printf "%.4f %.4f\n", sin((i + k) / 20), 2 * cos((i + k) / 31) }'
      i=$((i + 10)); sleep 0.05
  done ) >sine &
feeder=$!
"$program" <sine >"$shots/program.log" 2>&1 &
app=$!
window=$(find_window) || fail "no window appeared"
wait_caption "$window" "2 traces"
sleep 2.5
shot live
area=$(chart_area live)
first=$(count_colour live "$area" "$first_colour")
second=$(count_colour live "$area" "$second_colour")
[ "$first" -gt 200 ] && [ "$second" -gt 200 ] ||
    fail "two traces: $first pixels of $first_colour and $second of $second_colour in $area"
# The legend sits in the top margin, right-aligned: its marks in both colours.
read -r w h x y <<<"$(sed 's/[x+]/ /g' <<<"$area")"
legend="$((w / 3))x14+$((x + w - w / 3))+$y"
legend_first=$(count_colour live "$legend" "$first_colour")
legend_second=$(count_colour live "$legend" "$second_colour")
[ "$legend_first" -gt 3 ] && [ "$legend_second" -gt 3 ] ||
    fail "legend: $legend_first and $legend_second pixels of the trace colours in $legend"
echo "live: chart at $area, traces $first and $second pixels, legend $legend_first and $legend_second"

xdotool key space
wait_caption "$window" "(paused)"
sleep 0.3
shot paused-1
sleep 1
shot paused-2
convert paused-1.png -crop "$area" +repage paused-1-chart.png
convert paused-2.png -crop "$area" +repage paused-2-chart.png
traces_only paused-1-chart.png paused-1-traces.png
traces_only paused-2-chart.png paused-2-traces.png
differ=$(compare -metric AE paused-1-traces.png paused-2-traces.png null: 2>&1 || true)
[ "$differ" = "0" ] || fail "paused: the traces changed by $differ pixels in a second"
lines_paused=$(caption "$window")
echo "paused: the traces stay still; caption '$lines_paused'"

xdotool key ctrl+s
saved=""
for _ in $(seq 100); do
    saved=$(ls quendrel-plot-*.png 2>/dev/null | head -n 1 || true)
    [ -n "$saved" ] && break
    sleep 0.05
done
[ -n "$saved" ] || fail "Ctrl+S wrote no PNG"
sleep 0.2
grep -q "saved ./$saved" program.log || fail "Ctrl+S did not say where it saved: $(cat program.log)"
traces_only "$saved" saved-traces.png
differ=$(compare -metric AE saved-traces.png paused-2-traces.png null: 2>&1 || true)
[ "$differ" = "0" ] || fail "the saved PNG's traces differ from the screen's in $differ pixels"
caption "$window" | grep -q "saved ./$saved" || fail "the caption does not show the saved path"
same_legacy_caption "$window"
echo "Ctrl+S: $saved equals the chart on the screen"

xdotool key space
sleep 1
shot resumed
convert resumed.png -crop "$area" +repage resumed-chart.png
differ=$(compare -metric AE resumed-chart.png paused-2-chart.png null: 2>&1 || true)
[ "$differ" != "0" ] || fail "resumed: the chart did not move"
echo "resumed: $differ pixels changed"
# The pause mark: scale-coloured text in the plot's top-left corner while
# paused, gone once live again.
corner="$((w / 2))x60+0+0"
marked=$(count_colour paused-2-chart "$corner" "#C0C0FF")
unmarked=$(count_colour resumed-chart "$corner" "#C0C0FF")
[ "$marked" -gt $((unmarked + 50)) ] ||
    fail "pause mark: $marked scale pixels in the corner paused, $unmarked live"
echo "pause mark: $marked scale pixels in the plot's corner paused, $unmarked live"

kill "$feeder"
wait "$feeder" 2>/dev/null || true
feeder=""
wait_caption "$window" "(ended)"
echo "end of input: caption '$(caption "$window")'"
shot ended
quit_with_escape
echo "PASS"
