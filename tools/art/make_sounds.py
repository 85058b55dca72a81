#!/usr/bin/env python3
"""Synthesises the demo's sound effects with nothing but the standard
library (deterministic: the noise comes from a seeded generator):

    python3 tools/art/make_sounds.py game

writes game/Data/Audio/Player/NAME.wav (22050 Hz, mono, 16-bit) for every
sound the player's code plays by name; Data/Scripts/Startup.lua registers
them under those names. The enemies' sounds go to game/Data/Audio/Enemies/,
registered by Data/Scripts/Enemies/Setup.lua.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 22050


def envelope(i, n, attack=0.01, release=0.3):
    t = i / RATE
    total = n / RATE
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (total - t) / (release * total)) if release > 0 else 1.0
    return max(0.0, a * r)


def sweep(seconds, f0, f1, shape="square", volume=0.5, vibrato=0.0):
    n = int(seconds * RATE)
    out, phase = [], 0.0
    for i in range(n):
        k = i / max(1, n - 1)
        f = f0 + (f1 - f0) * k
        if vibrato:
            f *= 1.0 + 0.03 * math.sin(2 * math.pi * vibrato * i / RATE)
        phase += f / RATE
        x = math.sin(2 * math.pi * phase)
        if shape == "square":
            x = 1.0 if x >= 0 else -1.0
        elif shape == "triangle":
            x = 2.0 * abs(2.0 * (phase % 1.0) - 1.0) - 1.0
        out.append(x * volume * envelope(i, n))
    return out


def noise(seconds, volume=0.5, seed=1, lowpass=0.5):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    out, y = [], 0.0
    for i in range(n):
        y += lowpass * (rng.uniform(-1.0, 1.0) - y)
        out.append(y * volume * envelope(i, n, attack=0.002, release=0.8))
    return out


def mix(*parts):
    n = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(n)]


def then(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


SOUNDS = {
    "Jump": lambda: sweep(0.14, 320, 760, "square", 0.35),
    "Land": lambda: mix(noise(0.07, 0.5, seed=2, lowpass=0.2), sweep(0.07, 180, 90, "triangle", 0.4)),
    "Dash": lambda: mix(noise(0.22, 0.45, seed=3, lowpass=0.6), sweep(0.22, 900, 300, "triangle", 0.2)),
    "Splash": lambda: noise(0.35, 0.6, seed=4, lowpass=0.35),
    "IceShatterA": lambda: mix(noise(0.3, 0.4, seed=5, lowpass=0.9), sweep(0.3, 2400, 1600, "triangle", 0.2)),
    "StageSelected": lambda: then(sweep(0.08, 660, 660, "square", 0.3), sweep(0.12, 990, 990, "square", 0.3)),
    "TeleportIn": lambda: sweep(0.45, 200, 1400, "triangle", 0.4, vibrato=30),
    "TeleportOut": lambda: sweep(0.45, 1400, 200, "triangle", 0.4, vibrato=30),
    "BrisaInjured": lambda: then(sweep(0.06, 700, 500, "square", 0.35), sweep(0.1, 400, 250, "square", 0.35)),
    "BrisaDying": lambda: sweep(0.9, 600, 80, "square", 0.35, vibrato=12),
    "CollectTank": lambda: then(*(sweep(0.07, f, f, "square", 0.3) for f in (523, 659, 784, 1046))),
    "SubtankFill": lambda: sweep(0.05, 1200, 1300, "square", 0.25),
    # One unit of health or weapon energy going into the bar: a short
    # rising blip, lower and softer than the sub tank's.
    "HealthRecover": lambda: sweep(0.04, 700, 900, "square", 0.2),
    "BusterCharging": lambda: sweep(0.6, 300, 900, "triangle", 0.3, vibrato=18),
    # The buster's three shot sounds grow with the rank: a short blip, a
    # fuller zap, a deep blast with a noise burst.
    "Rank1BusterShot": lambda: sweep(0.07, 1400, 700, "square", 0.25),
    "Rank2BusterShot": lambda: mix(sweep(0.18, 1100, 300, "square", 0.3),
                                   noise(0.12, 0.25, seed=6, lowpass=0.7)),
    "Rank3BusterShot": lambda: mix(sweep(0.35, 900, 120, "square", 0.3),
                                   sweep(0.35, 450, 60, "triangle", 0.3),
                                   noise(0.25, 0.35, seed=7, lowpass=0.5)),
    "LightningStrike": lambda: mix(noise(0.5, 0.6, seed=8, lowpass=0.95),
                                   then(sweep(0.05, 2200, 1800, "square", 0.25),
                                        sweep(0.3, 300, 60, "triangle", 0.4))),
}

# The enemies' sounds, played by their scripts: a hit on an enemy, an enemy
# bursting, an enemy's shot, the boss's lunge, the boss gate slamming shut
# and rolling open.
ENEMY_SOUNDS = {
    "EnemyHit": lambda: mix(sweep(0.06, 900, 500, "square", 0.25), noise(0.05, 0.2, seed=11, lowpass=0.8)),
    "EnemyExplode": lambda: mix(noise(0.45, 0.6, seed=12, lowpass=0.4),
                                sweep(0.45, 220, 40, "triangle", 0.45)),
    "EnemyShot": lambda: sweep(0.1, 700, 1200, "triangle", 0.25),
    "BossCharge": lambda: mix(sweep(0.4, 120, 360, "square", 0.2), noise(0.4, 0.3, seed=13, lowpass=0.3)),
    "GateShut": lambda: then(noise(0.08, 0.6, seed=14, lowpass=0.5), sweep(0.3, 110, 50, "triangle", 0.5)),
    "GateOpen": lambda: mix(sweep(0.7, 60, 140, "square", 0.15), noise(0.7, 0.25, seed=15, lowpass=0.15)),
}


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "game"
    folder = os.path.join(root, "Data", "Audio", "Player")
    os.makedirs(folder, exist_ok=True)
    for name, make in SOUNDS.items():
        write(os.path.join(folder, name + ".wav"), make())
    folder = os.path.join(root, "Data", "Audio", "Enemies")
    os.makedirs(folder, exist_ok=True)
    for name, make in ENEMY_SOUNDS.items():
        write(os.path.join(folder, name + ".wav"), make())


if __name__ == "__main__":
    main()
