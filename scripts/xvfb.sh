# Sourced by the scripts that run the program on a private X server (Xvfb).
#
#   xvfb_start DISPLAY_FILE LOG   starts a server on a display it picks itself
#                                 (its number goes to DISPLAY_FILE, its output
#                                 to LOG), exports DISPLAY and waits until the
#                                 server answers; its pid is in xvfb_pid;
#                                 XVFB_SCREEN sets the screen (1024x768x24)
#   xvfb_stop                     ends the server and waits until it is gone
#   xvfb_find_window PATTERN PID [TRIES]
#                                 prints the id of the first visible window
#                                 whose name matches PATTERN (a regular
#                                 expression), looking every 50 ms, TRIES times
#                                 (200); fails at once when process PID has
#                                 ended, since it will show no more windows

xvfb_pid=""

xvfb_start() {
    local display_file=$1 log=$2
    rm -f "$display_file"
    # Without -noreset the server resets whenever its last client leaves
    # (xdpyinfo below, say), and a program that connects during the reset is
    # turned away.
    Xvfb -displayfd 3 -noreset -screen 0 "${XVFB_SCREEN:-1024x768x24}" -nolisten tcp 3>"$display_file" \
        >"$log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 200); do [ -s "$display_file" ] && break; sleep 0.05; done
    export DISPLAY=:$(head -n 1 "$display_file")
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
}

xvfb_stop() {
    [ -n "$xvfb_pid" ] || return 0
    # Until the server has gone it still holds its display's socket, and the
    # next run's server could take the same number from under it.
    kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
}

xvfb_find_window() {
    local pattern=$1 pid=$2 tries=${3:-200} id=""
    for _ in $(seq "$tries"); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
