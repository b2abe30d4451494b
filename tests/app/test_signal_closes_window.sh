#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program in a real window with a file on its command line, starts converting it
# with an encoder that waits longer than any test may take, then sends SIGTERM (kill, a shutdown) or
# SIGHUP (logging out) and checks that the program closes as its close button does: it ends by
# itself, and leaves no encoder running (they were stopped, not left to run out their time), no
# temporary result, no staged encoder and no socket.
# Usage: test_signal_closes_window.sh APPDIR BUILDDIR
set -euo pipefail
appdir=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/tests/common/real-window.sh"
cleanup_extra() {
  pkill -f "$work/slow-sox" 2>/dev/null || true
  [ -f "$work/sleep.pid" ] && xargs kill <"$work/sleep.pid" 2>/dev/null || true
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/config TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR" "$work/out" "$work/src"
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp "$appdir/Samples/"*.mp3 "$work/src/"
cat > "$XDG_CONFIG_HOME/Marrowby.conf" <<CONF
[Quillmoor]
Option1=True
Option2=False
Text1=$work/out/
kbps=128 kbps
CONF

# The stand-in encoder: says it started and waits longer than any test may take (ending when it is
# asked to).
cat > "$work/slow-sox" <<STUB
#!/bin/sh
echo \$\$ >> "$work/encoder.pid"
trap 'kill \$! 2>/dev/null; exit 143' TERM
sleep 600 &
echo \$! >> "$work/sleep.pid"
wait \$!
STUB
chmod +x "$work/slow-sox"

start_xvfb
# An encoder is writing a result (the folder given keeps its name under the output folder).
encoding() { [ -s "$work/encoder.pid" ] && holds_unnamed_result "$work/out/src" $(cat "$work/encoder.pid"); }

for signal in TERM HUP; do
  rm -f "$work/encoder.pid"
  QUILLMOOR_SOX="$work/slow-sox" "$appdir/quillmoor" "$work/src" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_main_window "SIG$signal"
  ls -A "$XDG_RUNTIME_DIR" | grep -q '\.socket$' || fail "SIG$signal: the window does not listen"
  # "Start Converting": an encoder starts, writing into a temporary result (the folder given keeps
  # its name under the output folder).
  xdotool mousemove --window "$win" 268 481 click 1
  wait_until "$hang_limit" encoding || fail "SIG$signal: no encoder started writing a result"

  kill -s "$signal" "$app_pid"
  wait_until "$hang_limit" ended "$app_pid" || { cat "$work/app.log" >&2; fail "SIG$signal: the program did not end"; }
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "SIG$signal: the program ended with status $status, not as closed"

  # Each encoder would still be waiting had it not been stopped.
  for pid in $(cat "$work/encoder.pid"); do
    ended "$pid" || fail "SIG$signal: encoder $pid still runs after the program ended"
  done
  left=$(find "$work/out" -type f)
  [ -z "$left" ] || fail "SIG$signal: files left in the output folder: $left"
  staged=$(ls -A "$TMPDIR")
  [ -z "$staged" ] || fail "SIG$signal: left in the temporary folder: $staged"
  socket=$(ls -A "$XDG_RUNTIME_DIR" | grep '\.socket$' || true)
  [ -z "$socket" ] || fail "SIG$signal: the socket was left: $socket"
  echo "SIG$signal closed the window and left nothing behind"
done
echo "PASS"
