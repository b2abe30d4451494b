#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the screenshots in docs/ with the real program on a virtual X display: the window at scale 1
# and at scale 2 (QT_SCALE_FACTOR=2), and the end message after Stop. For the stopped run a stand-in
# encoder that never finishes holds the run still, so that Stop finds files running and files not
# started. Needs Xvfb, xdotool and ImageMagick's import.
# Usage: make-screenshots.sh PROGRAM [DOCS]
set -euo pipefail
program=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
docs=${2:-$here/../docs}
work=$(mktemp -d /tmp/quillmoor-docs.XXXXXX)
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A home of its own with an existing desktop folder, and the shipped samples, many times over, in
# the list.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME/Desktop" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$work/music"
chmod 700 "$XDG_RUNTIME_DIR"
for n in $(seq -w 1 30); do
  for sample in "$here"/../resources/Samples/*.mp3; do
    name=$(basename "$sample" .mp3)
    cp "$sample" "$work/music/$name $n.mp3" # copies: links to one file are that file's other names
  done
done
printf '#!/bin/sh\nexec sleep 600\n' >"$work/slow-sox"
chmod +x "$work/slow-sox"

start_display() { # WIDTHxHEIGHT
  exec 5>"$work/display"
  Xvfb -displayfd 5 -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  exec 5>&-
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
}
stop_display() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=""
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
}
# Waits for a shown window whose title matches, then for the program to draw it; prints its id.
window_named() {
  local id=""
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  [ -n "$id" ] || { echo "no window named $1" >&2; exit 1; }
  /usr/bin/python3 "$here/xready.py" "$id" >/dev/null
  echo "$id"
}

shot_of_window() { # SCREEN SCALE OUTPUT
  start_display "$1"
  QT_SCALE_FACTOR=$2 "$program" --new-window "$work/music" >"$work/app.log" 2>&1 &
  app=$!
  win=$(window_named '^Quillmoor$')
  sleep 1 # the list fills in the background
  import -window "$win" "$3"
  echo "$3"
  stop_display
}

shot_of_window 1024x768 1 "$docs/window-scale1.png"
shot_of_window 1920x1080 2 "$docs/window-scale2.png"

# The end message after Stop: start a run with the stand-in encoder, stop it, capture the message.
start_display 1366x768
QUILLMOOR_SOX="$work/slow-sox" "$program" --new-window "$work/music" >"$work/app.log" 2>&1 &
app=$!
win=$(window_named '^Quillmoor$')
sleep 1
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
xdotool key --window "$win" alt+s # Start Converting
sleep 2
xdotool key --window "$win" alt+s # Stop Converting
box=""
for _ in $(seq 200); do
  box=$(xdotool search --onlyvisible --name '^Quillmoor$' 2>/dev/null | grep -v "^$win$" | tail -n 1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || { cat "$work/app.log" >&2; echo "no end message" >&2; exit 1; }
/usr/bin/python3 "$here/xready.py" "$box" >/dev/null
sleep 0.5
import -window "$box" "$docs/end-message-stopped.png"
echo "$docs/end-message-stopped.png"
stop_display
