#!/usr/bin/python3
"""Asks an X window to close, as a window manager's close button does (WM_DELETE_WINDOW).

Usage: xclose.py WINDOW_ID [PID]

With PID, waits up to two seconds for that process to end and repeats the request up to three
times: with no window manager running, a request now and then goes undelivered. Prints how many
requests it took when more than one, and exits 1 when the process is still running at the end.
"""
import os
import sys
import time

from Xlib import X, display, protocol


def send_close(window_id: int) -> None:
    d = display.Display()
    window = d.create_resource_object("window", window_id)
    protocols = d.intern_atom("WM_PROTOCOLS")
    delete = d.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
    )
    window.send_event(event, event_mask=X.NoEventMask)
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
    for attempt in range(1, 4):
        send_close(window_id)
        deadline = time.monotonic() + 2.0
        while time.monotonic() < deadline:
            if not running(pid):
                if attempt > 1:
                    print(f"the close request was repeated {attempt - 1} time(s)")
                return 0
            time.sleep(0.02)
    return 1


if __name__ == "__main__":
    sys.exit(main())
