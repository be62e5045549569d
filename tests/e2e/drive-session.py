#!/usr/bin/env python3
"""Plays the game in its window with real X input events (xdotool), as a person would.

usage: drive-session.py POINTS_FILE PLAN_FILE

The game writes what can be pressed to POINTS_FILE every frame (GEMWICK_POINTS_FILE): the top
popup, "button NAME X Y" for each shown button, topmost first, and "swap X1 Y1 X2 Y2" while the
board takes input. PLAN_FILE holds one step a line:

  button NAME [POPUP]  waits for the button to show and settle, moves the pointer there and
                   clicks; clicks again when nothing on screen answered within two seconds, or
                   with POPUP, until that popup is on top ("-" for none)
  tap NAME         the same, once, for a button that changes nothing on screen
  swap             waits for the board to take input with no popup open, then drags the swap
  popup NAME       waits until NAME is the top popup ("-" for none)
  wait SECONDS     lets the game run
  wander           moves the pointer about the window without pressing
  win-and-loss     plays the level's attempts (Replay between them) until one is won and one
                   lost: swaps until the win or the no-moves popup; a loss gives up there, the
                   first win watches the win popup's video and closes its ad card

Every wait gives up after 40 seconds, naming the step and what the game last showed.
"""
import os
import subprocess
import sys
import time

PATIENCE = 40.0
SETTLE = 0.7


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def read_points(path):
    try:
        with open(path) as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return None
    state = {"popup": "", "buttons": {}, "swap": None}
    for line in lines:
        words = line.split(" ")
        if words[0] == "popup":
            state["popup"] = " ".join(words[1:])
        elif words[0] == "button" and len(words) == 4:
            state["buttons"].setdefault(words[1], (int(words[2]), int(words[3])))
        elif words[0] == "swap" and len(words) == 5:
            state["swap"] = tuple(int(w) for w in words[1:])
    return state


def wait_for(path, ready, what):
    deadline = time.monotonic() + PATIENCE
    state = None
    while time.monotonic() < deadline:
        state = read_points(path)
        if state is not None:
            found = ready(state)
            if found:
                return found
        time.sleep(0.05)
    sys.exit(f"drive-session: gave up waiting for {what}; the game last showed {state}")


def play_attempt(window, points):
    """Swaps until the attempt ends; the popup that ends it."""
    ended = ("Popups/WinPopup", "Popups/NoMovesOrTimePopup")
    while True:
        state = wait_for(points, lambda s: s if s["popup"] in ended or (s["swap"] and s["popup"] == "") else None,
                         "a swap or the attempt's end")
        if state["popup"] in ended:
            return state["popup"]
        time.sleep(SETTLE)
        state = read_points(points)
        if state and state["swap"] and state["popup"] == "":
            drag(window, *state["swap"])


def win_and_loss(window, points):
    won = lost = False
    for attempt in range(8):
        outcome = play_attempt(window, points)
        print("drive-session: attempt", attempt + 1, "ended in", outcome, flush=True)
        if outcome == "Popups/NoMovesOrTimePopup":
            press(window, points, "ExitButton", expect="Popups/LosePopup")
            lost = True
        elif not won:
            press(window, points, "RewardedButton")
            press(window, points, "AdCloseButton")
            wait_for(points, lambda s: s["popup"] == "Popups/WinPopup", "the win popup after the video")
            won = True
        if won and lost:
            return
        press(window, points, "ReplayButton", expect="Popups/LevelGoalsPopup")
        wait_for(points, lambda s: s["popup"] == "", "the next attempt")
    sys.exit("drive-session: eight attempts without both a win and a loss")


def press(window, points, name, again=True, expect=None):
    """Clicks the button; with `again`, clicks once more when nothing on screen answered (a tap
    that landed while a popup was still on its way, as a person taps again), or when `expect` is
    given, until that popup is on top ("" for none)."""
    for attempt in range(4 if again else 1):
        wait_for(points, lambda s: s["buttons"].get(name), f"the button {name}")
        # A popup opens with a short animation, which a person waits out too.
        time.sleep(SETTLE)
        before = wait_for(points, lambda s: s if s["buttons"].get(name) else None, f"the button {name}")
        x, y = before["buttons"][name]
        move(window, x, y)
        time.sleep(0.05)
        xdotool("click", "1")
        deadline = time.monotonic() + 2
        while time.monotonic() < deadline:
            now = read_points(points)
            if now and expect is not None and now["popup"] == expect:
                return
            if now and expect is None and (now["popup"] != before["popup"] or set(now["buttons"]) != set(before["buttons"])):
                return
            time.sleep(0.05)
    if expect is not None:
        sys.exit(f"drive-session: {name} did not bring up {expect or 'no popup'}; the game shows {read_points(points)}")


def drag(window, x1, y1, x2, y2):
    move(window, x1, y1)
    xdotool("mousedown", "1")
    for i in range(1, 6):
        time.sleep(0.02)
        move(window, x1 + (x2 - x1) * i // 5, y1 + (y2 - y1) * i // 5)
    xdotool("mouseup", "1")


def window_id():
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--name", "Gemwick"], capture_output=True, text=True)
        ids = found.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    sys.exit("drive-session: the game's window did not open")


def move(window, x, y):
    xdotool("mousemove", "--window", window, x, y)


def main():
    points, plan = sys.argv[1], sys.argv[2]
    window = window_id()
    with open(plan) as f:
        steps = [line.split("#")[0].split() for line in f]
    for step in filter(None, steps):
        kind = step[0]
        if kind == "button":
            expect = None if len(step) < 3 else ("" if step[2] == "-" else step[2])
            press(window, points, step[1], expect=expect)
        elif kind == "tap":
            press(window, points, step[1], again=False)
        elif kind == "swap":
            wait_for(points, lambda s: s["swap"] if s["popup"] == "" else None, "a swap")
            time.sleep(SETTLE)
            drag(window, *wait_for(points, lambda s: s["swap"] if s["popup"] == "" else None, "a swap"))
        elif kind == "win-and-loss":
            win_and_loss(window, points)
        elif kind == "popup":
            name = "" if step[1] == "-" else step[1]
            wait_for(points, lambda s: s["popup"] == name, f"the popup {step[1]}")
            # The popup that closed may still be on its way out.
            time.sleep(SETTLE)
        elif kind == "wait":
            time.sleep(float(step[1]))
        elif kind == "wander":
            for x, y in ((40, 60), (200, 300), (120, 500), (300, 200)):
                move(window, x, y)
                time.sleep(0.03)
        else:
            sys.exit(f"drive-session: unknown step {' '.join(step)}")
        print("drive-session:", " ".join(step), flush=True)


if __name__ == "__main__":
    main()
