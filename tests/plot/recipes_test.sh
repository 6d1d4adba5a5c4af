#!/usr/bin/env bash
# Runs the README's quendrel-plot recipes, each as written with
# `--exit-at-end --png FILE` added and without a display, and checks that
# each draws its trace (trace pixels of the first colour in the picture).
#   recipes_test.sh PROGRAM PTY_FEEDER README WORK_DIR
# The net recipe's `sleep 1` is shortened so the test takes a second, not
# two minutes; the serial recipe's device is a pseudo-terminal.
set -euo pipefail
program=$(realpath "$1")
feeder=$(realpath "$2")
readme=$3
work=$4
rm -rf "$work"
mkdir -p "$work/bin"
cd "$work"

# The recipes call the program by name.
ln -s "$program" bin/quendrel-plot
export PATH="$PWD/bin:$PATH"
export QUENDREL_BACKEND=headless

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The recipe under `<!-- recipe: NAME -->`, its lines joined.
recipe() {
    awk -v name="$1" '
        $0 == "<!-- recipe: " name " -->" { found = 1; next }
        found && /^```/ { if (inside) exit; inside = 1; next }
        found && inside { print }' "$readme"
}

# Pixels of the first trace colour (yellow ORed over the navy background).
trace_pixels() {
    convert "$1" -format %c histogram:info:- | awk '/#FFFF40/ { sum += $1 } END { print sum + 0 }'
}

run() { # name command
    local name=$1 command=$2
    echo "== $name: $command"
    if ! bash -c "$command" >"$name.out" 2>"$name.err"; then
        cat "$name.err" >&2
        fail "$name: the recipe failed"
    fi
    [ -s "$name.png" ] || fail "$name: no picture"
    local pixels
    pixels=$(trace_pixels "$name.png")
    [ "$pixels" -gt 20 ] || fail "$name: only $pixels trace pixels in $name.png"
    echo "$name: $pixels trace pixels"
}

with_png() { # command name -> the command with the flags added to quendrel-plot
    sed "s|quendrel-plot \(.*\)|quendrel-plot \1 --exit-at-end --png $2.png|" <<<"$1"
}

ping_recipe=$(recipe ping)
[ -n "$ping_recipe" ] || fail "no ping recipe in $readme"
if command -v ping >/dev/null && ping -c 1 -W 1 localhost >/dev/null 2>&1; then
    run ping "$(with_png "$ping_recipe" ping)"
else
    echo "ping cannot reach localhost here: the ping recipe is not run"
fi

net_recipe=$(recipe net)
[ -n "$net_recipe" ] || fail "no net recipe in $readme"
run net "sleep() { command sleep 0.01; }; $(with_png "$net_recipe" net)"

serial_recipe=$(recipe serial)
[ -n "$serial_recipe" ] || fail "no serial recipe in $readme"
lines=()
for i in $(seq 0 199); do
    lines+=("$(awk -v i="$i" 'BEGIN { printf "%.3f,%.3f", 20 + 5 * sin(i / 8), 40 + i / 10 }')")
done
coproc FEED { "$feeder" 1 "${lines[@]}"; }
feed_pid=$FEED_PID
read -r device <&"${FEED[0]}"
[ -c "$device" ] || fail "the feeder gave no device: '$device'"
run serial "$(with_png "${serial_recipe//\/dev\/ttyUSB0/$device}" serial)"
grep -q "hung up\|went away" serial.err || fail "serial: the device's end was not said: $(cat serial.err)"
wait "$feed_pid" 2>/dev/null || true
echo "PASS"
