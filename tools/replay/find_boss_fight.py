#!/usr/bin/env python3
"""Finds the input of a won boss fight in the boss arena and writes it as a
step list (the form make_replay.py reads), with nothing but the standard
library:

    python3 tools/replay/find_boss_fight.py build/game game/Replays/BossFight.steps
    python3 tools/replay/make_replay.py game/Replays/BossFight.steps

The fight is found by trying moves, like a player who looks a moment ahead:
from the arena's start it walks into the room (which shuts the gate and
brings the boss in), then, a segment of a few ticks at a time, it plays each
of a handful of moves (plain shots or a charged one toward the boss, a jump
with shots, jumping away or over it, a dash away, running away, standing),
each followed by a moment of plain shots, and keeps the move whose end finds
the player healthiest and the boss weakest. Every trial plays the game from
its start, headless, so the game's own rules decide what happens; the game
is deterministic, so the kept moves replay the same fight. It ends a little
after the boss is gone, once the gate has opened.

The game tree given (a built one: the ironvale executable beside Data/) is
copied to a temporary folder, where the arena's script gets an auto-script
that prints the boss's health each tick; the copy is removed afterwards.
A changed boss or arena plays differently: run this again and remake the
replay.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_replay  # noqa: E402  (beside this file)

SEGMENT = 20     # ticks a move lasts (a charged shot lasts longer)
LOOKAHEAD = 40   # plain shots played after a move before it is judged
SEED = 5
AFTER = 200      # ticks waited once the boss is gone: the gate opens and
                 # the stage is complete. Its end (a transition to the stage
                 # select, 240 ticks after the win) is left out: a transition
                 # waits for a drawn frame before it fades, so in a window
                 # that falls behind it starts later than headless.

WATCHER = """
-- Added by find_boss_fight.py: the boss's health every tick.
if not EM_Exists("FightWatcher") then
    AIAutoScript_Create("FightWatcher", "Data/Scripts/Test/FightWatcher.lua", 1, false)
    DL_PopActiveEntity()
end
"""

WATCHER_SCRIPT = """gFightTick = (gFightTick or 0) + 1
local health, x = -1, 0
if BossArena and EM_Exists(BossArena.boss) then
    EM_PushEntity(BossArena.boss)
    health = Enemy_GetProperty("Health")
    x = Enemy_GetProperty("Position")
    DL_PopActiveEntity()
end
Debug_ForcePrint(string.format("FIGHT %d %d %.1f %s\\n", gFightTick, health, x,
                               BossArena and BossArena.state or "none"))
"""

STATE = re.compile(r"tick (\d+) x=\w+\(([-\d.e+]+)\) y=\w+\(([-\d.e+]+)\) .* mode=(\w+) .*health=(-?\d+)")


class Game:
    def __init__(self, game_dir):
        self.binary = os.path.abspath(os.path.join(game_dir, "ironvale"))
        self.tree = tempfile.mkdtemp(prefix="bossfight-")
        for name in ("Bootstrap.lua", "Configuration.lua", "Data", "Shaders", "Saves"):
            source = os.path.join(game_dir, name)
            if os.path.isdir(source):
                shutil.copytree(source, os.path.join(self.tree, name))
            elif os.path.exists(source):
                shutil.copy(source, self.tree)
        os.makedirs(os.path.join(self.tree, "Data", "Scripts", "Test"), exist_ok=True)
        with open(os.path.join(self.tree, "Data", "Scripts", "Test", "FightWatcher.lua"), "w") as f:
            f.write(WATCHER_SCRIPT)
        with open(os.path.join(self.tree, "Data", "Scripts", "Maps", "BossArena.lua"), "a") as f:
            f.write(WATCHER)

    def close(self):
        shutil.rmtree(self.tree, ignore_errors=True)

    def play(self, steps, ticks):
        """Plays the steps for `ticks` ticks; returns the player's state and
        the boss's (health, x, fight state) by tick."""
        replay = os.path.join(self.tree, "trial.ivr")
        log = os.path.join(self.tree, "trial.log")
        with open(replay, "w") as f:
            f.write(make_replay.replay_text(SEED, [(keys_of(k), n) for k, n in steps]))
        run = subprocess.run([self.binary, "-headless", "-skipto", "BossArena", "-ticks", str(ticks), "-replay",
                              replay, "-statelog", log], cwd=self.tree, capture_output=True, text=True)
        boss = {}
        for line in run.stderr.splitlines():
            if line.startswith("FIGHT "):
                _, tick, health, x, state = line.split()
                boss[int(tick)] = (int(health), float(x), state)
        player = {}
        with open(log) as f:
            for line in f:
                m = STATE.match(line)
                if m:
                    player[int(m.group(1))] = (float(m.group(2)), float(m.group(3)), m.group(4), int(m.group(5)))
        return player, boss


def keys_of(text):
    return set() if not text else {make_replay.key_code(k) for k in text.split("+")}


def shots(ticks, held=""):
    """Plain shots: Shoot pressed for 2 ticks, let go for 4, over `ticks`."""
    out, t = [], 0
    while t < ticks:
        out.append((held + "+Shoot" if held else "Shoot", min(2, ticks - t)))
        t += 2
        if t < ticks:
            out.append((held, min(4, ticks - t)))
            t += 4
    return out


def moves(player_x, boss_x):
    # The boss's box is 36 wide, the player's 19.
    toward = "Left" if boss_x + 18 < player_x + 9.5 else "Right"
    away = "Right" if toward == "Left" else "Left"
    return {
        "shoot": [(toward, 1)] + shots(SEGMENT - 1),
        "charge": [(toward, 1), ("Shoot", 40), ("", 1)],
        "jump and shoot": [(toward + "+Jump", 1)] + shots(SEGMENT - 3, "Jump") + [("", 2)],
        "jump away": [(away + "+Jump", SEGMENT - 2), (away, 2)],
        "jump over": [(toward + "+Jump", SEGMENT - 2), (toward, 2)],
        "dash away": [(away + "+Dash", SEGMENT - 4), ("", 4)],
        "run away": [(away, SEGMENT - 2), ("", 2)],
        "stand": [("", SEGMENT)],
    }


def total(steps):
    return sum(n for _, n in steps)


def judge(player, boss, tick):
    if any(state[2] == "dying" for t, state in player.items() if t <= tick):
        return -10 ** 6
    boss_health = boss.get(tick, (0,))[0]
    return 12 * player[tick][3] - 4 * max(boss_health, 0)


def find(game):
    # Into the room: the zone two tiles in shuts the gate behind the player.
    steps = [("", 10), ("Right", 120)]
    comments = {0: "into the room: the gate shuts behind the player and the boss drops in"}
    while True:
        now = total(steps)
        if now > 12000:
            sys.exit("find_boss_fight.py: no won fight within 12000 ticks")
        player, boss = game.play(steps, now)
        health, boss_x, state = boss.get(now, (0, 600.0, "none"))
        if state == "won":
            break
        options = moves(player[now][0], boss_x)
        horizon = now + max(total(m) for m in options.values()) + LOOKAHEAD
        best = None
        for name, move in options.items():
            trial = steps + move
            trial += shots(horizon - total(trial))
            p, b = game.play(trial, horizon)
            score = judge(p, b, horizon)
            if best is None or score > best[0]:
                best = (score, name, move)
        comments[len(steps)] = "%s (tick %d: player %d, boss %d)" % (best[1], now, player[now][3], health)
        steps += best[2]
    comments[len(steps)] = "the boss is gone: the gate opens and the stage is complete"
    steps.append(("", AFTER))
    return steps, comments


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    game = Game(sys.argv[1])
    try:
        steps, comments = find(game)
    finally:
        game.close()
    lines = ["# A won fight with the boss, from the arena's start: found by",
             "#   python3 tools/replay/find_boss_fight.py build/game game/Replays/BossFight.steps",
             "# and turned into BossFight.ivr by",
             "#   python3 tools/replay/make_replay.py game/Replays/BossFight.steps",
             "# Each line holds keys for a number of ticks (60 a second); the comments",
             "# name the move each group of lines makes.",
             "seed %d" % SEED]
    for i, (keys, ticks) in enumerate(steps):
        if i in comments:
            lines.append("# " + comments[i])
        lines.append("%s %d" % (keys or "wait", ticks))
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
