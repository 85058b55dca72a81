#!/usr/bin/env python3
"""Turns a list of steps ("hold these keys for N ticks") into a replay file
(.ivr, the format described at the top of src/platform/Replay.h), with
nothing but the standard library:

    python3 tools/replay/make_replay.py game/Replays/TiledDemoRun.steps

writes game/Replays/TiledDemoRun.ivr beside the steps file (or the file
named by a second argument). A steps file has one step per line; "#" starts
a comment:

    seed 7                 the random seed (once, before the first step)
    wait 60                nothing held for 60 ticks
    Right 40               Right held for 40 ticks
    Right+Jump 18          Right and Jump held for 18 ticks
    Right 1                Jump let go (Right stays down: no new press)

Between two steps only what changes is sent: keys that are no longer held go
up, keys that are new go down, so a key held across steps is pressed once.
To press a key again, leave it out for a step in between. Names are the
game's controls with their default keys (Left, Right, Up, Down, Jump, Dash,
Shoot, AltShot, KillMe, SlapMe, Pause) or Allegro key names (Z, SPACE, F1,
...). The replay ends after the last step.
"""
import os
import sys

# Allegro 5 key codes of the key names used (src/platform/KeyNames.cpp).
KEY_CODES = {chr(ord("A") + i): 1 + i for i in range(26)}
KEY_CODES.update({str(i): 27 + i for i in range(10)})
KEY_CODES.update({f"F{i}": 46 + i for i in range(1, 13)})
KEY_CODES.update({"ESCAPE": 59, "TAB": 64, "ENTER": 67, "SPACE": 75,
                  "LEFT": 82, "RIGHT": 83, "UP": 84, "DOWN": 85, "LCTRL": 217})

# The controls' first default keys (src/platform/ControlManager.cpp).
CONTROLS = {"Left": "LEFT", "Right": "RIGHT", "Up": "UP", "Down": "DOWN", "Jump": "Z", "Dash": "C",
            "Shoot": "X", "AltShot": "S", "KillMe": "O", "SlapMe": "P", "Pause": "ENTER"}


def key_code(name):
    key = CONTROLS.get(name, name.upper())
    if key not in KEY_CODES:
        raise ValueError(f"unknown key or control {name!r}")
    return KEY_CODES[key]


def parse_steps(text, where="steps"):
    """Returns (seed, [(set of key codes, ticks), ...])."""
    seed, steps = 1, []
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].split()
        if not line:
            continue
        if len(line) != 2:
            raise ValueError(f"{where}:{number}: expected 'KEYS TICKS', got {raw.strip()!r}")
        what, count = line
        if not count.isdigit():
            raise ValueError(f"{where}:{number}: {count!r} is not a number of ticks")
        if what == "seed":
            seed = int(count)
            continue
        keys = set() if what == "wait" else {key_code(k) for k in what.split("+")}
        if int(count) > 0:
            steps.append((keys, int(count)))
    return seed, steps


def replay_text(seed, steps):
    out = [f"IVREPLAY 1\nseed {seed}\njoystick none\n"]
    down, tick = set(), 0

    def snapshot():
        return ",".join(str(k) for k in sorted(down)) or "-"

    for keys, count in steps:
        events = []
        for k in sorted(down - keys):
            down.discard(k)
            events.append(f"ku {snapshot()}")
        for k in sorted(keys - down):
            down.add(k)
            events.append(f"kd {k} {snapshot()}")
        for i in range(count):
            tick += 1
            out.append(" ".join([str(tick)] + (events if i == 0 else [])) + "\n")
    out.append(f"end {tick}\n")
    return "".join(out)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    source = sys.argv[1]
    target = sys.argv[2] if len(sys.argv) == 3 else os.path.splitext(source)[0] + ".ivr"
    with open(source) as f:
        try:
            seed, steps = parse_steps(f.read(), source)
        except ValueError as e:
            sys.exit(str(e))
    with open(target, "w") as f:
        f.write(replay_text(seed, steps))


if __name__ == "__main__":
    main()
