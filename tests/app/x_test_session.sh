# shellcheck shell=bash
# The private X session that the real-window tests and the benchmarks share
# (sourced, not run): a scratch directory $work removed at exit with every
# process in $pids, fail, the program installed into a temporary prefix, and
# Xvfb with a window manager: openbox, or the one $x_window_manager names
# (openbox or xfwm4), on a screen of $x_screen (1024x768).

work=$(mktemp -d)
pids=()
# A stopped process (an X server held still on purpose) takes the signal only
# once it is continued.
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill -CONT "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# install_program BUILD_DIR: installs into $work/prefix and sets program.
install_program() {
    cmake --install "$1" --prefix "$work/prefix" >/dev/null
    program=$work/prefix/bin/tovanel
    [ -x "$program" ] || fail "not installed: $program"
}

# start_xvfb [DISPLAY]: an Xvfb on DISPLAY (":60"), or on a display it picks,
# that accepts clients; sets xvfb_display and xvfb_pid. Nothing else runs on it.
xvfb_count=0
# shellcheck disable=SC2120 # DISPLAY is for the benchmarks
start_xvfb() {
    local file=$work/xvfb.$((++xvfb_count))
    # Xvfb writes the display number to fd 5 once it accepts clients.
    Xvfb ${1:+"$1"} -displayfd 5 -screen 0 "${x_screen:-1024x768}x24" -nolisten tcp 5>"$file.display" >"$file.log" 2>&1 &
    xvfb_pid=$!
    pids+=("$xvfb_pid")
    for _ in $(seq 200); do [ -s "$file.display" ] && break; sleep 0.05; done
    [ -s "$file.display" ] || { cat "$file.log" >&2; fail "Xvfb did not start"; }
    xvfb_display=:$(head -1 "$file.display")
}

# start_x_session [DISPLAY]: start_xvfb, then the window manager on it; exports
# DISPLAY, and XDG_RUNTIME_DIR (a private one, without which Qt warns at every
# start). openbox runs its --startup command only once it has grabbed its keys
# and taken over the screen, so a window mapped after that sees Alt+F4, and
# frame-extents requests are answered; xfwm4 has taken over the screen once it
# names itself on the root window, and its key grabs come with that.
# shellcheck disable=SC2120 # DISPLAY is for the benchmarks
start_x_session() {
    local tool wm=${x_window_manager:-openbox}
    for tool in Xvfb "$wm" xdotool xprop; do
        command -v "$tool" >/dev/null || fail "$tool is missing (Debian: xvfb $wm xdotool x11-utils)"
    done
    start_xvfb "$@"
    DISPLAY=$xvfb_display
    export DISPLAY
    case $wm in
        openbox) openbox --startup "touch $work/wm.ready" >"$work/wm.log" 2>&1 & ;;
        # Its settings come over a session bus of its own.
        xfwm4) dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 & ;;
        *) fail "no such window manager: $wm" ;;
    esac
    pids+=($!)
    for _ in $(seq 200); do
        [ -e "$work/wm.ready" ] && break
        [ "$wm" = xfwm4 ] && xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && sleep 0.5 && break
        sleep 0.05
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || { cat "$work/wm.log" >&2; fail "$wm did not start"; }
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 700 "$XDG_RUNTIME_DIR"
}
