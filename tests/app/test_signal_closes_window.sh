#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program in a real window with a file on its command line, starts converting it
# with a slow encoder, then sends SIGTERM (kill, a shutdown) or SIGHUP (logging out) and checks that
# the program closes as its close button does: it ends at once, and leaves no encoder running, no
# temporary result, no staged encoder and no socket.
# Usage: test_signal_closes_window.sh APPDIR BUILDDIR
set -euo pipefail
appdir=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/tests/common/real-window.sh"
cleanup_extra() { pkill -f "$work/slow-sox" 2>/dev/null || true; }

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

# The stand-in encoder: says it started and takes its time (ending when it is asked to).
cat > "$work/slow-sox" <<STUB
#!/bin/sh
echo \$\$ >> "$work/encoder.pid"
trap 'kill \$! 2>/dev/null; exit 143' TERM
sleep 30 &
wait \$!
STUB
chmod +x "$work/slow-sox"

start_xvfb

for signal in TERM HUP; do
  rm -f "$work/encoder.pid"
  QUILLMOOR_SOX="$work/slow-sox" "$appdir/quillmoor" "$work/src" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_for_main_window "SIG$signal"
  ls -A "$XDG_RUNTIME_DIR" | grep -q '\.socket$' || fail "SIG$signal: the window does not listen"
  # "Start Converting".
  xdotool mousemove --window "$win" 268 481 click 1
  for _ in $(seq 200); do [ -s "$work/encoder.pid" ] && break; sleep 0.1; done
  [ -s "$work/encoder.pid" ] || fail "SIG$signal: the encoder was not started"
  sleep 0.5
  encoder_pids=$(cat "$work/encoder.pid")
  # The folder given keeps its name under the output folder.
  holds_unnamed_result "$work/out/src" $encoder_pids || fail "SIG$signal: no result was being written"

  kill -s "$signal" "$app_pid"
  for _ in $(seq 40); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$app_pid" 2>/dev/null && { cat "$work/app.log" >&2; fail "SIG$signal: the program did not end"; }
  status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "SIG$signal: the program ended with status $status, not as closed"

  for pid in $encoder_pids; do
    kill -0 "$pid" 2>/dev/null && fail "SIG$signal: encoder $pid still runs after the program ended"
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
