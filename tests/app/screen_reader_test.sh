#!/usr/bin/env bash
# The installed program read as a screen reader reads it: under Xvfb with
# openbox, in a private D-Bus session with the accessibility bus, on a fixed
# today (5 March 2024, by faketime), screen_reader_test.py reads it through
# AT-SPI and types into it with xdotool.
# Usage: screen_reader_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_test_session.sh
. "$here/x_test_session.sh"

for tool in dbus-run-session faketime xdotool /usr/bin/python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
/usr/bin/python3 -c 'import pyatspi' || fail "python3-pyatspi is missing"

install_program "$build"
start_x_session

export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb LC_ALL=C TZ=UTC
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
# "@": the clock starts on that day and runs on, so that timers work;
# monotonic time stays real.
export FAKETIME_DONT_FAKE_MONOTONIC=1
# A sanitized build runs with faketime preloaded before the sanitizer's runtime.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
export PROGRAM=$program FAKE_TODAY="@2024-03-05 12:00:00"
dbus-run-session -- /usr/bin/python3 "$here/screen_reader_test.py" 2> "$work/stderr" ||
    { cat "$work/stderr" >&2; fail "screen reader run"; }
echo "PASS"
