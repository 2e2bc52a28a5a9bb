#!/usr/bin/python3
"""Tabs through each of Lumeno's windows and pages while Orca listens, then reads Orca's debug
file and reports every control the focus reached whose name Orca did not speak. Exit status 1
when one was not spoken, 2 when the program or Orca's speech is missing. Run by
scripts/orca_check.sh: orca_speech.py <application name> <Orca's pid> <Orca's debug file>."""
import os
import re
import signal
import subprocess
import sys
import time
from datetime import datetime

import pyatspi

MAIN, CHOOSER, ABOUT = "Lumeno", "Предпросмотр...", "О программе"
NOT_STOPS = {pyatspi.ROLE_PAGE_TAB_LIST, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL,
             pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW, pyatspi.ROLE_DIALOG}
SPEECH = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)$")


def wait_for(predicate, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        try:
            found = predicate()
        except Exception:  # an object that went away while looking
            found = None
        if found:
            return found
        time.sleep(0.3)
    return None


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def descendants(node):
    for child in node:
        if child is not None and showing(child):
            yield child
            yield from descendants(child)


def window(app, title):
    return next((w for w in app if w is not None and w.name == title and showing(w)), None)


def push_button(app, title, name):
    top = window(app, title)
    if top is None:
        return None
    return next((n for n in descendants(top) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == name), None)


def press(app, title, name):
    button = wait_for(lambda: push_button(app, title, name), 10)
    if button is None:
        raise SystemExit(f"no button «{name}» in the window «{title}»")
    button.queryAction().doAction(0)


def stops(top):
    """The controls Tab reaches in the window, and the page tab the tab bar speaks."""
    found = []
    for node in descendants(top):
        states, role = node.getState(), node.getRole()
        if node.parent is not None and node.parent.getRole() == pyatspi.ROLE_COMBO_BOX:
            continue  # an editable list's own line: the reader speaks the list
        if role == pyatspi.ROLE_PAGE_TAB and states.contains(pyatspi.STATE_SELECTED):
            found.append((node.getRoleName(), node.name))
        elif (states.contains(pyatspi.STATE_FOCUSABLE) and states.contains(pyatspi.STATE_SENSITIVE)
              and role not in NOT_STOPS and node.name):
            found.append((node.getRoleName(), node.name))
    return found


def listen(app, scene, title):
    """Brings the window forward and tabs once round its controls; returns what Orca should say."""
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$", "windowactivate",
                    "--sync"], check=False, capture_output=True, timeout=20)
    top = wait_for(lambda: (w := window(app, title)) and w.getState().contains(pyatspi.STATE_ACTIVE) and w, 10)
    if top is None:
        raise SystemExit(f"{scene}: the window «{title}» did not become active")
    time.sleep(2)
    expected = stops(top)
    start = datetime.now()
    # Twice round: on a busy machine Orca drops a focus that is gone before it gets to it.
    for _ in range(2 * (len(expected) + 1)):
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        time.sleep(0.8)
    time.sleep(2)
    return scene, expected, start


def ended(pid):
    return not os.path.exists(f"/proc/{pid}") or open(f"/proc/{pid}/stat").read().split()[2] == "Z"


def stop_orca(pid):
    """Orca writes its debug file in blocks: it is whole only once Orca has ended. Orca runs its
    signal handler when an event wakes it, so a key follows the signal until it has gone."""
    os.kill(pid, signal.SIGTERM)
    for _ in range(30):
        if ended(pid):
            return
        subprocess.run(["xdotool", "key", "shift"], check=False)
        time.sleep(1)
    os.kill(pid, signal.SIGKILL)


def spoken(log):
    lines = []
    with open(log, encoding="utf-8", errors="replace") as text:
        for line in text:
            match = SPEECH.match(line)
            if match:
                hours, minutes, seconds, said = match.groups()
                lines.append((int(hours) * 3600 + int(minutes) * 60 + float(seconds), said))
    return lines


def seconds(moment):
    return moment.hour * 3600 + moment.minute * 60 + moment.second + moment.microsecond / 1e6


def main():
    name, orca, log = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    app = wait_for(lambda: application(name), 30)
    if app is None or not wait_for(lambda: push_button(app, MAIN, "Задать"), 30):
        print("the program's main window is not on the accessibility bus", file=sys.stderr)
        stop_orca(orca)
        return 2
    time.sleep(5)  # Orca catches up with the splash and the main window's arrival

    scenes = [listen(app, "main window", MAIN)]
    press(app, MAIN, "Просмотреть")
    scenes.append(listen(app, "preview chooser", CHOOSER))
    for button, scene in (("Главное окно", "main-window preview"), ("Окно переговоров", "chat-window preview"),
                          ("Остальные окна", "other-windows preview")):
        press(app, CHOOSER, button)
        scenes.append(listen(app, scene, MAIN))
    press(app, MAIN, "Настроить")
    scenes.append(listen(app, "settings page", MAIN))
    press(app, MAIN, "О программе")
    scenes.append(listen(app, "about box", ABOUT))
    stop_orca(orca)

    speech = spoken(log)
    if not speech:
        print("Orca logged no speech; the end of its debug file:", file=sys.stderr)
        with open(log, encoding="utf-8", errors="replace") as text:
            sys.stderr.writelines(text.readlines()[-40:])
        return 2
    # Orca may speak a little late on a busy machine: a scene's speech runs to the next one's start.
    missing = []
    ends = [seconds(start) for _, _, start in scenes[1:]] + [float("inf")]
    for (scene, expected, start), end in zip(scenes, ends):
        said = [text for moment, text in speech if seconds(start) <= moment < end]
        silent = [f"{role} «{label}»" for role, label in expected if not any(label in text for text in said)]
        print(f"{scene}: {len(expected)} controls, {len(expected) - len(silent)} spoken")
        for line in said:
            print("   said:", line)
        missing += [f"{scene}: {control}" for control in silent]
    print(f"\n{len(missing)} controls not spoken")
    for control in missing:
        print("  not spoken:", control)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
