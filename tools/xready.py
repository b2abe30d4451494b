#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Waits until a shown X window's program handles events: sends it _NET_WM_PING, as a window manager
does, and waits for the answer that its event loop sends back to the root window.

Usage: xready.py WINDOW_ID

Exits 0 on the answer, 1 when none comes within a limit that only a hang reaches.
"""
import select
import sys
import time

from Xlib import X, display, protocol

HANG_LIMIT_SECONDS = 120


def main() -> int:
    window_id = int(sys.argv[1], 0)
    d = display.Display()
    root = d.screen().root
    # The answer is sent to the root window, for those that listen to its structure (Qt) or its
    # substructure (other toolkits).
    root.change_attributes(event_mask=X.StructureNotifyMask | X.SubstructureNotifyMask)
    window = d.create_resource_object("window", window_id)
    protocols = d.intern_atom("WM_PROTOCOLS")
    ping = d.intern_atom("_NET_WM_PING")
    stamp = int(time.monotonic() * 1000) & 0xFFFFFFFF
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [ping, stamp, window_id, 0, 0])
    )
    window.send_event(event, event_mask=X.NoEventMask)
    d.flush()
    deadline = time.monotonic() + HANG_LIMIT_SECONDS
    while time.monotonic() < deadline:
        while d.pending_events():
            answer = d.next_event()
            if (
                answer.type == X.ClientMessage
                and answer.client_type == protocols
                and answer.data[1][0] == ping
                and answer.data[1][1] == stamp
            ):
                return 0
        select.select([d], [], [], 1.0)
    print(f"window {window_id:#x} did not answer a ping", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
