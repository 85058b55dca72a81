#!/usr/bin/env python3
"""Synthesises the demo's sound effects with nothing but the standard
library (deterministic: the noise comes from a seeded generator):

    python3 tools/art/make_sounds.py game

writes game/Data/Audio/Player/NAME.wav (22050 Hz, mono, 16-bit) for every
sound the player's code plays by name; Data/Scripts/Startup.lua registers
them under those names. The enemies' sounds go to game/Data/Audio/Enemies/,
registered by Data/Scripts/Enemies/Setup.lua; the menus' sounds and their two
music loops to game/Data/Audio/Menus/, registered by
Data/Scripts/Menus/Setup.lua.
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


# The menus' sounds: moving between entries (a short tick) and choosing one
# (a two-note chime).
def bell(seconds, f, volume):
    """A struck tone: the note and two softer partials, decaying fast."""
    n = int(seconds * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        decay = math.exp(-t * 9.0) * min(1.0, t / 0.003)
        x = (math.sin(2 * math.pi * f * t) + 0.35 * math.sin(2 * math.pi * 2 * f * t)
             + 0.15 * math.sin(2 * math.pi * 3.01 * f * t))
        out.append(x * volume * decay)
    return out


MENU_SOUNDS = {
    "MenuChange": lambda: mix(sweep(0.03, 1900, 1500, "square", 0.18), noise(0.015, 0.12, seed=21, lowpass=0.9)),
    "MenuSelect": lambda: mix(bell(0.45, 880.0, 0.3), then([0.0] * int(0.07 * RATE), bell(0.5, 1318.5, 0.3))),
}


# ------------------------------------------------------------------ music
#
# Two short loops of our own: the title's theme (A minor, 120 beats a
# minute, 8 bars, 16 s) and the stage select's tune (D major, 150 beats a
# minute, 8 bars, 12.8 s). Each is a lead, a bass, an arpeggio of the bar's
# chord and drums, rendered into a buffer exactly one loop long: a note that
# rings past the end wraps round to the start, so the loop has no seam.

NOTE_INDEX = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def pitch(name):
    """'A4' -> 440 Hz."""
    octave = int(name[-1])
    return 440.0 * 2.0 ** ((NOTE_INDEX[name[:-1]] + 12 * (octave + 1) - 69) / 12.0)


def tone(kind, f, seconds, volume, release=0.04):
    """One note of an instrument: 'lead' (a quarter-duty pulse with a late
    vibrato), 'bass' (triangle), 'arp' (a thin pulse, short)."""
    n = int((seconds + release) * RATE)
    held = seconds * RATE
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        g = f
        if kind == "lead" and t > 0.18:
            g *= 1.0 + 0.006 * math.sin(2 * math.pi * 5.5 * t)
        phase = (phase + g / RATE) % 1.0
        if kind == "bass":
            x = 4.0 * abs(phase - 0.5) - 1.0
        else:
            duty = 0.25 if kind == "lead" else 0.125
            x = 1.0 if phase < duty else -1.0
        attack = min(1.0, i / (0.004 * RATE))
        sustain = 0.75 + 0.25 * math.exp(-t * 8.0) if kind == "lead" else math.exp(-t * (3.0 if kind == "bass" else 14.0))
        tail = 1.0 if i < held else max(0.0, 1.0 - (i - held) / (release * RATE))
        out.append(x * volume * attack * sustain * tail)
    return out


def drum(kind, seed):
    if kind == "kick":
        return sweep(0.12, 130, 40, "sine", 0.7)
    if kind == "snare":
        return mix(noise(0.11, 0.35, seed=seed, lowpass=0.8), sweep(0.06, 220, 160, "triangle", 0.2))
    return noise(0.03, 0.12, seed=seed, lowpass=0.98)


def render_loop(bpm, bars, lead, chords, bass_pattern, arp_step, volumes):
    """`lead`: (note or None, beats) in order; `chords`: one list of note
    names per bar (root first); `bass_pattern`: per eighth, the index in the
    bar's chord (or None for a rest), an octave below; `arp_step`: beats
    between arpeggio notes."""
    beat = 60.0 / bpm
    total = int(round(bars * 4 * beat * RATE))
    buf = [0.0] * total

    def put(start_beats, samples):
        start = int(round(start_beats * beat * RATE))
        for i, x in enumerate(samples):
            buf[(start + i) % total] += x

    at = 0.0
    for note, beats in lead:
        if note:
            put(at, tone("lead", pitch(note), beats * beat * 0.92, volumes["lead"]))
        at += beats
    assert abs(at - bars * 4) < 1e-6, at
    for bar, chord in enumerate(chords):
        for k, index in enumerate(bass_pattern):
            if index is not None:
                name = chord[index % len(chord)]
                octave = int(name[-1]) - 2 + (1 if index >= len(chord) else 0)
                put(bar * 4 + k * 0.5, tone("bass", pitch(name[:-1] + str(octave)), beat * 0.45, volumes["bass"]))
        steps = int(4 / arp_step)
        for k in range(steps):
            put(bar * 4 + k * arp_step, tone("arp", pitch(chord[k % len(chord)]), beat * arp_step * 0.6,
                                            volumes["arp"], release=0.02))
        for b in range(4):
            put(bar * 4 + b, drum("kick" if b % 2 == 0 else "snare", 30 + bar * 4 + b))
            put(bar * 4 + b + 0.5, drum("hat", 60 + bar * 4 + b))
            put(bar * 4 + b, drum("hat", 90 + bar * 4 + b))
    peak = max(abs(x) for x in buf) or 1.0
    return [x * 0.8 / peak for x in buf]


def title_theme():
    lead = [("A4", 1), ("C5", .5), ("E5", .5), ("A5", 1.5), ("G5", .5),
            ("F5", 1), ("E5", .5), ("C5", .5), ("A4", 2),
            ("G4", 1), ("C5", .5), ("E5", .5), ("G5", 1), ("E5", 1),
            ("D5", 1.5), ("B4", .5), ("G4", 1), ("B4", 1),
            ("A4", 1), ("C5", .5), ("E5", .5), ("A5", 1), ("B5", .5), ("C6", .5),
            ("A5", 1.5), ("F5", .5), ("C5", 1), ("F5", 1),
            ("G5", 1), ("F5", .5), ("E5", .5), ("D5", 1), ("B4", 1),
            ("E5", 2), ("G#4", 1), ("B4", 1)]
    chords = [["A4", "C5", "E5"], ["F4", "A4", "C5"], ["C4", "E4", "G4"], ["G4", "B4", "D5"],
              ["A4", "C5", "E5"], ["F4", "A4", "C5"], ["G4", "B4", "D5"], ["E4", "G#4", "B4"]]
    bass = [0, None, 0, 3, 0, None, 2, 0]
    return render_loop(120, 8, lead, chords, bass, 0.25, {"lead": 0.30, "bass": 0.45, "arp": 0.10})


def stage_select_theme():
    lead = [("F#5", .5), ("A5", .5), ("D6", 1), ("A5", .5), ("F#5", .5), ("E5", 1),
            ("D5", .5), ("F#5", .5), ("B5", 1.5), ("A5", .5), ("F#5", 1),
            ("G5", 1), ("B5", .5), ("D6", .5), ("B5", 1), ("G5", 1),
            ("A5", 1.5), ("G5", .5), ("F#5", 1), ("E5", 1),
            ("F#5", .5), ("A5", .5), ("D6", 1), ("E6", .5), ("D6", .5), ("A5", 1),
            ("B5", 1), ("A5", .5), ("F#5", .5), ("D5", 1), ("F#5", 1),
            ("G5", .5), ("A5", .5), ("B5", 1), ("D6", 1), ("B5", 1),
            ("A5", 2), ("C#6", 1), ("E5", 1)]
    chords = [["D4", "F#4", "A4"], ["B3", "D4", "F#4"], ["G3", "B3", "D4"], ["A3", "C#4", "E4"],
              ["D4", "F#4", "A4"], ["B3", "D4", "F#4"], ["G3", "B3", "D4"], ["A3", "C#4", "G4"]]
    bass = [0, 2, 3, 2, 0, 2, 3, 2]
    return render_loop(150, 8, lead, chords, bass, 0.5, {"lead": 0.28, "bass": 0.45, "arp": 0.12})


MUSIC = {"TitleTheme": title_theme, "StageSelect": stage_select_theme}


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
    folder = os.path.join(root, "Data", "Audio", "Menus")
    os.makedirs(folder, exist_ok=True)
    for name, make in list(MENU_SOUNDS.items()) + list(MUSIC.items()):
        write(os.path.join(folder, name + ".wav"), make())


if __name__ == "__main__":
    main()
