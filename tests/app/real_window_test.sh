#!/usr/bin/env bash
# The installed program in a real window, under Xvfb with openbox: type a
# breeding date, switch to another window and back (the window must not reset),
# open the about box, minimise the program and restore it (the window that was
# active comes back active and in front, and nothing resets), then end it with
# Alt+F4 and with SIGTERM: exit code 0 both times.
# Usage: real_window_test.sh BUILD_DIR
set -euo pipefail
build=$1
# shellcheck source=x_test_session.sh
. "$(dirname "$0")/x_test_session.sh"

install_program "$build"
start_x_session
export XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb LC_ALL=C

start() { # start NAME: runs a copy, its exit code lands in $work/NAME.rc
  ( set +e; "$program" >/dev/null 2>&1; echo $? > "$work/$1.rc" ) &
  pids+=($!)
}
window_of() { # the newest visible main window
  xdotool search --sync --onlyvisible --name '^Tovanel - 1\.0$' | tail -1
}
shot() { import -window "$1" "$work/$2.png"; }
differing_pixels() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
centre_offset() { # centre_offset WINDOW: how far its frame's centre lies from the screen's, "DX DY"
  local x y w h
  read -r x y w h < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  local extents # left, right, top, bottom
  read -r -a extents < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  echo "$((x - extents[0] + (w + extents[0] + extents[1]) / 2 - 512))" \
    "$((y - extents[2] + (h + extents[2] + extents[3]) / 2 - 384))"
}
above() { # above A B: window A stands above window B
  local stacking
  stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' | xargs -n1 printf '%d\n')
  [ "$(grep -n -x "$1" <<<"$stacking" | cut -d: -f1)" -gt "$(grep -n -x "$2" <<<"$stacking" | cut -d: -f1)" ]
}
wait_rc() {
  for _ in $(seq 50); do [ -s "$work/$1.rc" ] && { cat "$work/$1.rc"; return; }; sleep 0.1; done
  echo "none"
}

start first
first=$(window_of)
xdotool windowactivate --sync "$first"
sleep 0.5
read -r dx dy < <(centre_offset "$first")
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] || fail "the main window's frame is $dx, $dy off the screen's centre"
shot "$first" reset
# From the species list over the Close button into the breeding date.
xdotool key --window "$first" Tab Tab
xdotool type --window "$first" --delay 30 01152005
sleep 0.5
shot "$first" typed
[ "$(differing_pixels reset typed)" != 0 ] || fail "typing changed nothing on the screen"

start second
for _ in $(seq 50); do second=$(window_of); [ "$second" != "$first" ] && break; sleep 0.1; done
[ "$second" != "$first" ] || fail "second copy has no window"
xdotool windowactivate --sync "$second"
sleep 0.5
xdotool windowactivate --sync "$first"
sleep 0.5
shot "$first" back
[ "$(differing_pixels typed back)" = 0 ] || fail "coming back from another window changed the main window"

# The about box asks for a dialog's frame without standing above the main
# window: a click into the main window brings that in front of it. The banner
# lies at 200, 40 from the main window's top left corner, whatever its size.
xdotool mousemove --window "$first" 200 40 click --repeat 2 --delay 80 1
about=
for _ in $(seq 50); do
  about=$(xdotool search --onlyvisible --name '^About$' | head -1)
  [ -n "$about" ] && break
  sleep 0.1
done
[ -n "$about" ] || fail "a double click on the banner shows no about box"
sleep 0.5
props=$(xprop -id "$about" _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR _NET_WM_ALLOWED_ACTIONS _NET_WM_STATE WM_HINTS)
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG$' <<<"$props" || fail "about box type: $props"
grep -q 'WM_TRANSIENT_FOR:  not found' <<<"$props" || fail "about box transient: $props"
grep -q 'group leader' <<<"$props" && fail "about box in a window group: $props"
grep -q 'SKIP_TASKBAR' <<<"$props" || fail "about box on the task bar: $props"
grep -E '_NET_WM_ACTION_(MAXIMIZE|RESIZE)' <<<"$props" && fail "about box can be maximised or resized: $props"
eval "$(xdotool getwindowgeometry --shell "$first")"
click_into_main() { xdotool mousemove --window "$first" 20 $((HEIGHT - 20)) click 1; sleep 0.5; }
click_into_main
above "$first" "$about" || fail "the main window stays below the about box after a click into it"

# Minimising takes the about box along; restoring brings it back behind the
# window that was active, which is active again, and runs no reset. The task
# bar asks for the main window as xdotool windowactivate does (a pager's
# _NET_ACTIVE_WINDOW); openbox's Alt+Tab lists the minimised window.
restore() { # restore HOW ACTIVE BEHIND
  xdotool windowminimize --sync "$first"
  for _ in $(seq 50); do xdotool search --onlyvisible --name '^About$' >/dev/null || break; sleep 0.1; done
  xdotool search --onlyvisible --name '^About$' >/dev/null && fail "the about box stays on the screen while minimised"
  case $1 in
    taskbar) xdotool windowactivate "$first" ;;
    alttab) xdotool key alt+Tab ;;
  esac
  for _ in $(seq 50); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$2" ] && break; sleep 0.1; done
  sleep 0.5 # for an activation that comes late
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$2" ] || fail "$1: after restoring, window $(xdotool getactivewindow) is active, not $2"
  xdotool search --onlyvisible --name '^About$' >/dev/null || fail "$1: restoring does not bring the about box back"
  above "$2" "$3" || fail "$1: the window active at minimising is behind the other after restoring"
}
# A species picked in the list, with the about box open behind.
xdotool mousemove --window "$first" 40 140 click 1
sleep 0.5
shot "$first" picked
[ "$(differing_pixels reset picked)" != 0 ] || fail "picking a species changed nothing on the screen"
for how in taskbar alttab; do
  restore "$how" "$first" "$about"
  shot "$first" restored
  [ "$(differing_pixels picked restored)" = 0 ] || fail "$how: restoring changed the main window"
  click_into_main
  shot "$first" clicked
  [ "$(differing_pixels picked clicked)" = 0 ] || fail "$how: a click into the restored main window reset it"
done
# The about box active at minimising: it comes back in front and active, and
# a click into the main window resets that, as the about box had the focus.
for how in taskbar alttab; do
  xdotool mousemove --window "$first" 200 40 click --repeat 2 --delay 80 1
  for _ in $(seq 50); do [ "$(xdotool getactivewindow 2>/dev/null)" = "$about" ] && break; sleep 0.1; done
  # A person's pause: the focus passing to another form just as the main
  # window is minimised is the window manager's doing, not the user's.
  sleep 0.5
  shot "$first" about_open
  restore "$how" "$about" "$first"
  shot "$first" restored
  [ "$(differing_pixels about_open restored)" = 0 ] || fail "$how: restoring changed the main window or moved the about box"
  click_into_main
  shot "$first" clicked
  [ "$(differing_pixels picked clicked)" != 0 ] || fail "$how: a click into the main window after the about box had the focus did not reset it"
  # The same species again for the next round.
  xdotool mousemove --window "$first" 40 140 click 1
  sleep 0.5
done

xdotool windowactivate --sync "$first" key alt+F4
[ "$(wait_rc first)" = 0 ] || fail "Alt+F4: exit code $(cat "$work/first.rc" 2>/dev/null)"
pkill -TERM -f "^$program\$" || true
[ "$(wait_rc second)" = 0 ] || fail "SIGTERM: exit code $(cat "$work/second.rc" 2>/dev/null)"
echo "PASS"
