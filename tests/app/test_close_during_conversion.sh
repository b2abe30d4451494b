#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program in a real window, starts a conversion with a slow encoder, closes the
# window, and checks that the program ends at once and leaves nothing half-done: no encoder still
# running, no temporary result, no staged encoder.
# Usage: test_close_during_conversion.sh APPDIR BUILDDIR
set -euo pipefail
appdir=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/tests/common/real-window.sh"
# A stand-in still running goes before its folder does.
cleanup_extra() { pkill -f "$work/slow-sox" 2>/dev/null || true; }

export HOME=$work/home XDG_CONFIG_HOME=$work/home/config TMPDIR=$work/tmp
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR" "$work/out"
cat > "$XDG_CONFIG_HOME/Marrowby.conf" <<CONF
[Quillmoor]
Option1=True
Option2=False
Text1=$work/out/
kbps=128 kbps
CONF

# The stand-in encoder: says it started, takes its time (ending with what it waits for when it is
# asked to end), then encodes for real.
cat > "$work/slow-sox" <<STUB
#!/bin/sh
echo \$\$ >> "$work/encoder.pid"
trap 'kill \$! 2>/dev/null; exit 143' TERM
sleep 6 &
wait \$!
/usr/bin/sox "\$@"
status=\$?
# The output is the last argument before the effects.
out=; for a; do [ "\$a" = trim ] && break; out="\$a"; done
echo "\$out" > "$work/encoder.done"
exit \$status
STUB
chmod +x "$work/slow-sox"

start_xvfb

QUILLMOOR_SOX="$work/slow-sox" "$appdir/quillmoor" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_main_window

visible_windows() { xdotool search --onlyvisible --name '^Quillmoor$' 2>/dev/null || true; }

# "Load Sample/Example Files", then No to the question that follows (Escape in the question box).
xdotool mousemove --window "$win" 400 264 click 1
box=""
for _ in $(seq 100); do
  box=$(visible_windows | grep -v -x "$win" | head -n 1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "the sample question did not appear"
# Escape with the pointer over the box: it has the keyboard as the window under the pointer.
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key Escape
for _ in $(seq 100); do
  [ -z "$(visible_windows | grep -v -x "$win" || true)" ] && break
  sleep 0.1
done
[ -z "$(visible_windows | grep -v -x "$win" || true)" ] || fail "the sample question did not close"
# "Start Converting".
xdotool mousemove --window "$win" 268 481 click 1
for _ in $(seq 200); do [ -s "$work/encoder.pid" ] && break; sleep 0.1; done
[ -s "$work/encoder.pid" ] || fail "the encoder was not started"
sleep 0.5
encoder_pids=$(cat "$work/encoder.pid")
holds_unnamed_result "$work/out" $encoder_pids || fail "no result was being written"
[ -z "$(ls -A "$work/out")" ] || fail "a result has a name while it is written: $(ls -A "$work/out")"

# Close as a window manager's close button does.
start=$(date +%s%N)
/usr/bin/python3 "$here/tools/xclose.py" "$win"
for _ in $(seq 40); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && { cat "$work/app.log" >&2; fail "the program did not end when its window was closed"; }
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
app_pid=""
echo "program ended ${elapsed_ms} ms after the close request"
[ "$elapsed_ms" -lt 2000 ] || fail "the program took ${elapsed_ms} ms to end"

for pid in $encoder_pids; do
  kill -0 "$pid" 2>/dev/null && fail "encoder $pid still runs after the program ended"
done
[ -e "$work/encoder.done" ] && fail "an encoder had finished; the close was not during the conversion"
left=$(ls -A "$work/out")
[ -z "$left" ] || fail "files left in the output folder: $left"
staged=$(ls -A "$TMPDIR" | grep -v "^runtime-" || true)
[ -z "$staged" ] || fail "left in the temporary folder: $staged"
echo "no encoder, no temporary result and no staged encoder left"
echo "PASS"
