#!/usr/bin/env bash
# Idle: Tovanel started under Xvfb and openbox and left alone, the focus where
# start-up puts it (the species list). After the window is mapped and SETTLE
# seconds have passed, counts over SECONDS seconds without input the CPU ticks
# the program used (utime + stime of /proc/PID/stat, all threads) and the
# voluntary context switches (voluntary_ctxt_switches of every thread in
# /proc/PID/task), each thread listed. Then closes the window (Alt+F4) and
# expects exit code 0. Goal: 0 ticks and no periodic wake-ups.
#
# usage: bench/idle.sh [-t SECONDS] [-s SETTLE] [-k KEYS] [-d DISPLAY] [-b BUILD_DIR]
#   -t SECONDS    the idle span (10)
#   -k KEYS       keys typed before the span, to measure with the focus elsewhere
#                 ("Tab Tab": the breeding date; "Tab Tab Tab": the memo)
#   -s SETTLE     the wait after mapping, for start-up to finish (2)
#   -d DISPLAY    the X display for Xvfb, e.g. :60 (a free one Xvfb picks)
#   -b BUILD_DIR  where the program was built (build)
set -euo pipefail
cd "$(dirname "$0")/.."

span=10 settle=2 keys='' display='' BUILD_DIR=build
while getopts t:s:k:d:b: opt; do
  case $opt in
    t) span=$OPTARG ;;
    s) settle=$OPTARG ;;
    k) keys=$OPTARG ;;
    d) display=$OPTARG ;;
    b) BUILD_DIR=$OPTARG ;;
    *) exit 2 ;;
  esac
done
tovanel=$BUILD_DIR/src/app/tovanel
for p in "$tovanel" "$BUILD_DIR/bench/wait_mapped"; do
  [ -x "$p" ] || { echo "$0: $p is not built" >&2; exit 1; }
done

. bench/x_session.sh
start_x_session "$display"

watch_for "Tovanel - 1.0"
"$tovanel" >/dev/null 2>"$work/stderr" &
pid=$!
wait_mapped
# shellcheck disable=SC2086 # one key per word
[ -z "$keys" ] || xdotool windowactivate --sync "$WINDOW_ID" key --delay 50 $keys
sleep "$settle"

ticks() { # utime + stime: fields 14 and 15, counted after the parenthesised name
  local stat
  stat=$(<"/proc/$pid/stat")
  stat=${stat##*) }
  awk '{ print $12 + $13 }' <<<"$stat"
}
# One line per thread: tid, voluntary and involuntary switches, name.
switches() {
  local task
  for task in /proc/"$pid"/task/*; do
    awk -v tid="${task##*/}" -v name="$(tr ' ' _ <"$task/comm")" \
      '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 }
       END { print tid, v, n, name }' "$task/status"
  done
}

ticks_before=$(ticks)
switches >"$work/before"
sleep "$span"
ticks_after=$(ticks)
switches >"$work/after"

echo "Tovanel idle for $span s on display $DISPLAY (after ${settle} s of settling${keys:+, keys $keys}; $(getconf CLK_TCK) ticks per second):"
echo "CPU ticks: $((ticks_after - ticks_before))"
# A thread that started during the span counts from 0.
awk 'FNR == NR { v[$1] = $2; n[$1] = $3; next }
     { dv = $2 - v[$1]; dn = $3 - n[$1]; tv += dv; tn += dn
       printf "  thread %-8s %-16s voluntary %4d, involuntary %4d\n", $1, $4, dv, dn }
     END { printf "voluntary context switches: %d (involuntary %d)   (goal: 0 ticks, no periodic wake-ups)\n", tv, tn }' \
  "$work/before" "$work/after"

xdotool windowactivate --sync "$WINDOW_ID" key alt+F4
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "$0: Tovanel ended with exit code $status:" >&2; cat "$work/stderr" >&2; exit 1; }
