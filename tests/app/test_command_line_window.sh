#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program in a real window (Xvfb) with files and a folder on its command line and
# reads its list as a screen reader does (the accessibility tree); then a second start with a file
# must add it to that window and end, a start without files must end as well, --new-window must open
# a second window, and after the first program is killed its leftover socket must not stop the next
# start from opening a window of its own.
# Usage: test_command_line_window.sh APPDIR BUILDDIR
set -euo pipefail

# A session bus of its own, on which the accessibility bus is started.
if [ -z "${QUILLMOOR_TEST_SESSION_BUS:-}" ]; then
  exec env QUILLMOOR_TEST_SESSION_BUS=1 dbus-run-session -- bash "$0" "$@"
fi

appdir=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/tests/common/wait-until.sh"
program="$(cd "$appdir" && pwd)/quillmoor"
work=$(mktemp -d "${TMPDIR:-/tmp}/quillmoor-cmdline.XXXXXX")
xvfb_pid=
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }; done
  exit 1
}

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME/Desktop" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_LINUX_ACCESSIBILITY_ALWAYS_ON

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_reported() { [ -s "$work/display" ] || ended "$xvfb_pid"; }
wait_until "$hang_limit" display_reported || true
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
# The number is written before every client is taken: wait until one is.
wait_until "$hang_limit" takes_clients || fail "Xvfb on $DISPLAY takes no client"

# Switch on the accessibility bus, as a screen reader does, so that the program offers its tree.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
  string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null || fail "no accessibility bus"

# Two files and a folder; the folder holds MP3 files at two depths and files that are not listed.
music="$work/music"
mkdir -p "$music/Album/CD 2" "$work/elsewhere"
for f in "one.mp3" "two.mp3" "Album/a.mp3" "Album/notes.txt" "Album/~partial.mp3" "Album/CD 2/b.MP3" \
  "late.mp3" "after crash.mp3"; do
  printf 'ID3' >"$music/$f"
done

rows_of() { /usr/bin/python3 "$here/tools/atspi-list.py" "$1" "MP3 files to convert" 2>/dev/null; }
windows_of() { xdotool search --all --onlyvisible --pid "$1" --name '^Quillmoor$' 2>/dev/null || true; }
has_window() { [ -n "$(windows_of "$1")" ]; }
rows_are() { got=$(rows_of "$1" || true); [ "$got" = "$2" ]; }
wait_for_rows() { # PID EXPECTED
  local got=
  wait_until "$hang_limit" rows_are "$1" "$2" && return 0
  fail "the list of process $1 shows
$got
instead of
$2"
}
start() { # LOG ARGS... (from the music folder)
  local log=$1
  shift
  (cd "$music" && exec "$program" "$@") >"$work/$log" 2>&1 &
  pids+=($!)
  last_pid=$!
}
ends_by_itself() { # PID: the start must end by itself, with status 0
  wait_until "$hang_limit" ended "$1" || fail "process $1 did not end"
  local status=0
  wait "$1" || status=$?
  [ "$status" = 0 ] || fail "process $1 ended with status $status"
}

# 1. Two files and a folder, given relative to the folder the program is started in.
start first.log one.mp3 two.mp3 Album
first=$last_pid
wait_until "$hang_limit" has_window "$first" || fail "the window did not open"
wait_for_rows "$first" "$music/one.mp3
$music/two.mp3
$music/Album/a.mp3
$music/Album/CD 2/b.MP3"
echo "first start lists two files and the folder's MP3 files"

# 2. A second start with a file, from another folder: handed to the first window, and it ends.
(cd "$work/elsewhere" && exec "$program" ../music/late.mp3) >"$work/second.log" 2>&1 &
second=$!
ends_by_itself "$second"
wait_for_rows "$first" "$music/one.mp3
$music/two.mp3
$music/Album/a.mp3
$music/Album/CD 2/b.MP3
$music/late.mp3"
echo "second start added its file to the first window and ended"

# 3. A start without files only brings the open window to the front.
start third.log
ends_by_itself "$last_pid"
[ "$(windows_of "$first" | wc -l)" = 1 ] || fail "the first program shows another window"

# 4. --new-window opens a window of its own, with its own list.
start new-window.log --new-window two.mp3
other=$last_pid
wait_until "$hang_limit" has_window "$other" || fail "--new-window opened no window"
wait_for_rows "$other" "$music/two.mp3"
/usr/bin/python3 "$here/tools/xclose.py" "$(windows_of "$other" | head -n1)" "$other" ||
  fail "the second window did not close"
echo "--new-window opened a second window"

# 5. The first program is killed: its socket is left behind, and the next start must not trust it.
kill -KILL "$first"
wait "$first" 2>/dev/null || true
[ -S "$XDG_RUNTIME_DIR/quillmoor-_$(head -n1 "$work/display").socket" ] || fail "no socket was left to clean up"
start after-crash.log "after crash.mp3"
next=$last_pid
wait_until "$hang_limit" has_window "$next" || fail "after a crash, the next start opened no window"
wait_for_rows "$next" "$music/after crash.mp3"
/usr/bin/python3 "$here/tools/xclose.py" "$(windows_of "$next" | head -n1)" "$next" || fail "the window did not close"
echo "PASS"
