# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the tests that drive the real program in a real window; sourced after `set -euo pipefail`.
# Gives: $work (a folder of the test's own, removed at the end), fail, start_xvfb (a private X
# display, exported as DISPLAY), wait_for_main_window (sets $win) and what wait-until.sh gives. A
# test may set app_pid and extend cleanup_extra.
. "$(dirname "${BASH_SOURCE[0]}")/wait-until.sh"
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup_extra() { :; }
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  cleanup_extra
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A display number of its own, chosen by the server, so parallel tests never share one.
start_xvfb() {
  exec 5> "$work/display"
  # -noreset: the server resets when its last client leaves, refusing clients meanwhile; the check
  # below is such a client, and the program would meet the reset.
  Xvfb -displayfd 5 -noreset -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  exec 5>&-
  wait_until "$hang_limit" display_reported || true
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb
  # The number is written before every client is taken: wait until one is.
  wait_until "$hang_limit" takes_clients || fail "Xvfb on $DISPLAY takes no client"
}
display_reported() { [ -s "$work/display" ] || ended "$xvfb_pid"; }

# Waits for the program's main window to show and its program to handle events; sets $win.
wait_for_main_window() {
  win=""
  if ! wait_until "$hang_limit" main_window_shown || [ -z "$win" ] ||
    ! /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/../../tools/xready.py" "$win"; then
    [ -f "$work/app.log" ] && cat "$work/app.log" >&2
    fail "${1:-the program}: the window did not open"
  fi
}
# Sets $win to the shown main window; also succeeds when the program has ended (leaving $win empty).
main_window_shown() {
  win=$(xdotool search --onlyvisible --name '^Quillmoor$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] || { [ -n "$app_pid" ] && ended "$app_pid"; }
}

# holds_unnamed_result FOLDER PID...: one of the processes has a file of FOLDER open that has no name
# there (a result while it is written).
holds_unnamed_result() {
  local folder=$1 pid fd
  shift
  for pid; do
    for fd in /proc/"$pid"/fd/*; do
      case "$(readlink "$fd" 2>/dev/null)" in "$folder"/*" (deleted)") return 0 ;; esac
    done
  done
  return 1
}
