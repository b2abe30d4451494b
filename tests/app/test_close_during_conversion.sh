#!/usr/bin/env bash
# Starts the real program in a real window, starts a conversion with a slow encoder, closes the
# window, and checks that the program ends at once while the encoder goes on and writes its file.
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

# The stand-in encoder: says it started, takes its time, then encodes for real.
cat > "$work/slow-sox" <<STUB
#!/bin/sh
echo \$\$ > "$work/encoder.pid"
sleep 4
/usr/bin/sox "\$@"
status=\$?
for last; do :; done
echo "\$last" > "$work/encoder.done"
exit \$status
STUB
chmod +x "$work/slow-sox"

display_num=$(( 500 + RANDOM % 400 ))
Xvfb ":$display_num" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display_num" QT_QPA_PLATFORM=xcb
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

QUILLMOOR_SOX="$work/slow-sox" "$appdir/quillmoor" &
app_pid=$!
win=""
for _ in $(seq 100); do
  win=$(xdotool search --onlyvisible --name '^Quillmoor$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || fail "the window did not open"
sleep 0.5

# "Load Sample/Example Files", then No to the question (Escape over the centred box).
xdotool mousemove --window "$win" 400 264 click 1
sleep 1
xdotool mousemove --window "$win" 268 269 key Escape
sleep 0.5
# "Start Converting".
xdotool mousemove --window "$win" 268 481 click 1
for _ in $(seq 100); do [ -s "$work/encoder.pid" ] && break; sleep 0.1; done
[ -s "$work/encoder.pid" ] || fail "the encoder was not started"
encoder_pid=$(cat "$work/encoder.pid")

start=$(date +%s%N)
/usr/bin/python3 "$here/tools/xclose.py" "$win"
for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not end when its window was closed"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
app_pid=""
echo "program ended ${elapsed_ms} ms after the close request"
[ "$elapsed_ms" -lt 2000 ] || fail "the program took ${elapsed_ms} ms to end"

kill -0 "$encoder_pid" 2>/dev/null || fail "the encoder did not go on after the program ended"
[ -e "$work/encoder.done" ] && fail "the encoder had already finished; the close was not during the conversion"
for _ in $(seq 150); do [ -e "$work/encoder.done" ] && break; sleep 0.1; done
[ -e "$work/encoder.done" ] || fail "the encoder did not finish"
output=$(cat "$work/encoder.done")
[ -s "$output" ] || fail "the encoder did not write its file ($output)"
echo "encoder went on and wrote $output"
echo "PASS"
