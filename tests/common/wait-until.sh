# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the shell tests (sourced). They decide on events (a file appearing, a window showing, a
# process ending), never on how long something took; a wait gives up only after a limit that only a
# hang reaches.
# shellcheck disable=SC2034 # used by the scripts that source this file
hang_limit=120

# wait_until LIMIT COMMAND [ARGS...]: runs COMMAND until it succeeds; returns 1 when LIMIT seconds
# pass first.
wait_until() {
  local limit=$1 deadline
  shift
  deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# ended PID: the process is gone, or has ended and waits only to be reaped.
ended() {
  local stat
  kill -0 "$1" 2>/dev/null || return 0
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  [ "${stat%% *}" = Z ]
}

# takes_clients: the X server on $DISPLAY answers a client.
takes_clients() { xdpyinfo >/dev/null 2>&1; }
