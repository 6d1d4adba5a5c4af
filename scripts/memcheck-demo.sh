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
export QUENDREL_E2E_RUNNER="valgrind --tool=memcheck --error-exitcode=42 --leak-check=full \
--show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
--suppressions=tests/e2e/system-libraries.supp --log-file=$log_dir/memcheck.log"
export QUENDREL_E2E_SLOWDOWN=${QUENDREL_E2E_SLOWDOWN:-20}
tests/e2e/demo_e2e.sh "$program" "$log_dir/shots"
grep -E "ERROR SUMMARY|definitely lost|indirectly lost" "$log_dir/memcheck.log" || true
