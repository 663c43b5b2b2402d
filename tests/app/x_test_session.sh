# shellcheck shell=bash
# What the real-window tests share (sourced, not run): a scratch directory
# $work removed at exit with every process in $pids, fail, the program
# installed into a temporary prefix, and a private Xvfb with openbox.

work=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# install_program BUILD_DIR: installs into $work/prefix and sets program.
install_program() {
    cmake --install "$1" --prefix "$work/prefix" >/dev/null
    program=$work/prefix/bin/tovanel
    [ -x "$program" ] || fail "not installed: $program"
}

# start_x_session: Xvfb on a display it picks, then openbox; exports DISPLAY.
# openbox runs its --startup command only once it has grabbed its keys and
# taken over the screen, so a window mapped after that sees Alt+F4.
start_x_session() {
    exec 3>"$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    exec 3>&-
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
    [ -s "$work/display" ] || fail "Xvfb did not start"
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    openbox --startup "touch $work/wm.ready" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do [ -e "$work/wm.ready" ] && break; sleep 0.05; done
    [ -e "$work/wm.ready" ] || fail "openbox did not start"
}
