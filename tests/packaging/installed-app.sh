# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the packaging tests (sourced): checks an installed copy of the program through its launcher.
# Expects `work` (a private temporary folder, removed by the caller's trap) to be set.
: "${work:?}"

tools="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tools" && pwd)"
# shellcheck source=tests/common/wait-until.sh
. "$(dirname "${BASH_SOURCE[0]}")/../common/wait-until.sh"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A private Xvfb on a display number it picks itself, and a settings home nobody else uses.
start_private_desktop() {
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -p "$XDG_CONFIG_HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  export QT_QPA_PLATFORM=xcb
  unset WAYLAND_DISPLAY
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  wait_until "$hang_limit" display_reported || true
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  # The number is written before every client is taken: wait until one is.
  wait_until "$hang_limit" takes_clients || fail "Xvfb on $DISPLAY takes no client: $(cat "$work/xvfb.log")"
}
display_reported() { [ -s "$work/display" ] || ended "$xvfb_pid"; }

# Sets $win to the program's shown main window; also succeeds when the program has ended.
main_window_shown() {
  ended "$app_pid" && return 0
  # The main window has a window class; Qt's 1x1 group leader window has the same title but none.
  win=$(xwininfo -root -tree 2>/dev/null | awk '/"Quillmoor": \("quillmoor" "Quillmoor"\)/ {print $1; exit}' || true)
  [ -n "$win" ] && xwininfo -id "$win" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  win=
  return 1
}

stop_private_desktop() {
  if [ -n "${app_pid:-}" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  if [ -n "${xvfb_pid:-}" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  app_pid=''
  xvfb_pid=''
}

# The installed application folder must hold every fixed file of the built one, byte for byte.
check_fixed_files() {
  local built=$1 installed=$2 rel
  [ -d "$installed/Samples" ] || fail "no Samples folder beside the installed executable in $installed"
  [ -n "$(ls -A "$built/Samples")" ] || fail "the built application folder $built has no sample files"
  while IFS= read -r -d '' rel; do
    rel=${rel#"$built"/}
    cmp -s "$built/$rel" "$installed/$rel" || fail "installed $installed/$rel is missing or differs from $built/$rel"
  done < <(find "$built/x" "$built/Samples" "$built/HAND-M.CUR" "$built/drag.ico" -type f -print0 2>/dev/null)
}

# Starts the launcher from an unrelated working folder, waits for the main window, checks that the
# running program is the installed executable and that it found its sample files, then closes it.
check_launcher_runs() {
  local launcher=$1 real_exe=$2 win=
  mkdir -p "$work/elsewhere"
  (cd "$work/elsewhere" && exec "$launcher") >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_until "$hang_limit" main_window_shown || true
  ended "$app_pid" && fail "the program ended at start: $(cat "$work/app.log")"
  [ -n "$win" ] || fail "no window titled Quillmoor appeared: $(cat "$work/app.log")"
  # Start-up is over once the program handles events.
  /usr/bin/python3 "$tools/xready.py" "$win" || fail "the window does not handle events"
  [ "$(readlink -f "/proc/$app_pid/exe")" = "$(readlink -f "$real_exe")" ] ||
    fail "the launcher ran $(readlink -f "/proc/$app_pid/exe"), not $real_exe"
  [ "$(readlink -f "/proc/$app_pid/cwd")" = "$(readlink -f "$work/elsewhere")" ] || fail "not started from elsewhere"
  # Start-up records the files it finds in its Samples folder; an empty record means it found none.
  grep -q '^Snapshot=..*' "$XDG_CONFIG_HOME/Marrowby.conf" 2>/dev/null ||
    fail "the program recorded no sample files: $(cat "$XDG_CONFIG_HOME/Marrowby.conf" 2>/dev/null)"
  # Close it as a window manager's close button does; the program must end by itself.
  /usr/bin/python3 "$tools/xclose.py" "$win" "$app_pid" || fail "the program did not end when its window was closed"
  wait_until "$hang_limit" ended "$app_pid" || fail "the program did not end when its window was closed"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=''
  [ "$status" = 0 ] || fail "the program ended with status $status: $(cat "$work/app.log")"
}
