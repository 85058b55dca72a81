#!/usr/bin/env python3
"""Draws the demo player's animation frames with nothing but the standard
library: a small armoured runner drawn from a posed skeleton (head, torso,
two arms, two legs), one pose per frame.

    python3 tools/art/make_player_art.py game

writes game/Art/Player/<Anim><n>.png (100 x 90 RGBA; the figure's feet on
row 82, its middle on column 49, so that the engine's drawing offset of
(-40, -30) from the 19 x 52 box corner stands it in its box) and
game/Art/Player/Player.manifest, which the build packs into
Data/Player.clf, with the two palettes Brisa{All,LXU}.palette of the
weapon colours. Data/Scripts/Player/Setup.lua builds the animations and
registers the palettes.
"""
import math
import os
import struct
import sys
import zlib

FW, FH = 100, 90
FOOT_Y = 82
MID_X = 49

# The armour colours are the ones the palette swaps replace (the weapon
# colours and the charge glow): keep them exactly as the palettes below list
# them, and keep every other colour of the figure away from them.
ARMOUR = (52, 110, 214, 255)
ARMOUR_DARK = (30, 64, 150, 255)
ARMOUR_LIGHT = (120, 170, 240, 255)
CANNON = (24, 90, 190, 255)
GLOVE = (96, 140, 226, 255)
SUIT = (40, 40, 52, 255)
SKIN = (255, 214, 170, 255)
VISOR = (120, 230, 255, 255)
BOOT = (210, 60, 50, 255)
OUTLINE = (12, 12, 20, 255)
BEAM = (150, 230, 255, 255)


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in pixels[y] for c in px) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    def __init__(self):
        self.px = [[(0, 0, 0, 0)] * FW for _ in range(FH)]

    def dot(self, x, y, c):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < FW and 0 <= y < FH:
            self.px[y][x] = c

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.dot(x, y, c)

    def limb(self, x0, y0, x1, y1, width, c):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, c)

    def outline(self):
        solid = [[self.px[y][x][3] > 0 for x in range(FW)] for y in range(FH)]
        for y in range(FH):
            for x in range(FW):
                if solid[y][x]:
                    continue
                if any(0 <= x + dx < FW and 0 <= y + dy < FH and solid[y + dy][x + dx]
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                    self.px[y][x] = OUTLINE

    def mirrored(self):
        out = Canvas()
        out.px = [list(reversed(row)) for row in self.px]
        return out


def pose_figure(c, lean=0.0, crouch=0.0, hip=(0.0, 0.0), knee=(0.0, 0.0), shoulder=(0.0, 0.0), elbow=(0.0, 0.0),
                aim=False, lift=0.0, visor=True, tint=None):
    """Angles in degrees from straight down (legs) or hanging (arms);
    positive swings forward (to the right, the way the figure faces)."""
    def col(k):
        if tint is None:
            return k
        return tuple(min(255, int(k[i] * 0.5 + tint[i] * 0.5)) for i in range(3)) + (255,)

    hip_y = FOOT_Y - 26 + crouch - lift
    hip_x = MID_X
    thigh, shin = 13, 13
    # Legs: far leg first, darker.
    for side, shade in ((1, ARMOUR_DARK), (0, ARMOUR)):
        a = math.radians(hip[side])
        kx, ky = hip_x + math.sin(a) * thigh, hip_y + math.cos(a) * thigh
        b = a - math.radians(knee[side])
        fx, fy = kx + math.sin(b) * shin, ky + math.cos(b) * shin
        c.limb(hip_x, hip_y, kx, ky, 7, col(shade))
        c.limb(kx, ky, fx, fy, 6, col(shade))
        c.limb(fx - 1, fy - 1, fx + 4, fy, 5, col(BOOT))
    # Torso.
    top_x = hip_x + math.sin(math.radians(lean)) * 20
    top_y = hip_y - math.cos(math.radians(lean)) * 20
    c.limb(hip_x, hip_y, top_x, top_y, 12, col(SUIT))
    c.limb(hip_x + (top_x - hip_x) * 0.35, hip_y + (top_y - hip_y) * 0.35, top_x, top_y, 14, col(ARMOUR))
    c.limb(hip_x + (top_x - hip_x) * 0.6 + 2, hip_y + (top_y - hip_y) * 0.6, top_x + 2, top_y, 3, col(ARMOUR_LIGHT))
    # Arms: far arm, then near arm (the buster arm when aiming).
    for side, shade in ((1, ARMOUR_DARK), (0, ARMOUR)):
        if aim and side == 0:
            c.limb(top_x, top_y + 2, top_x + 18, top_y + 3, 7, col(shade))
            c.disc(top_x + 20, top_y + 3, 4.5, col(CANNON))
            c.disc(top_x + 22, top_y + 3, 1.5, col(ARMOUR_LIGHT))
            continue
        a = math.radians(shoulder[side])
        ex, ey = top_x + math.sin(a) * 10, top_y + 2 + math.cos(a) * 10
        b = a + math.radians(elbow[side])
        hx, hy = ex + math.sin(b) * 9, ey + math.cos(b) * 9
        c.limb(top_x, top_y + 2, ex, ey, 5, col(shade))
        c.limb(ex, ey, hx, hy, 5, col(shade))
        c.disc(hx, hy, 2.5, col(GLOVE))
    # Head with helmet and visor.
    head_x = top_x + math.sin(math.radians(lean)) * 9
    head_y = top_y - 9
    c.disc(head_x, head_y, 8, col(ARMOUR))
    c.disc(head_x - 3, head_y - 4, 2, col(ARMOUR_LIGHT))
    c.disc(head_x + 2, head_y + 1, 5, col(SKIN))
    if visor:
        c.limb(head_x + 1, head_y - 1, head_x + 7, head_y - 1, 3, col(VISOR))
    c.disc(head_x - 1, head_y - 8, 2.5, col(BOOT))


def frames_for():
    """Animation name -> list of pose keyword dicts."""
    anims = {}
    anims["Idle"] = [dict(crouch=c) for c in (0, 0.5, 1, 1.5, 1)] + [dict(visor=False), dict(), dict(visor=False)]
    anims["Turn"] = [dict(lean=-8, hip=(-10, 10), knee=(10, 10))]
    run = []
    for i in range(10):
        p = 2 * math.pi * i / 10
        s = math.sin(p)
        run.append(dict(lean=12, lift=abs(math.cos(p)) * 2, hip=(35 * s, -35 * s), knee=(35 + 25 * s, 35 - 25 * s),
                        shoulder=(-40 * s, 40 * s), elbow=(-60, -60)))
    anims["Run"] = run
    anims["RunShoot"] = [dict(f, aim=True) for f in run]
    air = [dict(lift=4, hip=(20, -10), knee=(60, 20), shoulder=(-60, 60), elbow=(-40, -40)),
           dict(lift=5, hip=(25, -5), knee=(70, 30), shoulder=(-80, 80), elbow=(-30, -30)),
           dict(lift=5, hip=(20, 10), knee=(50, 50), shoulder=(-100, 100), elbow=(-20, -20)),
           dict(lift=4, hip=(10, 20), knee=(30, 40), shoulder=(-120, 120), elbow=(-10, -10)),
           dict(lift=3, hip=(5, 15), knee=(20, 30), shoulder=(-130, 130), elbow=(0, 0)),
           dict(crouch=5, hip=(30, -20), knee=(60, 30)),
           dict(crouch=2, hip=(15, -10), knee=(30, 15))]
    anims["Jump"] = air
    anims["JumpShoot"] = [dict(f, aim=True) for f in air]
    dash = [dict(lean=30, crouch=6, hip=(60, -40), knee=(80, 10), shoulder=(-60, -40), elbow=(-40, -40)),
            dict(lean=35, crouch=8, hip=(70, -45), knee=(90, 10), shoulder=(-70, -50), elbow=(-40, -40))]
    anims["Dash"] = dash
    anims["DashShoot"] = [dict(f, aim=True) for f in dash]
    anims["StandShoot"] = [dict(aim=True, lean=-3), dict(aim=True)]
    anims["Dying"] = [dict(lean=-20 * i, crouch=4 * i, hip=(20, -20), knee=(40, 40), shoulder=(-90, 90))
                      for i in range(4)]
    slide = [dict(lean=-10, lift=2, hip=(30, 5), knee=(50, 30), shoulder=(160, 40), elbow=(0, 0)),
             dict(lean=-8, lift=1, hip=(25, 10), knee=(45, 30), shoulder=(170, 45), elbow=(0, 0)),
             dict(lean=-6, lift=0, hip=(20, 10), knee=(40, 30), shoulder=(175, 50), elbow=(0, 0))]
    anims["WallSlide"] = slide
    anims["WallSlideShoot"] = [dict(f, aim=True) for f in slide]
    kick = [dict(lean=-15, hip=(-40, 20), knee=(10, 40), shoulder=(150, 60)),
            dict(lean=10, lift=3, hip=(40, -30), knee=(70, 20), shoulder=(-80, 80))]
    anims["WallKick"] = kick
    anims["WallKickShoot"] = [dict(f, aim=True) for f in kick]
    anims["Hurt"] = [dict(lean=-18, hip=(-10, 15), knee=(20, 20), shoulder=(-150, 150), tint=(255, 255, 255)),
                     dict(lean=-18, hip=(-10, 15), knee=(20, 20), shoulder=(-150, 150)),
                     dict(lean=-12, hip=(-5, 10), knee=(15, 15), shoulder=(-120, 120))]
    climb = [dict(shoulder=(180, 170), elbow=(0, 0), hip=(-30, 0), knee=(60, 0), lean=0),
             dict(shoulder=(170, 175), elbow=(0, 0), hip=(-15, -15), knee=(30, 30)),
             dict(shoulder=(175, 180), elbow=(0, 0), hip=(0, -30), knee=(0, 60)),
             dict(shoulder=(170, 175), elbow=(0, 0), hip=(-15, -15), knee=(30, 30))]
    anims["LadderGrab"] = [climb[0]]
    anims["Climb"] = climb
    anims["LadderTop"] = [dict(crouch=10, lean=20, shoulder=(120, 120)), dict(crouch=6, lean=12, shoulder=(100, 100)),
                          dict(crouch=2, lean=5, shoulder=(60, 60))]
    anims["LadderShoot"] = [dict(aim=True, shoulder=(180, 170), hip=(-15, -15), knee=(30, 30))] * 4
    return anims


# The teleport-in is drawn in a tall frame whose (161.5, 528) is the box's
# top-left corner: a beam falls from the top, lands, and the figure forms
# where the box stands (the standing frame goes at offset (122, 498)).
TELEPORT_FRAME = (343, 590)
TELEPORT_FIGURE_AT = (122, 498)
BEAM_W = 12


def beam(height, glow=1.0):
    rows = []
    for y in range(height):
        row = []
        for x in range(BEAM_W):
            edge = min(x, BEAM_W - 1 - x)
            a = int(255 * glow) if edge >= 2 else int(140 * glow)
            c = BEAM if edge >= 3 else (255, 255, 255, 255)
            row.append((c[0], c[1], c[2], a))
        rows.append(row)
    return rows


def teleport_frames():
    """(pixels, offset x, offset y) per frame."""
    frames = []
    beam_x = 171 - BEAM_W // 2
    for i in range(5):
        top = i * 120
        frames.append((beam(100), beam_x, top))
    # Landed: a short flash, then the figure forms in white and settles.
    frames.append((beam(60, 0.8), beam_x, 580 - 60))
    for tint in ((255, 255, 255), None):
        c = Canvas()
        pose_figure(c, crouch=2, tint=tint)
        c.outline()
        frames.append((c.px, TELEPORT_FIGURE_AT[0], TELEPORT_FIGURE_AT[1]))
    return frames


def ready_word():
    """'READY' in 5 x 7 letters scaled by 3, white with a dark edge."""
    letters = {
        "R": "####. #...# #...# ####. #.#.. #..#. #...#",
        "E": "##### #.... #.... ####. #.... #.... #####",
        "A": ".###. #...# #...# ##### #...# #...# #...#",
        "D": "####. #...# #...# #...# #...# #...# ####.",
        "Y": "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    }
    scale, gap = 3, 1
    width = (5 * 5 + 4 * gap) * scale + 4
    height = 7 * scale + 4
    px = [[(0, 0, 0, 0)] * width for _ in range(height)]
    for n, ch in enumerate("READY"):
        rows = letters[ch].split()
        for r, row in enumerate(rows):
            for col, bit in enumerate(row):
                if bit != "#":
                    continue
                for dy in range(scale):
                    for dx in range(scale):
                        x = 2 + (n * (5 + gap) + col) * scale + dx
                        y = 2 + r * scale + dy
                        px[y][x] = (255, 255, 255, 255)
    solid = [[px[y][x][3] > 0 for x in range(width)] for y in range(height)]
    for y in range(height):
        for x in range(width):
            if not solid[y][x] and any(0 <= x + dx < width and 0 <= y + dy < height and solid[y + dy][x + dx]
                                       for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                px[y][x] = OUTLINE
    return px


# The death, drawn in large frames: slot 23 (on the ground) has the box's
# centre at (132, 554) of its frame, slot 24 (in the air) at (152, 434); a
# frame as wide as twice the centre's x mirrors about the figure.
DYING = {"DyingGround": ((132, 554), 16), "DyingAir": ((152, 434), 14)}


def dying_frames(centre, count):
    """(pixels, offset x, offset y) per frame: a white flash of the hurt
    figure, then rings of light flying apart."""
    cx, cy = centre
    frames = []
    c = Canvas()
    pose_figure(c, lean=-18, hip=(-10, 15), knee=(20, 20), shoulder=(-150, 150), tint=(255, 255, 255))
    c.outline()
    frames.append((c.px, cx - 9.5 - 40 - (MID_X - 49) + 0, cy - 26 - 30))
    for i in range(1, count):
        d = 6 + i * 8
        size = 2 * (d + 7) + 1
        px = [[(0, 0, 0, 0)] * size for _ in range(size)]
        orb = Canvas.__new__(Canvas)
        orb.px = px

        def dot(x, y, col, _px=px, _size=size):
            if 0 <= x < _size and 0 <= y < _size:
                _px[y][x] = col

        for k in range(16):
            a = math.radians(k * 22.5)
            dist = d if k % 2 == 0 else d * 0.6
            r = 5 if k % 2 == 0 else 3
            ox, oy = size // 2 + math.cos(a) * dist, size // 2 + math.sin(a) * dist
            for y in range(int(oy - r - 1), int(oy + r + 2)):
                for x in range(int(ox - r - 1), int(ox + r + 2)):
                    dd = (x - ox) ** 2 + (y - oy) ** 2
                    if dd <= r * r:
                        dot(x, y, (255, 255, 255, 255) if dd <= (r - 2) ** 2 else BEAM)
        frames.append((px, cx - size // 2, cy - size // 2))
    return frames


# ------------------------------------------------------------- palettes
#
# Two palette lumps drive the player's colour swaps: "Brisa|All" for the
# body and "Brisa|LXU" for the upgrade layers (chest, boots, buster,
# helmet). Each holds the figure's colours as base colours and one swap set
# per weapon, "Palette1" (the normal colours) to "Palette9". The engine
# builds its charge glow on top by painting fixed indices in one colour, so
# the armour colours sit exactly at those indices; the other slots hold the
# figure's remaining colours or padding that no picture uses.

ALL_GLOW = {6: ARMOUR, 19: ARMOUR_DARK, 20: ARMOUR_LIGHT, 22: CANNON, 37: GLOVE}
# The upgrade layers' own plates: a pale ramp from light to shadow.
PLATES = [(236 - 9 * k, 238 - 9 * k, 248 - 7 * k, 255) for k in range(10)]
LXU_GLOW = {22: ARMOUR, 17: ARMOUR_DARK, 6: ARMOUR_LIGHT, 7: CANNON, 42: GLOVE}
LXU_GLOW.update(zip((39, 32, 61, 88, 86, 84, 80, 87, 51, 48), PLATES))
OTHERS = {0: OUTLINE, 1: SUIT, 2: SKIN, 3: VISOR, 4: BOOT, 5: BEAM, 8: (255, 255, 255, 255)}

# Weapon colours for palettes 2..9 (main, shadow, light), in the order of
# the weapons' palette names: 2 lightning, 3 cutter, 4 sonic, 5 chaos,
# 6 rock, 7 frost, 8 prism, 9 acid.
WEAPON_COLOURS = {
    2: ((230, 200, 40), (160, 120, 20), (255, 240, 140)),
    3: ((140, 60, 200), (80, 30, 130), (200, 150, 245)),
    4: ((170, 175, 190), (100, 105, 125), (225, 228, 238)),
    5: ((230, 100, 40), (150, 50, 20), (255, 170, 110)),
    6: ((150, 110, 70), (90, 60, 35), (200, 170, 120)),
    7: ((120, 210, 240), (50, 140, 190), (210, 245, 255)),
    8: ((240, 90, 170), (160, 40, 110), (255, 170, 215)),
    9: ((110, 200, 50), (50, 130, 30), (180, 240, 120)),
}


def padding(i):
    """An unused colour, far from every colour the figure is drawn in."""
    return (255, i, 255)


def mix(a, b, t):
    return tuple(int(round(a[k] * (1 - t) + b[k] * t)) for k in range(3))


def weapon_swap(colour, palette):
    """What one base colour becomes under swap set Palette<palette>."""
    if palette == 1 or palette not in WEAPON_COLOURS:
        return colour[:3]
    main, dark, light = WEAPON_COLOURS[palette]
    swaps = {ARMOUR[:3]: main, ARMOUR_DARK[:3]: dark, ARMOUR_LIGHT[:3]: light,
             CANNON[:3]: mix(dark, main, 0.4), GLOVE[:3]: mix(main, light, 0.4)}
    if colour[:3] in swaps:
        return swaps[colour[:3]]
    if colour in PLATES:
        return mix(colour[:3], light, 0.3)
    return colour[:3]


def palette_table(glow):
    size = max(max(glow), max(OTHERS)) + 1
    base = [(glow.get(i) or OTHERS.get(i) or padding(i))[:3] for i in range(size)]
    lines = ["# Written by tools/art/make_player_art.py: the figure's colours and the weapon swap sets."]
    lines += [f"base {r} {g} {b}" for r, g, b in base]
    for n in range(1, 10):
        lines.append(f"set Palette{n}")
        lines += ["{} {} {}".format(*weapon_swap(c, n)) for c in base]
    return "\n".join(lines) + "\n"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "game"
    folder = os.path.join(root, "Art", "Player")
    os.makedirs(folder, exist_ok=True)
    lines = ["# The demo player's frames, Data/Player.clf. Drawn by tools/art/make_player_art.py;",
             "# Data/Scripts/Player/Setup.lua builds the animations from them."]
    for name, poses in frames_for().items():
        for i, pose in enumerate(poses):
            c = Canvas()
            pose_figure(c, **pose)
            c.outline()
            file = f"{name}{i}.png"
            write_png(os.path.join(folder, file), c.px)
            lines.append(f"image Player|{name}{i} {file}")
    for i, (pixels, ox, oy) in enumerate(teleport_frames()):
        file = f"Teleport{i}.png"
        write_png(os.path.join(folder, file), pixels)
        lines.append(f"image Player|Teleport{i} {file} offset {ox} {oy} frame {TELEPORT_FRAME[0]} {TELEPORT_FRAME[1]}")
    for name, (centre, count) in DYING.items():
        for i, (pixels, ox, oy) in enumerate(dying_frames(centre, count)):
            file = f"{name}{i}.png"
            write_png(os.path.join(folder, file), pixels)
            lines.append(f"image Player|{name}{i} {file} offset {int(round(ox))} {int(round(oy))} "
                         f"frame {2 * centre[0]} 600 compress dxt5")
    write_png(os.path.join(folder, "Ready.png"), ready_word())
    lines.append("image Player|Ready Ready.png")
    for name, glow in (("All", ALL_GLOW), ("LXU", LXU_GLOW)):
        with open(os.path.join(folder, f"Brisa{name}.palette"), "w") as f:
            f.write(palette_table(glow))
        lines.append(f"palette Brisa|{name} Brisa{name}.palette")
    with open(os.path.join(folder, "Player.manifest"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
