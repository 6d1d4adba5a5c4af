# Sourced by the benchmark scripts: the CPU time a running process has used,
# every thread of it, in nanoseconds. The scheduler's own count
# (/proc/PID/task/*/schedstat) is exact; /proc/PID/stat counts whole clock
# ticks (10 ms), too coarse for a program that uses a few per cent of a core.
process_cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f", s }'
}
