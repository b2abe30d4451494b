#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program in a real window, opens a modal box (the Help message box, the
# extension input box of "Add All", the file dialog of "Add MP3 File(s)"), asks the main window to
# close as a window manager's close button does, and checks that the program ends by itself.
# Usage: test_close_while_box_open.sh APPDIR BUILDDIR
set -euo pipefail
appdir=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/tests/common/real-window.sh"

export HOME=$work/home XDG_CONFIG_HOME=$work/home/config TMPDIR=$work/tmp
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR" "$HOME/Desktop"

start_xvfb

# The box: a shown window of the program's other than the main window.
box_shown() {
  box=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -v -x "$win" | head -n 1 || true)
  [ -n "$box" ]
}

# close_with_box_open NAME X Y: clicks the button at X,Y of the window, waits for the box it opens
# and for the program to handle its events, then asks the main window to close.
close_with_box_open() {
  local name=$1 x=$2 y=$3 box="" status=0
  "$appdir/quillmoor" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_main_window "$name"

  xdotool mousemove --window "$win" "$x" "$y" click 1
  wait_until "$hang_limit" box_shown || fail "$name: the box did not open"
  /usr/bin/python3 "$here/tools/xready.py" "$box" || fail "$name: the box does not handle events"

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
