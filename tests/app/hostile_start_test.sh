#!/usr/bin/env bash
# The program started the ways a hostile environment starts it, one row each,
# under a private Xvfb with openbox. What each row expects:
#   window  its window appears within seconds, and a close request (Alt+F4)
#           ends it with exit code 0
#   error   exit code 1 with the row's line, and nothing else, on standard error
#   alive   still running after two seconds; SIGTERM then ends it with exit code 0
#   term    SIGTERM while it waits for an X server that never answers: exit code 0
# Usage: hostile_start_test.sh PROGRAM
set -euo pipefail
program=$1
[ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }
# shellcheck source=x_test_session.sh
. "$(dirname "$0")/x_test_session.sh"
start_x_session

# Qt's default platform, whatever the calling session uses.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE
export LC_ALL=C

# Each start_ROW runs the program in the background with its set-up and sets pid;
# its settings live in $config, its standard error (unless the row takes it) in $err.
start_fifo_ini() {
    mkfifo "$config/tovanel/tovanel.ini"
    "$program" >/dev/null 2>"$err" &
    pid=$!
}
start_ini_linked_to_idle_pipe() {
    ln -s /dev/stdin "$config/tovanel/tovanel.ini"
    local idle
    exec {idle}< <(sleep 600)
    pids+=($!)
    "$program" <&"$idle" >/dev/null 2>"$err" &
    pid=$!
    exec {idle}<&-
}
start_stderr_closed() {
    (unset XDG_RUNTIME_DIR; exec "$program" >/dev/null 2>&-) &
    pid=$!
}
start_standard_descriptors_closed() {
    (unset XDG_RUNTIME_DIR; exec "$program" <&- >&- 2>&-) &
    pid=$!
}
start_stderr_pipe_nobody_reads() {
    # A FIFO opened for reading and writing lets the write end open; closing
    # the read end then leaves a pipe whose every write fails.
    local keep sink
    mkfifo "$work/sink"
    exec {keep}<>"$work/sink"
    exec {sink}>"$work/sink"
    exec {keep}<&-
    (unset XDG_RUNTIME_DIR; exec "$program" >&"$sink" 2>&"$sink") &
    pid=$!
    exec {sink}>&-
}
start_no_display() {
    (unset DISPLAY; exec "$program" >/dev/null 2>"$err") &
    pid=$!
}
start_empty_display() {
    DISPLAY= "$program" >/dev/null 2>"$err" &
    pid=$!
}
start_bad_display() {
    DISPLAY=:987 "$program" >/dev/null 2>"$err" &
    pid=$!
}
start_garbage_display() {
    DISPLAY='no such display' "$program" >/dev/null 2>"$err" &
    pid=$!
}
start_bad_display_argument() {
    "$program" -display :987 >/dev/null 2>"$err" &
    pid=$!
}
start_offscreen_needs_no_display() {
    (unset DISPLAY; QT_QPA_PLATFORM=offscreen exec "$program" >/dev/null 2>"$err") &
    pid=$!
}
start_sigterm_while_connecting() {
    # A stopped X server: the connection is accepted, its set-up never answered.
    start_xvfb
    kill -STOP "$xvfb_pid"
    DISPLAY=$xvfb_display "$program" >/dev/null 2>"$err" &
    pid=$!
    # Its socket exists only once main() has begun, after the signal set-up.
    for _ in $(seq 200); do
        find "/proc/$pid/fd" -lname 'socket:*' 2>/dev/null | grep -q . && return
        sleep 0.05
    done
}

# wait_exit SECONDS: rc becomes pid's exit code once it has ended, else "running".
wait_exit() {
    local i
    for ((i = 0; ; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            rc=0
            wait "$pid" || rc=$?
            return
        fi
        [ "$i" -lt $(($1 * 20)) ] || break
        sleep 0.05
    done
    rc=running
}

rows=(
    "fifo_ini|window"
    "ini_linked_to_idle_pipe|window"
    "stderr_closed|window"
    "standard_descriptors_closed|window"
    "stderr_pipe_nobody_reads|window"
    "no_display|error|tovanel: cannot connect to the display: DISPLAY is not set"
    "empty_display|error|tovanel: cannot connect to the display: DISPLAY is not set"
    "bad_display|error|tovanel: cannot connect to the display ':987'"
    "garbage_display|error|tovanel: cannot connect to the display 'no such display'"
    "bad_display_argument|error|tovanel: cannot connect to the display ':987'"
    "offscreen_needs_no_display|alive"
    "sigterm_while_connecting|term"
)

failures=0
for row in "${rows[@]}"; do
    IFS='|' read -r name expect line <<<"$row"
    config=$work/$name err=$work/$name.err pid=
    mkdir -p "$config/tovanel"
    : >"$err"
    XDG_CONFIG_HOME=$config "start_$name"
    problem=
    case $expect in
    window)
        window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Tovanel - 1\.0$' \
            2>/dev/null | head -1) || true
        if [ -z "$window" ]; then
            wait_exit 0
            problem="no window appeared (program: $rc)"
        else
            # Right after a window maps, openbox now and then drops an Alt+F4 sent
            # at once (a bare Qt window too), so the close request may be repeated.
            for _ in 1 2 3; do
                timeout 10 xdotool windowactivate --sync "$window" key alt+F4 || true
                wait_exit 3
                [ "$rc" = running ] || break
            done
            [ "$rc" = 0 ] || problem="after the close request: exit code $rc"
        fi
        ;;
    error)
        wait_exit 10
        if [ "$rc" != 1 ]; then
            problem="exit code $rc, not 1"
        elif [ "$(cat "$err")" != "$line" ] || [ "$(wc -l <"$err")" != 1 ]; then
            problem="standard error is not the one line '$line':"$'\n'"$(cat "$err")"
        fi
        ;;
    alive)
        wait_exit 2
        if [ "$rc" != running ]; then
            problem="ended with exit code $rc"
        else
            kill -TERM "$pid"
            wait_exit 10
            [ "$rc" = 0 ] || problem="SIGTERM: exit code $rc"
        fi
        ;;
    term)
        wait_exit 0
        if [ "$rc" != running ]; then
            problem="ended before the signal, exit code $rc"
        else
            kill -TERM "$pid"
            wait_exit 10
            [ "$rc" = 0 ] || problem="SIGTERM: exit code $rc"
        fi
        ;;
    esac
    if [ -n "$problem" ]; then
        echo "FAIL $name: $problem"
        [ -s "$err" ] && [ "$expect" != error ] && sed 's/^/    /' "$err"
        kill -KILL "$pid" 2>/dev/null || true
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
done
[ "$failures" = 0 ] || { echo "FAIL: $failures of ${#rows[@]} rows"; exit 1; }
echo PASS
