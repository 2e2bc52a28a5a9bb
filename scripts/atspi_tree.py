#!/usr/bin/python3
"""Walks Lumeno's accessibility tree as a screen reader sees it (AT-SPI) and reports every
control a user operates or reads that has no name. Exit status 1 when one is found, 2 when the
program is not on the accessibility bus. Run by scripts/atspi_check.sh."""
import sys
import time

import pyatspi

NEEDS_NAME = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PROGRESS_BAR, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LINK, pyatspi.ROLE_IMAGE,
    pyatspi.ROLE_SCROLL_BAR, pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON,
}


def find_application(name, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.5)
    return None


def walk(node, depth, problems, counts):
    try:
        states = node.getState()
        role = node.getRole()
        name = (node.name or "").strip()
        description = (node.description or "").strip()
    except Exception:  # an object that went away while walking
        return
    if not states.contains(pyatspi.STATE_SHOWING):
        return
    line = "  " * depth + f"{node.getRoleName()}: {name!r}"
    if description:
        line += f" — {description!r}"
    print(line)
    if role in NEEDS_NAME or states.contains(pyatspi.STATE_FOCUSABLE):
        counts[0] += 1
        if not name and role not in (pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_FILLER):
            problems.append(line.strip())
    for child in node:
        if child is not None:
            walk(child, depth + 1, problems, counts)


def main():
    app = find_application(sys.argv[1] if len(sys.argv) > 1 else "Lumeno", 30)
    if app is None:
        print("the program is not on the accessibility bus", file=sys.stderr)
        return 2
    problems, counts = [], [0]
    for window in app:
        walk(window, 0, problems, counts)
    print(f"\n{counts[0]} controls to name, {len(problems)} without a name")
    for problem in problems:
        print("  no name:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
