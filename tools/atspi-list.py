#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what a running program's list shows, read through the desktop's accessibility tree (AT-SPI),
as a screen reader reads it: one line per row, its first cell (the column headers left out).

Usage: atspi-list.py PID LIST_NAME

Needs a session bus with the accessibility bus enabled (org.a11y.Status IsEnabled) before the program
started. Exits 1 when the program or its list cannot be found.
"""
import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
ROOT = "/org/a11y/atspi/accessible/root"


def accessibility_bus() -> dbus.bus.BusConnection:
    session = dbus.SessionBus()
    address = session.get_object("org.a11y.Bus", "/org/a11y/bus").GetAddress(dbus_interface="org.a11y.Bus")
    return dbus.bus.BusConnection(str(address))


def name_of(bus, owner, path) -> str:
    obj = bus.get_object(owner, path, introspect=False)
    return str(obj.Get(ACCESSIBLE, "Name", dbus_interface="org.freedesktop.DBus.Properties"))


def children_of(bus, owner, path):
    obj = bus.get_object(owner, path, introspect=False)
    return [(str(o), str(p)) for o, p in obj.GetChildren(dbus_interface=ACCESSIBLE)]


def find(bus, owner, path, wanted, depth=0):
    if name_of(bus, owner, path) == wanted:
        return path
    if depth > 12:
        return None
    for child_owner, child_path in children_of(bus, owner, path):
        found = find(bus, child_owner, child_path, wanted, depth + 1)
        if found:
            return found
    return None


def main() -> int:
    pid = int(sys.argv[1])
    list_name = sys.argv[2]
    bus = accessibility_bus()
    daemon = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus")
    for owner in daemon.ListNames(dbus_interface="org.freedesktop.DBus"):
        if not owner.startswith(":"):
            continue
        try:
            if int(daemon.GetConnectionUnixProcessID(owner, dbus_interface="org.freedesktop.DBus")) != pid:
                continue
            path = find(bus, str(owner), ROOT, list_name)
        except dbus.exceptions.DBusException:
            continue
        if path is None:
            continue
        table = bus.get_object(str(owner), path, introspect=False)
        columns = int(table.Get("org.a11y.atspi.Table", "NColumns", dbus_interface="org.freedesktop.DBus.Properties"))
        cells = []
        for child_owner, child_path in children_of(bus, str(owner), path):
            # The list's column headers are children too; the cells of the rows are the rest.
            role = bus.get_object(child_owner, child_path, introspect=False).GetRoleName(dbus_interface=ACCESSIBLE)
            if "header" not in str(role):
                cells.append((child_owner, child_path))
        for child_owner, child_path in cells[:: max(1, columns)]:
            print(name_of(bus, child_owner, child_path))
        return 0
    print(f"no list named {list_name!r} in process {pid}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
