#!/usr/bin/env bash
# Starts the real program in a real window, starts a conversion with a slow encoder, closes the
# window, and checks that the program ends at once and leaves nothing half-done: no encoder still
# running, no temporary result, no staged encoder.
# Usage: test_close_during_conversion.sh APPDIR BUILDDIR
set -euo pipefail
appdir=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  # Let a still running stand-in finish before its folder goes.
  pkill -f "$work/slow-sox" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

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
for last; do :; done
echo "\$last" > "$work/encoder.done"
exit \$status
STUB
chmod +x "$work/slow-sox"

# A display number of its own, chosen by the server, so parallel tests never share one.
exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
exec 5>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb

QUILLMOOR_SOX="$work/slow-sox" "$appdir/quillmoor" >"$work/app.log" 2>&1 &
app_pid=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Quillmoor$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || fail "the window did not open"
sleep 0.5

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
ls -A "$work/out" | grep -q 'quillmoor-' || fail "no temporary result was being written"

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
