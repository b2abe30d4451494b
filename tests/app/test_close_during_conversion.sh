#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the real program in a real window, starts a conversion with an encoder that waits longer
# than any test may take, closes the window, and checks that the program ends by itself and leaves
# nothing half-done: the encoders stopped (not left to run out their time), no temporary result, no
# staged encoder, the originals as they were.
# Usage: test_close_during_conversion.sh APPDIR BUILDDIR
set -euo pipefail
appdir=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/tests/common/real-window.sh"
# A stand-in still running (and what it waits on) goes before its folder does.
cleanup_extra() {
  pkill -f "$work/slow-sox" 2>/dev/null || true
  [ -f "$work/sleep.pid" ] && xargs kill <"$work/sleep.pid" 2>/dev/null || true
}

export HOME=$work/home XDG_CONFIG_HOME=$work/home/config TMPDIR=$work/tmp
mkdir -p "$XDG_CONFIG_HOME" "$TMPDIR" "$work/out"
cat > "$XDG_CONFIG_HOME/Marrowby.conf" <<CONF
[Quillmoor]
Option1=True
Option2=False
Text1=$work/out/
kbps=128 kbps
CONF

# The stand-in encoder: says it started, waits longer than any test may take (ending with what it
# waits for when it is asked to end), then encodes for real.
cat > "$work/slow-sox" <<STUB
#!/bin/sh
echo \$\$ >> "$work/encoder.pid"
trap 'kill \$! 2>/dev/null; exit 143' TERM
sleep 600 &
echo \$! >> "$work/sleep.pid"
wait \$!
/usr/bin/sox "\$@"
status=\$?
# The output is the last argument before the effects.
out=; for a; do [ "\$a" = trim ] && break; out="\$a"; done
echo "\$out" > "$work/encoder.done"
exit \$status
STUB
chmod +x "$work/slow-sox"

originals=$(cd "$appdir/Samples" && md5sum -- *)
start_xvfb

QUILLMOOR_SOX="$work/slow-sox" "$appdir/quillmoor" >"$work/app.log" 2>&1 &
app_pid=$!
wait_for_main_window

visible_windows() { xdotool search --onlyvisible --name '^Quillmoor$' 2>/dev/null || true; }
other_window() { box=$(visible_windows | grep -v -x "$win" | head -n 1 || true); [ -n "$box" ]; }
no_other_window() { ! other_window; }
# An encoder is writing a result, which has no name in the output folder.
encoding() { [ -s "$work/encoder.pid" ] && holds_unnamed_result "$work/out" $(cat "$work/encoder.pid"); }

# "Load Sample/Example Files", then No to the question that follows (Escape in the question box).
xdotool mousemove --window "$win" 400 264 click 1
box=""
wait_until "$hang_limit" other_window || fail "the sample question did not appear"
# Escape with the pointer over the box: it has the keyboard as the window under the pointer.
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) key Escape
wait_until "$hang_limit" no_other_window || fail "the sample question did not close"
# "Start Converting": an encoder starts, writing into a temporary result.
xdotool mousemove --window "$win" 268 481 click 1
wait_until "$hang_limit" encoding || fail "no encoder started writing a result"
[ -z "$(ls -A "$work/out")" ] || fail "a result has a name while it is written: $(ls -A "$work/out")"

# Close as a window manager's close button does: the program ends by itself.
/usr/bin/python3 "$here/tools/xclose.py" "$win"
wait_until "$hang_limit" ended "$app_pid" ||
  { cat "$work/app.log" >&2; fail "the program did not end when its window was closed"; }
app_pid=""
echo "the program ended after the close request"

# Each encoder would still be waiting had it not been stopped.
for pid in $(cat "$work/encoder.pid"); do
  ended "$pid" || fail "encoder $pid still runs after the program ended"
done
[ -e "$work/encoder.done" ] && fail "an encoder had finished; the close was not during the conversion"
left=$(ls -A "$work/out")
[ -z "$left" ] || fail "files left in the output folder: $left"
staged=$(ls -A "$TMPDIR" | grep -v "^runtime-" || true)
[ -z "$staged" ] || fail "left in the temporary folder: $staged"
[ "$(cd "$appdir/Samples" && md5sum -- *)" = "$originals" ] || fail "the original files changed"
echo "no encoder, no temporary result and no staged encoder left; the originals are as they were"
echo "PASS"
