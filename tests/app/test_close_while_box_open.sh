#!/usr/bin/env bash
# Starts the real program in a real window, opens a modal box (the Help message box, the
# extension input box of "Add All", the file dialog of "Add MP3 File(s)"), asks the main window to
# close as a window manager's close button does, and checks that the program ends at once.
# Usage: test_close_while_box_open.sh APPDIR BUILDDIR
set -euo pipefail
appdir=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/home/config TMPDIR=$work/tmp
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR" "$HOME/Desktop"

# A display number of its own, chosen by the server, so parallel tests never share one.
exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb

# close_with_box_open NAME X Y: clicks the button at X,Y of the window, waits for the box it opens,
# then asks the main window to close.
close_with_box_open() {
  local name=$1 x=$2 y=$3 win="" box="" status=0
  "$appdir/quillmoor" >"$work/app.log" 2>&1 &
  app_pid=$!
  for _ in $(seq 100); do
    win=$(xdotool search --onlyvisible --name '^Quillmoor$' 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || fail "$name: the window did not open"
  sleep 0.5

  xdotool mousemove --window "$win" "$x" "$y" click 1
  for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -v -x "$win" | head -n 1 || true)
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "$name: the box did not open"
  sleep 0.3

  /usr/bin/python3 "$here/tools/xclose.py" "$win" "$app_pid" || {
    cat "$work/app.log" >&2
    fail "$name: the program did not end when its window was closed while the box was open"
  }
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "$name: the program ended with status $status"
  echo "$name: the program ended"
}

close_with_box_open "Help message box" 268 21
close_with_box_open "extension input box" 400 230
close_with_box_open "file dialog" 136 230
echo "PASS"
