#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the running program's accessibility tree over AT-SPI, as a screen reader does, and checks
what it says: the controls' names and keys, the bit-rate box's label, and that a message box's text
is read once.

Usage: atspi_check.py PID

Needs the session bus that the program registered on (DBUS_SESSION_BUS_ADDRESS) and the program
started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1. Prints what it found; exits 1 on any mismatch.
"""
import sys
import time

import pyatspi

# Role, name, key (None: no key is checked) of the controls a screen reader announces.
EXPECTED = [
    ("push button", "Help", "Alt+H"),
    ("push button", "Add MP3 File(s)", "Alt+A"),
    ("push button", "Add All MP3 File(s) In Folder", "Alt+I"),
    ("push button", "Clear List", "Alt+C"),
    ("push button", "Load Sample/Example Files", "Alt+L"),
    ("push button", "Start Converting", "Alt+S"),
    ("push button", "Choose output folder", "Alt+F"),
    ("radio button", "Save results to this folder:", "Alt+T"),
    ("radio button", "Save results in folder of original file", "Alt+R"),
    ("panel", "Kilobits Per Second", None),
    ("panel", "Save Option", None),
    ("text", "Output folder", None),
    ("tree", "MP3 files to convert", None),
    ("progress bar", "Progress Bar", None),
]
HELP_TEXT_START = "Please make a backup of your MP3 files"

failures = []


def fail(message):
    print("FAIL: " + message)
    failures.append(message)


# Waits decide on what the tree shows; they give up only after a limit that only a hang reaches.
HANG_LIMIT_SECONDS = 120.0


def wait_for(find, seconds=HANG_LIMIT_SECONDS):
    deadline = time.monotonic() + seconds
    while True:
        found = find()
        if found or time.monotonic() > deadline:
            return found
        time.sleep(0.1)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:  # an application that went away while we looked
            continue
    return None


def descendants(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    for node in descendants(root):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def key_of(node):
    """The key announced with a control: its first action's key binding."""
    try:
        actions = node.queryAction()
    except NotImplementedError:
        return ""
    return actions.getKeyBinding(0) if actions.nActions else ""


def press(node):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    actions.doAction(names.index("Press"))


def main():
    pid = int(sys.argv[1])
    app = wait_for(lambda: application(pid))
    if app is None:
        print("FAIL: the program is not on the accessibility bus")
        return 1
    window = wait_for(lambda: find(app, "push button", "Help") and app)
    if window is None:
        print("FAIL: the main window's controls never appeared")
        return 1

    for role, name, key in EXPECTED:
        node = find(app, role, name)
        if node is None:
            fail("no %s named %r" % (role, name))
            continue
        if key is not None and key_of(node).lower() != key.lower():
            fail("%r announces key %r, not %r" % (name, key_of(node), key))
        else:
            print("ok: %s %r %s" % (role, name, key or ""))

    # The bit-rate box is named by its entry and labelled by its frame's title.
    combo = next((n for n in descendants(app) if n.getRoleName() == "combo box"), None)
    if combo is None:
        fail("no combo box")
    else:
        labels = [
            relation.getTarget(i).name
            for relation in combo.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())
        ]
        if combo.name != "256 kbps":
            fail("the bit-rate box is named %r, not its entry '256 kbps'" % combo.name)
        if labels != ["Kilobits Per Second"]:
            fail("the bit-rate box is labelled by %r" % labels)
        else:
            print("ok: combo box %r labelled by %r" % (combo.name, labels[0]))

    # A message box: its text is read once, then OK closes it.
    press(find(app, "push button", "Help"))
    alert = wait_for(lambda: next((n for n in descendants(app) if n.getRoleName() == "alert"), None))
    if alert is None:
        fail("Help showed no message box")
    else:
        texts = [alert.name, alert.description]
        for node in descendants(alert):
            texts += [node.name, node.description]
        count = sum(text.count(HELP_TEXT_START) for text in texts if text)
        if count != 1:
            fail("the message box's text is read %d times: %r" % (count, texts))
        else:
            print("ok: alert %r reads its text once" % alert.name)
        press(find(alert, "push button", "OK"))
        if wait_for(lambda: not any(n.getRoleName() == "alert" for n in descendants(app))) is False:
            fail("the message box did not close")

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
