#!/usr/bin/env bash
# When the main window resets, at any speed: each sequence starts from a fresh
# copy of the installed program with Bison picked and 01/15/2005 typed, runs its
# steps with a pause between them, and checks which window is active and
# whether the main window kept its dates. The rule: the main window resets
# when the focus enters it while the program's most recently focused window,
# as the user focused it, is the about box; the window manager passing the
# focus on by itself as it minimises the program moves nothing.
# Usage: activation_test.sh BUILD_DIR [WINDOW_MANAGER [PAUSES_MS [RUNS [BUSY [SEQUENCES]]]]]
#   WINDOW_MANAGER  openbox (default) or xfwm4
#   PAUSES_MS       the pauses between the steps, comma-separated (default "0,600")
#   RUNS            runs of each sequence at each pause (default 1)
#   BUSY            busy processes kept running meanwhile (default 0)
#   SEQUENCES       which sequences, comma-separated (default all)
# Prints one line per sequence and pause, "SEQUENCE PAUSE n/RUNS", and fails
# unless every run held.
set -euo pipefail
build=$1
x_window_manager=${2:-openbox}
IFS=, read -r -a pauses <<<"${3:-0,600}"
runs=${4:-1}
busy=${5:-0}
# shellcheck source=x_test_session.sh
. "$(dirname "$0")/x_test_session.sh"

install_program "$build"
# shellcheck disable=SC2034 # start_x_session reads it
x_screen=1600x900
start_x_session
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb LC_ALL=C
for _ in $(seq "$busy"); do
    sh -c 'while :; do :; done' &
    pids+=($!)
done

active() { xdotool getactivewindow 2>/dev/null || echo none; }
wait_active() { # wait_active WINDOW: at most 5 s
    for _ in $(seq 100); do [ "$(active)" = "$1" ] && return 0; sleep 0.05; done
    return 1
}
# The birthing dates: a reset to today changes them, and nothing else does.
dates_shot() { import -window "$main" -crop 220x90+180+150 "$work/$1.png"; }
same_dates() { [ "$(compare -metric AE "$work/start.png" "$work/$1.png" null: 2>&1 || true)" = 0 ]; }
pause() { sleep "$(printf '0.%03d' "$pause_ms")"; }
double_click_banner() { xdotool mousemove --window "$main" 200 40 click --repeat 2 --delay 80 1; }
click_into_main() { xdotool mousemove --window "$main" 20 $((main_height - 20)) click 1; }
click_into_box() { xdotool mousemove --window "$box" 20 20 click 1; }
minimise() { # and wait until the about box has gone with it
    xdotool windowminimize "$main"
    for _ in $(seq 100); do xdotool search --onlyvisible --name '^About$' >/dev/null || return 0; sleep 0.05; done
}
restore() { xdotool windowactivate "$main"; } # as a task bar asks, by _NET_ACTIVE_WINDOW
open_box() {
    double_click_banner
    for _ in $(seq 100); do
        box=$(xdotool search --onlyvisible --name '^About$' | head -1) && [ -n "$box" ] && return 0
        sleep 0.05
    done
    return 1
}
settle() { sleep 1; } # for a late activation, a late reset

# start_copy: a fresh copy, its main window far right of the centred about box,
# Bison picked and 01/15/2005 typed; the dates as they stand in start.png.
start_copy() {
    "$program" >/dev/null 2>&1 &
    copy=$!
    main=$(xdotool search --sync --onlyvisible --name '^Tovanel - 1\.0$' | tail -1)
    wait_active "$main"
    xdotool windowmove --sync "$main" 1150 200
    main_height=$(xdotool getwindowgeometry --shell "$main" | sed -n 's/^HEIGHT=//p')
    xdotool mousemove --window "$main" 40 140 click 1 # Bison
    xdotool key --window "$main" Tab Tab
    xdotool type --window "$main" --delay 30 01152005
    sleep 0.3
    dates_shot start
}
# With the about box open behind the active main window, which keeps its dates.
box_behind() {
    open_box && wait_active "$box" && sleep 0.3
    click_into_main && wait_active "$main" && sleep 0.3
    xdotool mousemove --window "$main" 40 140 click 1
    xdotool key --window "$main" Tab Tab
    xdotool type --window "$main" --delay 30 01152005
    sleep 0.3
    dates_shot start
}
stop_copy() { kill "$copy" 2>/dev/null; wait "$copy" 2>/dev/null || true; }

# Minimised and restored back to the about box with the dates untouched; a click into the
# main window then resets them.
minimise_restore_click_main() {
    minimise
    restore
    settle
    [ "$(active)" = "$box" ] && dates_shot after && same_dates after || return 1
    click_into_main
    settle
    [ "$(active)" = "$main" ] && dates_shot clicked && ! same_dates clicked
}

# Each sequence: its steps, then its checks; a failing check ends it with 1.
# The about box opened by the double click and active at minimising comes
# back active, the main window unchanged; a click into the main window then
# resets it, as the about box had the focus.
sequence_open_minimise_restore() {
    open_box || return 1
    pause
    minimise_restore_click_main
}
# The same with the about box open behind and clicked into.
sequence_click_box_minimise_restore() {
    box_behind
    click_into_box
    pause
    minimise_restore_click_main
}
# Tab typed into the program as it is restored to the about box goes to the about box.
sequence_restore_then_tab() {
    open_box && wait_active "$box" || return 1
    sleep 0.5
    minimise
    # One xdotool for both, so that "at once" is at once.
    xdotool windowactivate "$main" sleep "$(printf '0.%03d' "$pause_ms")" key Tab
    settle
    [ "$(active)" = "$box" ] && dates_shot after && same_dates after
}
# The main window active at minimising, the about box behind: nothing resets,
# not even a click into the main window after restoring.
sequence_main_active_minimise_restore() {
    box_behind
    pause
    minimise
    restore
    settle
    [ "$(active)" = "$main" ] && dates_shot after && same_dates after || return 1
    click_into_main
    settle
    dates_shot clicked && same_dates clicked
}
# OK by Return hands the focus back to the main window, which resets.
sequence_open_return() {
    open_box && wait_active "$box" || return 1
    pause
    xdotool key Return
    settle
    [ "$(active)" = "$main" ] && dates_shot after && ! same_dates after
}
# A click into the main window while the about box is open resets it.
sequence_open_click_main() {
    open_box && wait_active "$box" || return 1
    pause
    click_into_main
    settle
    [ "$(active)" = "$main" ] && dates_shot after && ! same_dates after
}

sequences=(open_minimise_restore click_box_minimise_restore restore_then_tab main_active_minimise_restore
    open_return open_click_main)
[ -n "${6:-}" ] && IFS=, read -r -a sequences <<<"$6"
failed=0
for sequence in "${sequences[@]}"; do
    for pause_ms in "${pauses[@]}"; do
        held=0
        for _ in $(seq "$runs"); do
            start_copy
            if "sequence_$sequence"; then held=$((held + 1)); fi
            stop_copy
        done
        echo "$x_window_manager ${busy}busy $sequence ${pause_ms}ms $held/$runs"
        [ "$held" = "$runs" ] || failed=1
    done
done
[ "$failed" = 0 ] || fail "a sequence did not hold"
echo "PASS"
