#!/usr/bin/env bash
# The installed program as the screen reader Orca speaks it: under Xvfb with
# openbox, in a private D-Bus session, with a private speech-dispatcher that
# speaks through espeak-ng into ALSA's null device, on a fixed today (5 March
# 2024, by faketime). orca_test.py drives the program and reads what Orca says
# from its debug log.
# Usage: orca_test.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x_test_session.sh
. "$here/x_test_session.sh"

for tool in dbus-run-session faketime xdotool orca speech-dispatcher /usr/bin/python3; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] || fail "speech-dispatcher-espeak-ng is missing"
/usr/bin/python3 -c 'import pyatspi' || fail "python3-pyatspi is missing"
# Orca refuses to start while another Orca of this user runs, in any session.
for _ in $(seq 60); do pgrep -u "$(id -u)" -x orca >/dev/null || break; sleep 1; done
if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "SKIP: another Orca runs for this user, and Orca starts only once per user"
    exit 77
fi

install_program "$build"
start_x_session

export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache
export XDG_RUNTIME_DIR=$work QT_QPA_PLATFORM=xcb LC_ALL=C TZ=UTC
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
mkdir -p "$HOME" "$work/speech" "$work/orca"
printf 'pcm.!default { type null }\n' >"$HOME/.asoundrc"
cat >"$work/speech/speechd.conf" <<EOF
AudioOutputMethod "alsa"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
LogDir "$work/speech"
EOF
# Orca's defaults but for the echo of every key pressed, which is Orca's and not the program's.
cat >"$work/orca/user-settings.conf" <<EOF
{"general": {"enableKeyEcho": false, "firstStart": false},
 "profiles": {"default": {"profile": ["Default", "default"], "pronunciations": {}, "keybindings": {}}},
 "pronunciations": {}, "keybindings": {}}
EOF

# "@": the clock starts on that day and runs on, so that timers work;
# monotonic time stays real.
export FAKETIME_DONT_FAKE_MONOTONIC=1
# A sanitized build runs with faketime preloaded before the sanitizer's runtime.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0
export PROGRAM=$program FAKE_TODAY="@2024-03-05 12:00:00" WORK=$work
dbus-run-session -- /usr/bin/python3 "$here/orca_test.py" 2>"$work/stderr" ||
    { cat "$work/stderr" >&2; fail "Orca run"; }
echo "PASS"
