#!/usr/bin/env bash
# Start-up time and peak memory of Tovanel beside the bare Qt window
# (bare_window.cpp), measured from outside, under Xvfb and openbox: the two
# programs alternately, RUNS times each after one unmeasured warm-up of each.
# A run is timed from the launch until its window is mapped; then the window
# gets a close request from the window manager (Alt+F4) and the program must
# end with exit code 0. The peak resident memory is /usr/bin/time's %M.
#
# usage: bench/startup.sh [-n RUNS] [-d DISPLAY] [-b BUILD_DIR]
#   -n RUNS       runs of each program (20)
#   -d DISPLAY    the X display for Xvfb, e.g. :60 (a free one Xvfb picks)
#   -b BUILD_DIR  where the programs were built (build)
set -euo pipefail
cd "$(dirname "$0")/.."

runs=20 display='' BUILD_DIR=build
while getopts n:d:b: opt; do
  case $opt in
    n) runs=$OPTARG ;;
    d) display=$OPTARG ;;
    b) BUILD_DIR=$OPTARG ;;
    *) exit 2 ;;
  esac
done

[ -x /usr/bin/time ] || { echo "$0: /usr/bin/time is missing (Debian: time)" >&2; exit 1; }
tovanel=$BUILD_DIR/src/app/tovanel bare=$BUILD_DIR/bench/bare_window
for p in "$tovanel" "$bare" "$BUILD_DIR/bench/wait_mapped"; do
  [ -x "$p" ] || { echo "$0: $p is not built" >&2; exit 1; }
done

. bench/x_session.sh
start_x_session "$display"

# One run: prints the microseconds to the mapped window and the peak RSS in KiB.
run_one() {
  local program=$1 title=$2 start status=0
  watch_for "$title"
  start=${EPOCHREALTIME/./}
  /usr/bin/time -f %M -o "$X_SESSION_DIR/rss" "$program" >/dev/null 2>"$X_SESSION_DIR/stderr" &
  local pid=$!
  wait_mapped
  xdotool windowactivate --sync "$WINDOW_ID" key alt+F4
  wait "$pid" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$0: $program ended with exit code $status:" >&2
    cat "$X_SESSION_DIR/stderr" >&2
    exit 1
  fi
  echo "$((MAPPED_AT - start)) $(tail -1 "$X_SESSION_DIR/rss")"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

run_one "$tovanel" "Tovanel - 1.0" >/dev/null
run_one "$bare" "Bare window" >/dev/null
: >"$X_SESSION_DIR/tovanel" && : >"$X_SESSION_DIR/bare"
for ((i = 1; i <= runs; i++)); do
  run_one "$tovanel" "Tovanel - 1.0" >>"$X_SESSION_DIR/tovanel"
  run_one "$bare" "Bare window" >>"$X_SESSION_DIR/bare"
done

t_ms=$(awk '{ print $1 / 1000 }' "$X_SESSION_DIR/tovanel" | median)
b_ms=$(awk '{ print $1 / 1000 }' "$X_SESSION_DIR/bare" | median)
t_kb=$(awk '{ print $2 }' "$X_SESSION_DIR/tovanel" | median)
b_kb=$(awk '{ print $2 }' "$X_SESSION_DIR/bare" | median)
echo "display $DISPLAY, $runs runs each, medians:"
printf '%-10s %10s %14s\n' "" "start-up" "peak RSS"
printf '%-10s %7.1f ms %10.0f KiB\n' Tovanel "$t_ms" "$t_kb" bare "$b_ms" "$b_kb"
awk -v t="$t_ms" -v b="$b_ms" -v tk="$t_kb" -v bk="$b_kb" \
  'BEGIN { printf "%-10s %8.2f x %12.2f x   (goal: at most 1.10 x on both)\n", "ratio", t / b, tk / bk }'
