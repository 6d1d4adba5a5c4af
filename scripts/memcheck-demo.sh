#!/usr/bin/env bash
# Runs the demonstration's end-to-end test with the program under valgrind's
# memcheck: it fails on any invalid read or write, and on any definite or
# indirect leak that is ours (leaks inside the display and font libraries
# are suppressed by tests/e2e/system-libraries.supp).
#   scripts/memcheck-demo.sh [program]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/demo/quendrel}
log_dir=build/memcheck
mkdir -p "$log_dir"
# The program itself never forks; libdbus, asked by SDL for a session bus
# where none runs, forks a child to start one. That child is a copy of the
# whole process without its other threads, so what those threads own looks
# lost when it ends: only the program's own process is checked.
memcheck_flags="--tool=memcheck --error-exitcode=42 --leak-check=full \
--show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
--child-silent-after-fork=yes --suppressions=tests/e2e/system-libraries.supp"
export QUENDREL_E2E_SLOWDOWN=${QUENDREL_E2E_SLOWDOWN:-20}
# One end-to-end run under memcheck; each attempt keeps its own screenshots and log.
attempt() { # number
    QUENDREL_E2E_RUNNER="valgrind $memcheck_flags --log-file=$log_dir/memcheck-$1.log" \
        tests/e2e/demo_e2e.sh "$program" "$log_dir/shots-$1"
}
# A program slowed down this much on a busy machine may not show its window in
# time; that alone (status 3) earns one more try. Any memory error fails at once.
status=0
last=1
attempt 1 || status=$?
if [ "$status" -eq 3 ]; then
    echo "the window did not appear under memcheck; trying once more"
    status=0
    last=2
    attempt 2 || status=$?
fi
grep -E "ERROR SUMMARY|definitely lost|indirectly lost" "$log_dir/memcheck-$last.log" || true
exit "$status"
