#!/usr/bin/env bash
# quendrel-plot's command line as a script meets it: exit status and what is
# said, for help, version, a bad option, input that cannot be read, and a
# window that quits at the end of input (on the headless backend).
#   cli_test.sh PROGRAM
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUENDREL_BACKEND=headless

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

expect() { # status stdout-lines stderr-lines args...
    local want=$1 out_lines=$2 err_lines=$3
    shift 3
    local status=0
    "$program" "$@" >"$work/out" 2>"$work/err" </dev/null || status=$?
    [ "$status" -eq "$want" ] || fail "$*: status $status, not $want ($(cat "$work/err"))"
    [ "$out_lines" = "*" ] || [ "$(wc -l <"$work/out")" -eq "$out_lines" ] ||
        fail "$*: $(wc -l <"$work/out") lines on standard output, not $out_lines"
    [ "$(wc -l <"$work/err")" -eq "$err_lines" ] ||
        fail "$*: $(wc -l <"$work/err") lines on standard error, not $err_lines: $(cat "$work/err")"
}

expect 0 "*" 0 --help
grep -q "^Usage: quendrel-plot" "$work/out" || fail "--help does not start with its usage"
expect 0 1 0 --version
expect 2 0 2 --bogus
grep -q "^Try 'quendrel-plot --help'" "$work/err" || fail "a bad option does not point to --help"
expect 2 0 2 --limits=3:1
expect 2 0 2 --history=10000001
grep -q "from 1 to 10,000,000" "$work/err" || fail "--history beyond its cap: $(cat "$work/err")"
# The help and the version that cannot be written say so and fail.
for target in /dev/full closed; do
    for option in --help --version; do
        status=0
        if [ "$target" = closed ]; then
            "$program" "$option" >&- 2>"$work/err" || status=$?
        else
            "$program" "$option" >"$target" 2>"$work/err" || status=$?
        fi
        [ "$status" -ne 0 ] || fail "$option into $target: status 0"
        grep -q "^quendrel-plot: cannot write the" "$work/err" || fail "$option into $target: $(cat "$work/err")"
    done
done
expect 1 0 1 "$work/missing"
grep -q "cannot read '$work/missing': No such file or directory" "$work/err" || fail "$(cat "$work/err")"
expect 1 0 1 "$work"
# A window that quits once the charts have taken every line.
seq 1 500 >"$work/numbers"
start=$(date +%s)
expect 0 0 0 --exit-at-end "$work/numbers"
[ $(($(date +%s) - start)) -lt 10 ] || fail "--exit-at-end took too long to quit"
# --png says what it drew in one line, and that nothing was when nothing was.
printf 'a b c\n1 2 3\nx\n4 5 6\n' >"$work/three"
expect 0 0 1 --exit-at-end --png "$work/three.png" "$work/three"
grep -qx "quendrel-plot: 3 traces, 4 lines, 1 skipped" "$work/err" || fail "--png counts: $(cat "$work/err")"
expect 0 0 1 --exit-at-end --png "$work/null.png" /dev/null
grep -qx "quendrel-plot: no numbers were read (0 lines)" "$work/err" || fail "/dev/null: $(cat "$work/err")"
# A save that fails says why, in the system's words.
expect 1 0 2 --exit-at-end --png "$work/no/such/folder.png" "$work/three"
grep -q "cannot write $work/no/such/folder.png: .*No such file or directory" "$work/err" ||
    fail "a failed --png: $(cat "$work/err")"
# A backend that does not exist is named once, with the choices, and ends the
# program with status 2, as for the demonstration.
QUENDREL_BACKEND=bogus expect 2 0 1 "$work/numbers"
grep -q '^quendrel-plot: unknown QUENDREL_BACKEND="bogus": the choices are' "$work/err" ||
    fail "an unknown backend: $(cat "$work/err")"
# The platform's other messages name the program too: no display to open.
QUENDREL_BACKEND=sdl DISPLAY= WAYLAND_DISPLAY= expect 1 0 1 "$work/numbers"
grep -q '^quendrel-plot: cannot open a window: ' "$work/err" || fail "no display: $(cat "$work/err")"
echo "PASS"
