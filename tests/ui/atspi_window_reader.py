"""Reads the window of process PID over AT-SPI and checks its controls.

    python3 atspi_window_reader.py PID

Every control of the window must be in its accessible tree with its name
and role; those a user acts on also say what they do (a description), and
every button and box that can be used takes the keyboard.
Ends with 0 when they all are, 77 when no AT-SPI bus answers, 1 otherwise.
"""

import sys
import time

import pyatspi

# name (or the start of it), role, whether it has a description.
EXPECTED = [
    ("Select name of first book's file", "push button", True),
    ("Selected file is:", "label", False),
    ("Selected file is:", "text", True),
    ("Author:", "label", False),
    ("Author:", "text", True),
    ("Book:", "label", False),
    ("Book:", "text", True),
    ("Save file as...", "push button", True),
    ("Book will be saved as:", "label", False),
    ("Book will be saved as:", "text", True),
    ("Convert selected book from multi-html to html format", "push button",
     True),
]


def find_application(pid, seconds):
    """The accessible application of process pid, waiting for it."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is None:
                continue
            try:
                if application.get_process_id() == pid and \
                        application.childCount > 0:
                    return application
            except Exception:  # an application that went meanwhile
                continue
        time.sleep(0.2)
    return None


def walk(node, found, depth=0):
    """Every accessible below node, as (name, role, description, states)."""
    if node is None or depth > 30:
        return
    for child in node:
        if child is None:
            continue
        states = child.getState()
        found.append((child.name, child.getRoleName(), child.description,
                      states.contains(pyatspi.STATE_ENABLED),
                      states.contains(pyatspi.STATE_FOCUSABLE)))
        walk(child, found, depth + 1)


def main():
    pid = int(sys.argv[1])
    try:
        pyatspi.Registry.getDesktop(0)
    except Exception as failure:  # no AT-SPI bus
        print("SKIP: no AT-SPI bus answers:", failure)
        return 77
    application = find_application(pid, 30)
    if application is None:
        print("FAIL: the window did not appear on the AT-SPI bus")
        return 1
    # The controls are there once the window is shown.
    found = []
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        found = []
        walk(application, found)
        if any(role == "push button" for _, role, _, _, _ in found):
            break
        time.sleep(0.2)
    for name, role, description, enabled, focusable in found:
        print("%-14s %-55s %s%s | %s" % (
            role, repr(name), "" if enabled else "(disabled) ",
            "(focusable)" if focusable else "", description))

    failures = 0
    for name, role, described in EXPECTED:
        matches = [entry for entry in found
                   if entry[1] == role and entry[0].startswith(name)]
        if not matches:
            print("FAIL: no %s named %r" % (role, name))
            failures += 1
        elif described and not matches[0][2]:
            print("FAIL: the %s %r has no description" % (role, name))
            failures += 1
    # Every button and box that can be used takes the keyboard.
    for name, role, _, enabled, focusable in found:
        if role in ("push button", "text") and enabled and not focusable:
            print("FAIL: the %s %r cannot take the keyboard" % (role, name))
            failures += 1
    # The window's frame and every control in it have a name.
    for name, role, _, _, _ in found:
        if not name and role not in ("filler", "panel", "scroll bar"):
            print("FAIL: a %s has no name" % role)
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
