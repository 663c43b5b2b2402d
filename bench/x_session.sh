# shellcheck shell=bash
# A private X session for the scripts beside this file (sourced, not run):
# Xvfb with openbox, and the moment a window is mapped.
#
# start_x_session [DISPLAY]   starts Xvfb on DISPLAY (":60"), or on a free
#                             display Xvfb picks, then openbox; exports DISPLAY.
#                             Both end when the calling script exits.
# watch_for, wait_mapped      below.

X_SESSION_DIR=$(mktemp -d)
X_SESSION_PIDS=()
end_x_session() {
  local pid
  for pid in "${X_SESSION_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$X_SESSION_DIR"
}
trap end_x_session EXIT

for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "$0: $tool is missing (Debian: xvfb openbox xdotool)" >&2; exit 1; }
done

start_x_session() {
  local args=()
  [ -z "${1:-}" ] || args=("$1")
  # Xvfb writes the display number to fd 5 once it accepts clients.
  Xvfb "${args[@]}" -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$X_SESSION_DIR/display" 2>"$X_SESSION_DIR/xvfb.log" &
  X_SESSION_PIDS+=($!)
  local i
  for ((i = 0; i < 200; i++)); do
    [ -s "$X_SESSION_DIR/display" ] && break
    sleep 0.05
  done
  [ -s "$X_SESSION_DIR/display" ] || { echo "$0: Xvfb did not start:" >&2; cat "$X_SESSION_DIR/xvfb.log" >&2; exit 1; }
  DISPLAY=":$(head -1 "$X_SESSION_DIR/display")"
  export DISPLAY
  # openbox runs its --startup command once it has taken over the screen and
  # grabbed its keys: from then on it answers close and frame-extents requests.
  openbox --startup "touch $X_SESSION_DIR/wm.ready" >"$X_SESSION_DIR/openbox.log" 2>&1 &
  X_SESSION_PIDS+=($!)
  for ((i = 0; i < 200; i++)); do
    [ -e "$X_SESSION_DIR/wm.ready" ] && break
    sleep 0.05
  done
  [ -e "$X_SESSION_DIR/wm.ready" ] || { echo "$0: openbox did not start:" >&2; cat "$X_SESSION_DIR/openbox.log" >&2; exit 1; }
  # Qt warns on every start without it.
  export XDG_RUNTIME_DIR="$X_SESSION_DIR/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# watch_for [-s QUIET_MS] [-c] TITLE
#                    starts bench/wait_mapped (built into $BUILD_DIR) with these
#                    arguments and returns once it watches; launch the program after this.
# wait_mapped        waits for its first answer: sets WINDOW_ID and MAPPED_AT (the
#                    time of day in microseconds, as ${EPOCHREALTIME/./}).
# wait_settled       with -s, waits for its second answer: sets SETTLED_AT (the
#                    time of the first frame's last damage), DAMAGES and MOVES.
watch_for() {
  local fifo="$X_SESSION_DIR/watch" line
  WATCH_SETTLES=
  [ "${1:-}" != -s ] || WATCH_SETTLES=1
  rm -f "$fifo" && mkfifo "$fifo"
  "$BUILD_DIR/bench/wait_mapped" "$@" >"$fifo" &
  WATCH_PID=$!
  exec {WATCH_FD}<"$fifo"
  if ! read -r line <&"$WATCH_FD" || [ "$line" != ready ]; then
    echo "$0: wait_mapped did not start" >&2
    exit 1
  fi
}
end_watch() {
  exec {WATCH_FD}<&-
  wait "$WATCH_PID"
}
wait_mapped() {
  # shellcheck disable=SC2034 # for the scripts that source this
  read -r WINDOW_ID MAPPED_AT <&"$WATCH_FD" || { echo "$0: no window appeared" >&2; exit 1; }
  [ -n "$WATCH_SETTLES" ] || end_watch
}
wait_settled() {
  # shellcheck disable=SC2034 # for the scripts that source this
  read -r SETTLED_AT DAMAGES MOVES <&"$WATCH_FD" || { echo "$0: the first frame did not settle" >&2; exit 1; }
  end_watch
}
