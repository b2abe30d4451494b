#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Asks an X window to close, as a window manager's close button does (WM_DELETE_WINDOW).

Usage: xclose.py WINDOW_ID [PID]

With PID, waits for that process to end and exits 1 when it is still running after a limit that only
a hang reaches.
"""
import os
import sys
import time

from Xlib import X, display, protocol

HANG_LIMIT_SECONDS = 120


def send_close(window_id: int) -> None:
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
    )
    window.send_event(event, event_mask=X.NoEventMask)
    # A round trip, so the request has surely reached the server before the connection closes.
    d.sync()
    d.close()


def running(pid: int) -> bool:
    try:
        finished, _ = os.waitpid(pid, os.WNOHANG)
        if finished == pid:
            return False
    except ChildProcessError:
        pass
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie has ended too.
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def main() -> int:
    window_id = int(sys.argv[1], 0)
    pid = int(sys.argv[2]) if len(sys.argv) > 2 else None
    if pid is None:
        send_close(window_id)
        return 0
    send_close(window_id)
    deadline = time.monotonic() + HANG_LIMIT_SECONDS
    while time.monotonic() < deadline:
        if not running(pid):
            return 0
        time.sleep(0.02)
    return 1


if __name__ == "__main__":
    sys.exit(main())
