# shellcheck shell=bash
# A private X session for the scripts beside this file (sourced, not run): the
# window tests' Xvfb with openbox (tests/app/x_test_session.sh: $work, $pids,
# fail), and the moment a window is mapped.
#
# start_x_session [DISPLAY]   starts Xvfb on DISPLAY (":60"), or on a free
#                             display Xvfb picks, then openbox; exports DISPLAY.
#                             Both end when the calling script exits.
# watch_for, wait_mapped      below.

# shellcheck source=../tests/app/x_test_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/../tests/app/x_test_session.sh"

# watch_for [-s QUIET_MS] [-c] TITLE
#                    starts bench/wait_mapped (built into $BUILD_DIR) with these
#                    arguments and returns once it watches; launch the program after this.
# wait_mapped        waits for its first answer: sets WINDOW_ID and MAPPED_AT (the
#                    time of day in microseconds, as ${EPOCHREALTIME/./}).
# wait_settled       with -s, waits for its second answer: sets SETTLED_AT (the
#                    time of the first frame's last damage), DAMAGES and MOVES.
watch_for() {
  local fifo="$work/watch" line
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
