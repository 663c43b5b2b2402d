#!/usr/bin/env bash
# Start-up time and peak memory of Tovanel beside the bare Qt window
# (bare_window.cpp), measured from outside, under Xvfb and openbox: the two
# programs alternately, RUNS times each after one unmeasured warm-up of each.
# Each round launches each program twice:
#   1. timed from the launch until its window is mapped, and until its first
#      frame has settled: the last damage (X DAMAGE extension) of the window's
#      first burst, which ends at the first QUIET_MS without damage. Then the
#      window manager sends it a close request and it must end with exit code 0.
#      The peak resident memory of this run is /usr/bin/time's %M.
#   2. the close request as soon as the window is mapped; timed from the
#      launch until the program has ended, with exit code 0.
#
# usage: bench/startup.sh [-n RUNS] [-q QUIET_MS] [-d DISPLAY] [-b BUILD_DIR] [-t PROGRAM]
#   -n RUNS       rounds (20)
#   -q QUIET_MS   the quiet span that ends the first frame's burst of damage (250)
#   -d DISPLAY    the X display for Xvfb, e.g. :60 (a free one Xvfb picks)
#   -b BUILD_DIR  where the programs were built (build)
#   -t PROGRAM    the Tovanel to measure (BUILD_DIR/src/app/tovanel), e.g. an older build
set -euo pipefail
cd "$(dirname "$0")/.."

runs=20 quiet=250 display='' BUILD_DIR=build tovanel=''
while getopts n:q:d:b:t: opt; do
  case $opt in
    n) runs=$OPTARG ;;
    q) quiet=$OPTARG ;;
    d) display=$OPTARG ;;
    b) BUILD_DIR=$OPTARG ;;
    t) tovanel=$OPTARG ;;
    *) exit 2 ;;
  esac
done

[ -x /usr/bin/time ] || { echo "$0: /usr/bin/time is missing (Debian: time)" >&2; exit 1; }
tovanel=${tovanel:-$BUILD_DIR/src/app/tovanel} bare=$BUILD_DIR/bench/bare_window
for p in "$tovanel" "$bare" "$BUILD_DIR/bench/wait_mapped"; do
  [ -x "$p" ] || { echo "$0: $p is not built" >&2; exit 1; }
done

. bench/x_session.sh
start_x_session "$display"

# ends_well PID PROGRAM: waits for the program; exit code 0 or the end of the script.
ends_well() {
  local status=0
  wait "$1" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "$0: $2 ended with exit code $status:" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
}

# Run 1: prints the microseconds to the mapped window and to the settled first
# frame, the damage reports of that frame, the frame's moves after mapping, and
# the peak RSS in KiB.
run_frame() {
  local program=$1 title=$2 start pid
  watch_for -s "$quiet" -c "$title"
  start=${EPOCHREALTIME/./}
  /usr/bin/time -f %M -o "$work/rss" "$program" >/dev/null 2>"$work/stderr" &
  pid=$!
  wait_mapped
  wait_settled
  ends_well "$pid" "$program"
  [ "$SETTLED_AT" -gt 0 ] || { echo "$0: $program drew nothing" >&2; exit 1; }
  echo "$((MAPPED_AT - start)) $((SETTLED_AT - start)) $DAMAGES $MOVES $(tail -1 "$work/rss")"
}

# Run 2: prints the microseconds from the launch to the end, the close request
# sent the moment the window is mapped.
run_exit() {
  local program=$1 title=$2 start pid
  watch_for -c "$title"
  start=${EPOCHREALTIME/./}
  "$program" >/dev/null 2>"$work/stderr" &
  pid=$!
  wait_mapped
  ends_well "$pid" "$program"
  echo "$((${EPOCHREALTIME/./} - start))"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
column_median() { awk -v c="$1" '{ print $c }' "$2" | median; }

run_frame "$tovanel" "Tovanel - 1.0" >/dev/null
run_frame "$bare" "Bare window" >/dev/null
: >"$work/tovanel" && : >"$work/bare"
: >"$work/tovanel.exit" && : >"$work/bare.exit"
for ((i = 1; i <= runs; i++)); do
  run_frame "$tovanel" "Tovanel - 1.0" >>"$work/tovanel"
  run_frame "$bare" "Bare window" >>"$work/bare"
  run_exit "$tovanel" "Tovanel - 1.0" >>"$work/tovanel.exit"
  run_exit "$bare" "Bare window" >>"$work/bare.exit"
done

declare -A m
for p in tovanel bare; do
  m[$p.mapped]=$(awk '{ print $1 / 1000 }' "$work/$p" | median)
  m[$p.settled]=$(awk '{ print $2 / 1000 }' "$work/$p" | median)
  m[$p.exit]=$(awk '{ print $1 / 1000 }' "$work/$p.exit" | median)
  m[$p.rss]=$(column_median 5 "$work/$p")
  m[$p.damages]=$(column_median 3 "$work/$p")
  # Runs whose frame moved after mapping.
  m[$p.moved]=$(awk '$4 > 0' "$work/$p" | wc -l)
done
echo "display $DISPLAY, $runs rounds, medians (first frame settled after $quiet ms without damage):"
printf '%-9s %10s %12s %12s %12s   %s\n' "" "mapped" "first frame" "to exit" "peak RSS" "damages, runs with moves"
for p in tovanel bare; do
  printf '%-9s %7.1f ms %9.1f ms %9.1f ms %8.0f KiB   %s, %s\n' "$p" "${m[$p.mapped]}" "${m[$p.settled]}" \
    "${m[$p.exit]}" "${m[$p.rss]}" "${m[$p.damages]}" "${m[$p.moved]}"
done
awk -v tm="${m[tovanel.mapped]}" -v bm="${m[bare.mapped]}" -v ts="${m[tovanel.settled]}" -v bs="${m[bare.settled]}" \
  -v te="${m[tovanel.exit]}" -v be="${m[bare.exit]}" -v tk="${m[tovanel.rss]}" -v bk="${m[bare.rss]}" \
  'BEGIN { printf "%-9s %8.3f x %10.3f x %10.3f x %10.3f x   (goals: 1.10, 1.10, 1.15, 1.08)\n", "ratio", tm / bm, ts / bs, te / be, tk / bk }'
