#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the program on a virtual X display, saves a screenshot of its window and closes it.
# Usage: run-headless.sh PROGRAM SCREENSHOT.png [SECONDS]
set -euo pipefail
program=$1
shot=$2
wait_s=${3:-3}
export QT_QPA_PLATFORM=xcb
display_num=$(( 90 + RANDOM % 400 ))
Xvfb ":$display_num" -noreset -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY=":$display_num"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
"$program" &
app=$!
sleep "$wait_s"
if ! kill -0 "$app" 2>/dev/null; then
  echo "The program ended before its window could be captured" >&2
  exit 1
fi
# The main window is the one with a window class; Qt's 1x1 group leader carries the same title.
win=$(xwininfo -root -tree | awk '/"Quillmoor": \("/ {print $1; exit}')
if [ -n "$win" ]; then
  import -window "$win" -frame "$shot"
else
  import -window root "$shot"
fi
echo "Screenshot of the window saved to $shot"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
