#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# End-to-end smoke test: starts the real program in a real X window (Xvfb, xcb platform), checks
# the window's client area, its centred position and where its controls stand, reads its
# accessibility tree over AT-SPI as a screen reader does (atspi_check.py), then closes it.
#
# How the controls are checked: a screenshot of the window is taken with ImageMagick, and for each
# control of the window the pixels across its edges are read. Just outside each checked edge
# the window (or frame) background must show; on the designed edge line (+-1 px) the control's own
# border must show. The background is white without the skin file, the button face with it.
#
# Usage: test_smoke.sh APPDIR BUILDDIR
set -euo pipefail

appdir=$1
builddir=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common/wait-until.sh"

# The accessibility bus hangs off a session bus: the test runs inside a private one, which ends
# with it (and takes the accessibility bus with it).
if [ -z "${QUILLMOOR_SMOKE_SESSION_BUS:-}" ]; then
    command -v dbus-run-session >/dev/null || { echo "FAIL: dbus-run-session is not installed" >&2; exit 1; }
    QUILLMOOR_SMOKE_SESSION_BUS=1 exec dbus-run-session -- bash "$here/$(basename "$0")" "$@"
fi
program="$appdir/quillmoor"
shot="$builddir/smoke-screenshot.png"
screen_w=1024
screen_h=768

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -x "$program" ] || fail "no program at $program"
for tool in Xvfb xwininfo import convert od; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"

work=$(mktemp -d "${TMPDIR:-/tmp}/quillmoor-smoke.XXXXXX")
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The program's own home and settings, never the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME/Desktop" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_STYLE_OVERRIDE

# Xvfb picks a free display itself and writes its number to fd 3.
Xvfb -displayfd 3 -noreset -screen 0 "${screen_w}x${screen_h}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_reported() { [ -s "$work/display" ] || ended "$xvfb_pid"; }
wait_until "$hang_limit" display_reported || true
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(tr -d '\n' <"$work/display")"
# The number is written before every client is taken: wait until one is.
wait_until "$hang_limit" takes_clients || fail "Xvfb on $DISPLAY takes no client: $(cat "$work/xvfb.log")"

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$work/app.log" 2>&1 &
app_pid=$!

# The main window: the viewable top-level window of class "quillmoor" (or the program's end).
main_window_shown() {
    ended "$app_pid" && return 0
    for id in $(xwininfo -root -children | awk '/\("quillmoor" / {print $1}'); do
        if xwininfo -id "$id" | grep -q 'Map State: IsViewable'; then
            win=$id
            return 0
        fi
    done
    return 1
}
win=
wait_until "$hang_limit" main_window_shown || true
[ -n "$win" ] || fail "no window of the program appeared: $(cat "$work/app.log")"
# Checked once the program handles events, so that start-up is over.
/usr/bin/python3 "$here/../../tools/xready.py" "$win" || fail "the window does not handle events"

# Window managers and task bars read the window's icon from _NET_WM_ICON: width, height, then
# ARGB pixels, for each size the program carries.
command -v xprop >/dev/null || fail "xprop is not installed"
# xprop draws each size it finds as "Icon (W x H):".
sizes=$(xprop -id "$win" _NET_WM_ICON | grep -ao 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' ' || true)
case "$sizes" in
    *"Icon (16 x 16)"*"Icon (48 x 48)"*) echo "window icon sizes: $sizes" ;;
    *) fail "the window carries no icon of 16 and 48 pixels: ${sizes:-none}" ;;
esac

info=$(xwininfo -id "$win")
field() { echo "$info" | awk -F: -v k="$1" '$1 ~ k {gsub(/ /, "", $2); print $2}'; }
width=$(field "Width")
height=$(field "Height")
left=$(field "Absolute upper-left X")
top=$(field "Absolute upper-left Y")
echo "window $win: ${width}x${height} at $left,$top"
[ "$width" = 536 ] && [ "$height" = 538 ] || fail "client area is ${width}x${height}, not 536x538"
want_left=$(((screen_w - 536) / 2))
want_top=$(((screen_h - 538) / 2))
[ $((left - want_left)) -ge -1 ] && [ $((left - want_left)) -le 1 ] &&
    [ $((top - want_top)) -ge -1 ] && [ $((top - want_top)) -le 1 ] ||
    fail "window at $left,$top is not centred (expected $want_left,$want_top)"

# Start-up must not have shown an error report (a second top-level window).
if xwininfo -root -children | grep -q '"Application Error"'; then
    fail "start-up showed an error report"
fi

# Wait until the window has painted: its margin is no longer black.
painted() {
    import -window "$win" "$shot"
    [ "$(convert "$shot" -colorspace Gray -depth 8 -format '%[fx:round(255*p{3,3})]' info:)" -gt 0 ]
}
wait_until "$hang_limit" painted || fail "the window was never painted"
echo "screenshot: $shot"

# One line of gray values per pixel row.
convert "$shot" -colorspace Gray -depth 8 gray:- | od -An -v -tu1 -w536 >"$work/pixels"

if [ -f "$appdir/x/o.cjs" ]; then skinned=1; else skinned=0; fi

# Control, left, top, width, height (pixels in the window), edges to check. Frames are not checked
# at the top, where the title stands and where the style draws the box line (so neither is the top of
# the bit-rate box, just below it); option buttons only at the left (their indicator).
cat >"$work/controls" <<'EOF'
PushButton6  8   8   520 27  LTRB
ListView1    8   42  520 169 LTRB
PushButton1  8   217 256 27  LTRB
PushButton3  272 217 256 27  LTRB
PushButton4  8   251 256 27  LTRB
PushButton5  272 251 256 27  LTRB
Frame1       8   281 520 53  LRB
Combo1       24  301 488 23  LRB
Frame5       8   339 520 121 LRB
Option1      24  359 241 17  L
Frame2       40  372 456 54  LRB
Text1        56  392 378 23  LTRB
PushButton7  440 392 40  23  LTRB
Option2      24  433 241 17  L
PushButton2  8   468 520 27  LTRB
ProgressBar1 8   503 520 27  LTRB
EOF

awk -v skinned="$skinned" '
    FNR == NR { for (x = 1; x <= NF; x++) px[x - 1, FNR - 1] = $x; next }
    function near(a, b, d) { return a - b <= d && b - a <= d }
    function background(x, y) { return near(px[x, y], bg, 8) }
    function border(x, y) { return !near(px[x, y], bg, 20) }
    function edge(name, side, ox, oy, dx, dy, x1, y1, x2, y2, x3, y3) {
        # (ox, oy) and the next pixel inward (by dx, dy) lie outside the control; (x1..x3, y1..y3)
        # is the designed edge line +-1 px.
        if (!background(ox, oy) || !background(ox + dx, oy + dy)) {
            printf "FAIL: %s %s: (%d,%d) outside is %d/%d, not the background %d\n", name, side, ox, oy,
                px[ox, oy], px[ox + dx, oy + dy], bg
            bad++
        } else if (!border(x1, y1) && !border(x2, y2) && !border(x3, y3)) {
            printf "FAIL: %s %s: no edge at (%d,%d)\n", name, side, x2, y2
            bad++
        }
    }
    FNR != NR {
        if (!started) {
            started = 1
            bg = px[3, 3]
            if (!skinned && bg != 255) { printf "FAIL: background %d is not white\n", bg; bad++ }
            # Gaps between controls show the same background as the window margin.
            split("3,3 267,230 267,264 100,214 4,300 500,464 268,337 530,535 267,500", gaps, " ")
            for (i in gaps) {
                split(gaps[i], p, ",")
                if (px[p[1], p[2]] != bg) { printf "FAIL: gap (%s) is %d, not %d\n", gaps[i], px[p[1], p[2]], bg; bad++ }
            }
        }
        name = $1; l = $2; t = $3; r = $2 + $4 - 1; b = $3 + $5 - 1
        mx = int(l + $4 / 2); my = int(t + $5 / 2)
        if ($6 ~ /L/) edge(name, "left", l - 3, my, 1, 0, l - 1, my, l, my, l + 1, my)
        if ($6 ~ /R/) edge(name, "right", r + 3, my, -1, 0, r - 1, my, r, my, r + 1, my)
        if ($6 ~ /T/) edge(name, "top", mx, t - 3, 0, 1, mx, t - 1, mx, t, mx, t + 1)
        if ($6 ~ /B/) edge(name, "bottom", mx, b + 3, 0, -1, mx, b - 1, mx, b, mx, b + 1)
        checked++
    }
    END {
        printf "background %d (%s), %d controls checked\n", bg, skinned ? "skin" : "no skin", checked
        exit bad ? 1 : 0
    }
' "$work/pixels" "$work/controls" || fail "controls do not stand where designed"

# What a screen reader is told: names, keys, the bit-rate box's label, a message box read once.
timeout 300 /usr/bin/python3 "$here/atspi_check.py" "$app_pid" ||
    fail "the accessibility tree does not say what it should"

# Close it as a window manager's close button does; the program must end by itself and cleanly.
kill -0 "$app_pid" 2>/dev/null || fail "the program ended before it was closed"
/usr/bin/python3 "$here/../../tools/xclose.py" "$win" "$app_pid" || true
wait_until "$hang_limit" ended "$app_pid" || fail "the program did not end when its window was closed"
status=0
wait "$app_pid" 2>/dev/null || status=$?
app_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "PASS"
