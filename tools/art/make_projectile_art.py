#!/usr/bin/env python3
"""Draws the demo's shots, the buster's charge sparkles and the special
weapons' pictures with nothing but the standard library:

    python3 tools/art/make_projectile_art.py game

writes game/Art/Projectiles/*.png and game/Art/Projectiles/Projectiles.manifest,
which the build packs into Data/Projectiles.clf;
Data/Scripts/Projectiles/Setup.lua registers the images and builds the
animations from them.

Placement. A shot is drawn at its hitbox's top-left corner (plus its drawing
offsets, 0 for the buster's shots), so each buster frame is stored with the
hitbox as its frame size and an offset that puts the picture on the box:
the glow may spill over the box, the core sits inside it, and a shot going
left is mirrored about the box. The weapons place their images themselves,
relative to their boxes; the sizes below are chosen so that each picture's
middle lands on the middle of its box with the engine's drawing offsets:
  AcidNormal  32 x 32  drawn 16 left/up of the droplet's centre
  AcidCharged 32 x 32  drawn 9 left/up of a 14 x 14 box corner
  IceNormal   17 x 17  drawn 2.5 left/up of a 12 x 12 box corner
  IceOrb      29 x 29  drawn 8.5 left/up of a 12 x 12 box corner
  IceTrail    22 x 22  frost-trail sprite: 5 left of its 12 x 12 rectangle
  IceImpact, IceOrbBrk 34 x 34  frost-impact sprite: 5 left/up of its
                       rectangle, which is centred on the shot's corner
The charge sparkles are 64 x 64 frames whose middle (32, 32) is the point
they converge on.
"""
import math
import os
import random
import struct
import sys
import zlib


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in pixels[y] for c in px) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Img:
    """RGBA float canvas; every mark is blended over what is there."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * w for _ in range(h)]

    def over(self, x, y, c, a):
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        a = min(1.0, a)
        r, g, b, da = self.px[y][x]
        out_a = a + da * (1 - a)
        if out_a <= 0:
            return
        mix = [(c[i] / 255 * a + (r, g, b)[i] * da * (1 - a)) / out_a for i in range(3)]
        self.px[y][x] = (mix[0], mix[1], mix[2], out_a)

    def blob(self, cx, cy, rx, ry, c, alpha=1.0, soft=1.0):
        """Filled ellipse with a soft edge `soft` pixels wide."""
        for y in range(int(cy - ry - soft - 1), int(cy + ry + soft + 2)):
            for x in range(int(cx - rx - soft - 1), int(cx + rx + soft + 2)):
                dx, dy = (x + 0.5 - cx) / max(rx, 0.01), (y + 0.5 - cy) / max(ry, 0.01)
                d = math.sqrt(dx * dx + dy * dy)
                edge = (d - 1.0) * min(rx, ry) / soft
                if edge < 1.0:
                    self.over(x, y, c, alpha * min(1.0, 1.0 - edge))

    def ring(self, cx, cy, r, width, c, alpha=1.0):
        for y in range(int(cy - r - width - 1), int(cy + r + width + 2)):
            for x in range(int(cx - r - width - 1), int(cx + r + width + 2)):
                d = abs(math.hypot(x + 0.5 - cx, y + 0.5 - cy) - r)
                if d < width:
                    self.over(x, y, c, alpha * (1.0 - d / width))

    def line(self, x0, y0, x1, y1, width, c, alpha=1.0):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.blob(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, width / 2, c, alpha, soft=0.7)

    def rgba(self):
        return [[(int(round(r * 255)), int(round(g * 255)), int(round(b * 255)), int(round(a * 255)))
                 for (r, g, b, a) in row] for row in self.px]


WHITE = (255, 255, 255)


# ----------------------------------------------------------- buster shots

def comet(w, h, hx, hy, r, core, glow, phase, tail=1.0):
    """A ball of light at (hx, hy) with a tapering tail to the left."""
    c = Img(w, h)
    length = hx - 1
    for i in range(int(length * tail)):
        t = i / max(1, length)
        x = hx - i
        wob = math.sin(i * 0.5 + phase * 1.7) * r * 0.15 * t
        c.blob(x, hy + wob, 1, r * (1.0 - t) * 0.8 + 0.5, glow, alpha=0.55 * (1.0 - t))
    c.blob(hx, hy, r, r, glow, alpha=0.8, soft=2.0)
    c.blob(hx, hy, r * 0.7, r * 0.7, core, alpha=1.0)
    c.blob(hx + r * 0.15, hy - r * 0.15, r * 0.35, r * 0.35, WHITE, alpha=1.0)
    return c


def buster_shots():
    """name -> list of (Img, offset x, offset y, frame w, frame h)."""
    shots = {}
    # Rank 1: a 12 x 9 pellet, its faint tail reaching 4 pixels behind the box.
    shots["Lemon"] = []
    for i in range(2):
        c = comet(16, 9, 11.5, 4.5, 4.2 + 0.4 * i, (255, 250, 170), (250, 210, 60), i, tail=0.6)
        shots["Lemon"].append((c, -4, 0, 12, 9))
    # Rank 2: 56 x 24, a blue comet whose head fills the front of the box.
    shots["MidCharge"] = []
    for i in range(3):
        c = comet(60, 28, 46, 14, 10 + (i % 2), (150, 220, 255), (60, 130, 255), i)
        shots["MidCharge"].append((c, -2, -2, 56, 24))
    # Rank 3: 48 x 48, a full ball with a crackling ring.
    # Rank 4 is the same shape in another colour so the two read apart.
    for name, core, glow, spark in (("Buster", (190, 255, 220), (40, 220, 150), (220, 255, 120)),
                                    ("DubBuster", (255, 200, 250), (220, 50, 200), (255, 140, 90))):
        frames = []
        for i in range(4):
            c = comet(52, 52, 30, 26, 17, core, glow, i, tail=0.7)
            for k in range(6):
                a = math.radians(k * 60 + i * 17)
                c.line(30 + math.cos(a) * 12, 26 + math.sin(a) * 12,
                       30 + math.cos(a + 0.3) * 21, 26 + math.sin(a + 0.3) * 21, 1.6, spark, 0.9)
            frames.append((c, -2, -2, 48, 48))
        shots[name] = frames
    # The lightning bit's strike: a flat flash on the ground, 50 x 30, drawn
    # from 25 left and 15 above the strike point; one frame a tick, so a
    # sprite that lives as many ticks as the animation has frames shows it all.
    aura = []
    for i in range(12):
        t = i / 11
        c = Img(50, 30)
        c.blob(25, 15, 6 + 18 * t, 3 + 10 * t, (255, 240, 120), alpha=0.7 * (1 - t) + 0.1)
        c.ring(25, 15, 4 + 19 * t, 2.0, WHITE, alpha=1.0 - t * 0.8)
        aura.append((c, 0, 0, 50, 30))
    shots["LitAura"] = aura
    return shots


def target_room():
    """The demo level's shooting targets, each drawn the size of its box:
    name -> list of (Img, 0, 0, w, h)."""
    out = {}
    steel, steel_dark, red = (150, 150, 165), (80, 80, 95), (230, 60, 50)

    def block(cracks):
        c = Img(24, 48)
        for y in range(48):
            for x in range(24):
                edge = x in (0, 23) or y in (0, 47)
                c.over(x, y, steel_dark if edge else steel, 1.0)
        for r, col in ((9, red), (6, WHITE), (3, red)):
            c.blob(12, 20, r, r, col)
        rng = random.Random(3)
        for k in range(cracks):
            x, y = rng.uniform(3, 21), rng.uniform(3, 45)
            for _ in range(4):
                nx, ny = x + rng.uniform(-5, 5), y + rng.uniform(-6, 6)
                c.line(x, y, nx, ny, 1.0, (30, 30, 40))
                x, y = nx, ny
        return c

    out["TargetBlock"] = [(block(0), 0, 0, 24, 48)]
    out["TargetBlockCracked"] = [(block(5), 0, 0, 24, 48)]
    shield = []
    for i in range(4):
        c = Img(12, 72)
        for y in range(72):
            wave = 0.5 + 0.5 * math.sin(y * 0.35 + i * math.pi / 2)
            for x in range(12):
                edge = 1.0 - abs(x - 5.5) / 6.0
                c.over(x, y, (120, 200, 255), 0.25 + 0.35 * edge + 0.3 * wave * edge)
        c.line(5.5, 1, 5.5, 70, 1.5, WHITE, 0.8)
        shield.append((c, 0, 0, 12, 72))
    out["TargetShield"] = shield
    emitter = []
    for i in range(2):
        c = Img(24, 24)
        c.blob(12, 12, 11, 11, steel_dark)
        c.blob(12, 12, 8, 8, steel)
        c.blob(12, 12, 4, 4, (200, 60, 220) if i else (120, 30, 140))
        emitter.append((c, 0, 0, 24, 24))
    out["TargetEmitter"] = emitter
    drifter = []
    for i in range(4):
        c = Img(16, 16)
        for k in range(4):
            a = math.radians(k * 90 + i * 22.5)
            c.line(8, 8, 8 + math.cos(a) * 7, 8 + math.sin(a) * 7, 2.0, (255, 120, 240))
        c.blob(8, 8, 4.5, 4.5, (200, 60, 220))
        c.blob(7, 7, 1.8, 1.8, WHITE)
        drifter.append((c, 0, 0, 16, 16))
    out["Drifter"] = drifter
    return out


# ------------------------------------------------------- charge sparkles

def sparkle(c, x, y, size, col, alpha=1.0):
    c.line(x - size, y, x + size, y, 1.2, col, alpha)
    c.line(x, y - size, x, y + size, 1.2, col, alpha)
    c.blob(x, y, size * 0.45, size * 0.45, WHITE, alpha)


def charge_frames(letter_index, simmer):
    """Eight 64 x 64 frames of sparkles flying in to the middle from one of
    six directions (A..F); the simmering ones are brighter and spin in."""
    frames = []
    start = math.radians(letter_index * 60 + 15)
    col = (120, 220, 255) if not simmer else (255, 150, 255)
    for f in range(8):
        t = f / 7
        c = Img(64, 64)
        for k in range(3 if simmer else 2):
            a = start + k * 0.35 + (t * 1.6 if simmer else 0.0)
            d = 28 * (1 - t) * (1 - 0.18 * k)
            x, y = 32 + math.cos(a) * d, 32 + math.sin(a) * d
            sparkle(c, x, y, (3.5 if simmer else 2.5) * (1 - 0.5 * t) + 0.8, col, 1.0 - 0.3 * k)
        frames.append((c, 0, 0, 64, 64))
    return frames


# -------------------------------------------------------- weapon pictures

def bolt_path(rng, x0, y0, x1, y1, parts):
    pts = [(x0, y0)]
    for i in range(1, parts):
        t = i / parts
        pts.append((x0 + (x1 - x0) * t + rng.uniform(-2.5, 2.5), y0 + (y1 - y0) * t + rng.uniform(-2.5, 2.5)))
    pts.append((x1, y1))
    return pts


def zigzag(c, pts, width, col, alpha=1.0):
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        c.line(ax, ay, bx, by, width, col, alpha)


YELLOW = (255, 235, 90)


def weapon_images():
    """library path tail (under Root/Images/Projectiles/) -> Img."""
    rng = random.Random(7)
    out = {}
    # The lightning bit.
    for i in range(4):
        c = Img(12, 12)
        c.blob(6, 6, 3.5, 3.5, YELLOW, 0.8)
        zigzag(c, bolt_path(rng, 1, 6, 11, 6, 3), 1.2, WHITE)
        zigzag(c, bolt_path(rng, 6, 1, 6, 11, 3), 1.2, WHITE)
        out[f"LitWeapon/Bolt{i}"] = c
        for name, size in (("Aura", 24), ("AuraLit", 32), ("AuraLitImp", 40)):
            c = Img(size, size)
            m = size / 2
            c.ring(m, m, m * 0.55 + i, 2.0, YELLOW, 0.8 if name == "Aura" else 1.0)
            if name != "Aura":
                for k in range(5):
                    a = math.radians(k * 72 + i * 20)
                    zigzag(c, bolt_path(rng, m, m, m + math.cos(a) * (m - 2), m + math.sin(a) * (m - 2), 3),
                           1.3, WHITE)
            if name == "AuraLitImp":
                c.blob(m, m, 5, 5, WHITE, 0.9)
            out[f"LitWeapon/{name}{i}"] = c
        c = Img(12, 12)
        c.blob(6, 6, 4, 2.5, YELLOW, 1.0)
        c.blob(6 + (i % 2), 6, 2, 1.2, WHITE, 1.0)
        out[f"LitWeapon/Shot{i}"] = c
        c = Img(24, 24)
        c.blob(12, 18, 4 + 2 * i, 2 + i, YELLOW, 0.9 - 0.15 * i)
        for k in range(4):
            a = math.radians(200 + k * 45)
            zigzag(c, bolt_path(rng, 12, 18, 12 + math.cos(a) * (5 + 2 * i), 18 + math.sin(a) * (5 + 2 * i), 2),
                   1.2, WHITE, 1.0 - 0.2 * i)
        out[f"LitWeapon/GImpact{i}"] = c
        c = Img(12, 48)
        c.blob(6, 24, 3, 23, YELLOW, 0.5)
        zigzag(c, bolt_path(rng, 6, 0, 6, 48, 8), 1.6, WHITE)
        out[f"LitWeapon/CBolt{i}"] = c
    for i in range(6):
        c = Img(24, 12)
        for k in range(3):
            x = 4 + k * 8 + rng.uniform(-1, 1)
            zigzag(c, bolt_path(rng, x, 11, x + rng.uniform(-3, 3), 11 - (4 + (i + k) % 4 * 2), 2), 1.2,
                   YELLOW if k % 2 else WHITE)
        out[f"LitWeapon/Ground{i}"] = c
    # The caustic spray: a droplet that spreads and thins (0..4), the blob.
    acid, acid_dark = (150, 240, 60), (70, 160, 30)
    for i in range(5):
        c = Img(32, 32)
        r = 3 + i * 1.2
        c.blob(16, 16, r, r * 0.9, acid_dark, 0.9 - 0.12 * i)
        c.blob(16, 16, r * 0.6, r * 0.55, acid, 1.0 - 0.12 * i)
        if i >= 2:
            for k in range(4):
                a = math.radians(k * 90 + 45)
                c.blob(16 + math.cos(a) * (r + 3), 16 + math.sin(a) * (r + 3), 1.4, 1.4, acid, 0.8)
        out[f"AcidNormal/{i}"] = c
    for i in range(4):
        c = Img(32, 32)
        squash = (0.0, 0.15, -0.1, 0.1)[i]
        c.blob(16, 16, 8 * (1 + squash), 8 * (1 - squash), acid_dark, 1.0)
        c.blob(15, 15, 5.5 * (1 + squash), 5.5 * (1 - squash), acid, 1.0)
        c.blob(13, 13, 2, 2, (230, 255, 200), 1.0)
        out[f"AcidCharged/{i}"] = c
    # The permafrost shield: shard, orb, trail, breaks and impacts.
    ice, ice_dark = (190, 240, 255), (80, 170, 230)

    def crystal(c, cx, cy, r, rot, alpha=1.0):
        for k in range(4):
            a = rot + k * math.pi / 2
            c.line(cx, cy, cx + math.cos(a) * r, cy + math.sin(a) * r, max(1.2, r * 0.45), ice_dark, alpha)
        c.blob(cx, cy, r * 0.45, r * 0.45, ice, alpha)
        c.blob(cx - r * 0.15, cy - r * 0.15, r * 0.18, r * 0.18, WHITE, alpha)

    for i in range(4):
        c = Img(17, 17)
        crystal(c, 8.5, 8.5, 7, i * math.pi / 8)
        out[f"IceNormal/{i}"] = c
    c = Img(29, 29)
    c.blob(14.5, 14.5, 12, 12, ice_dark, 0.6, soft=2)
    crystal(c, 14.5, 14.5, 11, math.pi / 4)
    out["IceOrb/0"] = c
    for i in range(3):
        c = Img(22, 22)
        for k in range(3):
            crystal(c, 11 + rng.uniform(-5, 5), 11 + rng.uniform(-5, 5), 3.5 - i, k, 0.9 - 0.25 * i)
        out[f"IceTrail/{i}"] = c
    for name, count in (("IceOrbBrk", 8), ("IceImpact", 10)):
        for i in range(count):
            t = i / (count - 1)
            c = Img(34, 34)
            if name == "IceImpact":
                c.ring(17, 17, 4 + 12 * t, 2.5, ice, 1.0 - 0.8 * t)
            else:
                c.blob(17, 17, 11 * (1 - t) + 1, 11 * (1 - t) + 1, ice_dark, 0.6 * (1 - t))
            for k in range(6):
                a = math.radians(k * 60 + 10)
                d = 3 + 12 * t
                crystal(c, 17 + math.cos(a) * d, 17 + math.sin(a) * d, 4 * (1 - 0.6 * t) + 1, a, 1.0 - 0.7 * t)
            out[f"{name}/{i}"] = c
    return out


CHARGE_LETTERS = "ABCDEF"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "game"
    folder = os.path.join(root, "Art", "Projectiles")
    os.makedirs(folder, exist_ok=True)
    lines = ["# The shots, charge sparkles and weapon pictures, Data/Projectiles.clf. Drawn by",
             "# tools/art/make_projectile_art.py; Data/Scripts/Projectiles/Setup.lua registers them."]

    def add(lump, file, img, ox=0, oy=0, fw=None, fh=None):
        write_png(os.path.join(folder, file), img.rgba())
        line = f"image {lump} {file}"
        if ox or oy:
            line += f" offset {ox} {oy}"
        if fw is not None:
            line += f" frame {fw} {fh}"
        lines.append(line)

    # Animation frames: lump "Anim|NAME<i>".
    for name, frames in list(buster_shots().items()) + list(target_room().items()):
        for i, (img, ox, oy, fw, fh) in enumerate(frames):
            add(f"Anim|{name}{i}", f"{name}{i}.png", img, ox, oy, fw, fh)
    for n, letter in enumerate(CHARGE_LETTERS):
        for kind, simmer in (("Charge", False), ("Simmer", True)):
            for i, (img, ox, oy, fw, fh) in enumerate(charge_frames(n, simmer)):
                add(f"Charge|{kind}{letter}{i}", f"{kind}{letter}{i}.png", img, ox, oy, fw, fh)
    # Weapon pictures: lump "Weapon|HEADING|ENTRY" for Root/Images/Projectiles/HEADING/ENTRY.
    for tail, img in weapon_images().items():
        heading, entry = tail.split("/")
        add(f"Weapon|{heading}|{entry}", f"{heading}_{entry}.png", img)
    with open(os.path.join(folder, "Projectiles.manifest"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
