#!/usr/bin/env bash
# The program answers its command line with no display at all: help and
# version on standard output with exit code 0, a usage error on standard
# error with exit code 2, and Qt's own options, values included, reach Qt.
# Usage: command_line_program_test.sh PROGRAM VERSION
set -uo pipefail
program=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

run() { # run ARGS...: exit code in $rc, outputs in $work/out and $work/err
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work" \
    "$program" "$@" >"$work/out" 2>"$work/err"
  rc=$?
}

run --help
[ "$rc" = 0 ] || fail "--help: exit code $rc"
head -1 "$work/out" | grep -qx 'Usage: tovanel \[OPTION\]\.\.\.' || fail "--help: $(head -1 "$work/out")"
[ -s "$work/err" ] && fail "--help wrote to standard error: $(cat "$work/err")"

run --version
[ "$rc" = 0 ] || fail "--version: exit code $rc"
[ "$(head -1 "$work/out")" = "tovanel $version" ] || fail "--version: $(head -1 "$work/out")"

for args in "--frobnicate" "herd.csv" "-platform"; do
  run $args
  [ "$rc" = 2 ] || fail "$args: exit code $rc"
  [ -s "$work/out" ] && fail "$args wrote to standard output"
  [ "$(sed -n 2p "$work/err")" = "Try 'tovanel --help' for more information." ] && [ "$(wc -l <"$work/err")" = 2 ] \
    || fail "$args: standard error is not an error line and the hint: $(cat "$work/err")"
done

# Output that cannot be written is a failure, not a silent success.
env -u DISPLAY "$program" --help >/dev/full 2>"$work/err"
rc=$?
[ "$rc" = 1 ] || fail "--help into a full device: exit code $rc"

# Qt's own options with their values: the window comes up on the offscreen
# platform, the fusion style, right to left; SIGTERM ends it with 0.
env -u DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work" \
  "$program" -platform offscreen -style fusion -reverse -qwindowgeometry 400x300 >"$work/out" 2>"$work/err" &
pid=$!
sleep 2
if kill -0 "$pid" 2>/dev/null; then
  kill -TERM "$pid"
  wait "$pid"
  rc=$?
  [ "$rc" = 0 ] || fail "with Qt's options: exit code $rc after SIGTERM"
else
  wait "$pid"
  fail "with Qt's options the program ended at once (exit code $?): $(cat "$work/err")"
fi
grep -q 'unknown option\|unexpected argument' "$work/err" && fail "Qt's options refused: $(cat "$work/err")"

[ "$failures" = 0 ] && echo PASS
exit $((failures > 0))
