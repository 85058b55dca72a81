#!/usr/bin/env python3
"""Draws the demo game's enemies, their shots, the boss gate, the pickups
and the explosion puff, with nothing but the standard library:

    python3 tools/art/make_enemy_art.py game

writes game/Art/Enemies/*.png and game/Art/Enemies/Enemies.manifest, which
the build packs into Data/Enemies.clf.

The look follows the player's frames: hard-edged shapes in three tones
(shadow, body, light), every part ringed by the same one-pixel dark outline,
so that parts in front read apart from parts behind. Glows (shots, the
explosion, cores and muzzle flashes) are soft, like the projectile art.

Conventions for the scripts that build animations from these images:
  - Every picture is stored whole: its frame is its own size and its offset
    is 0 0, and all frames of one enemy have the same size, so a single
    "AnimationOffsets" places every animation of that enemy.
  - Enemies are drawn facing right, as the player is; facing left is the
    horizontal flip.
  - Standing enemies have their feet on the bottom row of the frame; the
    flyers and shots are centred in theirs.
  - Every enemy and shot frame carries one hitbox rectangle, the part that
    can be hurt (for a shot, its core), for Hitbox_DeriveFromAnimation. The
    manifest stores it as left top right bottom in frame pixels, right and
    bottom exclusive; below it is "hurt x,y wxh".
  - The gate, the pickups and the puff carry no rectangle; a pickup's frame
    is its spawn box.

Image lump names (what DL_ExtractBitmap takes), frame size, frame count:

  Enemies/Walker/Walk0..3          32 x 24  4  armoured beetle, walk cycle
      hurt 2,2 30x16 (frames 1 and 3 bob down: 2,3 30x16)
  Enemies/WavyFlyer/Flap0..3       34 x 26  4  bat drone: wings up, level,
      down, level; the body bobs against the wings; hurt 9,5 / 9,4 / 9,3 /
      9,4, all 17x15 (body and wing roots)
  Enemies/ShieldGuard/Idle0..1     34 x 44  2  guard behind a bronze shield
      hurt 4,2 18x42 / 4,3 18x41; the shield 22,13 10x28 / 22,14 10x28
  Enemies/ShieldGuard/ShieldUp0    34 x 44  1  crouched, shield raised over
      the head; hurt 6,8 18x36; the shield 21,3 12x32
  Enemies/Spawner/Closed0          40 x 40  1  hive, hatch shut
  Enemies/Spawner/Opening0         40 x 40  1  hatch half open, glowing
  Enemies/Spawner/Open0            40 x 40  1  hatch open: minions leave from
      about (20, 8); hurt 2,9 36x31 in all three
  Enemies/Minion/Buzz0..1          14 x 14  2  small mite the hive releases,
      wings up and down; hurt 2,2 10x10
  Enemies/Scripted/Idle0..1        36 x 36  2  hopping machine, sitting;
      hurt 7,11 22x18 / 7,13 22x16
  Enemies/Scripted/Crouch0         36 x 36  1  squashed before the jump;
      hurt 7,17 22x14
  Enemies/Scripted/Jump0           36 x 36  1  rising, legs stretched back;
      hurt 10,4 22x15
  Enemies/Scripted/Jump1           36 x 36  1  falling, legs tucked under;
      hurt 8,1 22x20
  Enemies/FrameBox/Crush0..3       40 x 64  4  piston press: a housing on top,
      the head comes down over the frames (its bottom on rows 30, 40, 52,
      64); only the glowing core on the head can be hurt, and it moves with
      it: hurt 14,15 / 14,25 / 14,37 / 14,49, all 12x12
  Enemies/Boss/Idle0..1            80 x 80  2  mechanical guardian, breathing
  Enemies/Boss/Attack0..1          80 x 80  2  arm cannon raised: charging,
      firing; the muzzle is at (72, 18) / (70, 18)
  Enemies/Boss/Charge0             80 x 80  1  crouched lunge, thrusters lit
      hurt (torso and head): 18,3 36x51 (Idle1 18,4), Charge0 27,11 36x51
  Enemies/Shots/Bullet0..1         12 x 12  2  enemy bullet, red-orange,
      pulsing; hurt 3,3 6x6
  Enemies/Shots/BossBall0..3       24 x 24  4  the boss's big shot, a crimson
      ball with sparks circling it; hurt 5,5 14x14
  Enemies/BossGate/Closed0         24 x 96  1  shutter door shut, red lamp
  Enemies/BossGate/Opening0..2     24 x 96  3  shutter rising, amber lamp
  Enemies/BossGate/Open0           24 x 96  1  shutter rolled up into the
      housing (rows 0..11 drawn), green lamp
  Items/SmallHealth/Glint0..1      17 x 15  2  small red capsule
  Items/BigHealth/Glint0..1        31 x 21  2  big red capsule
  Items/SmallWeapon/Glint0..1      19 x 19  2  small cyan cell in the middle
      of its box (the box is the larger, the cell the smaller)
  Items/BigWeapon/Glint0..1        14 x 14  2  cyan cell filling its box
  Items/HeartTank/Glint0..1        17 x 15  2  heart crystal on a cradle
  Items/SubTank/Glint0..1          17 x 15  2  reserve tank with a window
  Effects/Explosion/Puff0..5       32 x 32  6  flash, fireball, ring, smoke,
      fading wisps (centred)
The second frame of each pickup is its glint.
"""
import math
import os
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


# ------------------------------------------------------------------ colours
#
# The outline is the player's. The steels are the target room's; the enemies'
# own colours keep clear of the player's blue armour and of the level's
# greens and browns, so that they read against both.

OUTLINE = (12, 12, 20, 255)
CLEAR = (0, 0, 0, 0)
WHITE = (255, 255, 255, 255)


def ramp(dark, base, light):
    return tuple(c + (255,) for c in (dark, base, light))


STEEL = ramp((80, 80, 95), (150, 150, 165), (205, 205, 220))
GUNMETAL = ramp((40, 42, 54), (70, 74, 90), (115, 120, 140))
RUST = ramp((150, 60, 25), (220, 110, 40), (250, 170, 90))
VIOLET = ramp((80, 30, 130), (140, 60, 200), (200, 150, 245))
BRONZE = ramp((130, 95, 30), (200, 160, 60), (245, 215, 120))
CITRON = ramp((160, 120, 20), (230, 190, 40), (255, 235, 120))
MAGENTA = ramp((140, 30, 110), (220, 60, 170), (255, 150, 220))
CRIMSON = ramp((110, 20, 35), (180, 40, 50), (230, 90, 90))
HEALTH = ramp((170, 20, 50), (235, 60, 80), (255, 160, 170))
ENERGY = ramp((30, 130, 170), (80, 210, 240), (200, 250, 255))
HAZARD = (240, 200, 40, 255)
EYE = (255, 70, 50, 255)
GLOW_HOT = (255, 230, 160)
GLOW_RED = (255, 90, 50)


# ------------------------------------------------------------------ canvas

class Canvas:
    """An RGBA picture drawn with hard-edged shapes (pixel centres inside a
    shape are painted) plus soft blended glows."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[CLEAR] * w for _ in range(h)]

    def dot(self, x, y, c):
        x, y = int(math.floor(x)), int(math.floor(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        """Columns x0..x1-1, rows y0..y1-1."""
        for y in range(max(0, int(y0)), min(self.h, int(y1))):
            for x in range(max(0, int(x0)), min(self.w, int(x1))):
                self.px[y][x] = c

    def ellipse(self, cx, cy, rx, ry, c):
        for y in range(max(0, int(cy - ry - 1)), min(self.h, int(cy + ry + 2))):
            for x in range(max(0, int(cx - rx - 1)), min(self.w, int(cx + rx + 2))):
                dx, dy = (x + 0.5 - cx) / rx, (y + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.px[y][x] = c

    def disc(self, cx, cy, r, c):
        self.ellipse(cx, cy, r, r, c)

    def poly(self, pts, c):
        """Even-odd fill of a polygon, by pixel centres."""
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            sy = y + 0.5
            xs = []
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay <= sy < by) or (by <= sy < ay):
                    xs.append(ax + (sy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for x0, x1 in zip(xs[::2], xs[1::2]):
                for x in range(max(0, int(math.ceil(x0 - 0.5))), min(self.w, int(math.floor(x1 - 0.5)) + 1)):
                    self.px[y][x] = c

    def line(self, x0, y0, x1, y1, width, c):
        """A stroke of round dabs, `width` pixels thick."""
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            if width <= 1.0:
                self.dot(x, y, c)
            else:
                self.disc(x, y, width / 2, c)

    def shaded(self, cx, cy, rx, ry, tones, light=True):
        """An ellipse in three tones: shadow below right, light above left."""
        dark, base, hi = tones
        self.ellipse(cx, cy, rx, ry, dark)
        self.ellipse(cx - rx * 0.12, cy - ry * 0.15, rx * 0.85, ry * 0.8, base)
        if light:
            self.ellipse(cx - rx * 0.35, cy - ry * 0.45, rx * 0.35, ry * 0.25, hi)

    def glow(self, cx, cy, r, rgb, alpha=1.0):
        """Soft blob blended over what is there (premultiplied sum, straight
        alpha out)."""
        for y in range(max(0, int(cy - r - 2)), min(self.h, int(cy + r + 3))):
            for x in range(max(0, int(cx - r - 2)), min(self.w, int(cx + r + 3))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / max(r, 0.01)
                if d >= 1.0:
                    continue
                self.blend(x, y, rgb, alpha * (1.0 - d) ** 0.8)

    def blend(self, x, y, rgb, a):
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        a = min(1.0, a)
        r, g, b, da = self.px[y][x]
        da /= 255
        out = a + da * (1 - a)
        mix = [(rgb[i] * a + (r, g, b)[i] * da * (1 - a)) / out for i in range(3)]
        self.px[y][x] = tuple(int(round(v)) for v in mix) + (int(round(out * 255)),)

    def solid(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h and self.px[y][x][3] >= 128

    def paste(self, layer, outline=True):
        """Lays `layer` over this canvas; with `outline`, first rings its
        silhouette with the outline colour, over whatever is beneath, so
        the part reads apart from the parts behind it."""
        if outline:
            for y in range(self.h):
                for x in range(self.w):
                    if layer.solid(x, y):
                        continue
                    if any(layer.solid(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                        self.px[y][x] = OUTLINE
        for y in range(self.h):
            for x in range(self.w):
                p = layer.px[y][x]
                if p[3] == 255:
                    self.px[y][x] = p
                elif p[3] > 0:
                    self.blend(x, y, p[:3], p[3] / 255)

    def part(self, draw, outline=True, shift=0):
        """Draws one part in its own layer (draw(layer)), moves it `shift`
        pixels to the right and pastes it."""
        layer = Canvas(self.w, self.h)
        draw(layer)
        if shift:
            layer.px = [[CLEAR] * shift + row[:-shift] for row in layer.px]
        self.paste(layer, outline)
        return layer

    def bbox(self):
        """(left, top, right, bottom) of the solid pixels, exclusive ends."""
        xs = [x for y in range(self.h) for x in range(self.w) if self.solid(x, y)]
        ys = [y for y in range(self.h) for x in range(self.w) if self.solid(x, y)]
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)


# A sprite is (canvas, hitbox or None); a hitbox is (left, top, right, bottom).

def hurt_rect(*layers):
    """The box around the given layers' solid pixels."""
    boxes = [l.bbox() for l in layers]
    return (min(b[0] for b in boxes), min(b[1] for b in boxes), max(b[2] for b in boxes), max(b[3] for b in boxes))


def eye(c, x, y, size=2, colour=EYE):
    """A glowing lens: a small hot square with a white glint."""
    c.rect(x, y, x + size, y + size, colour)
    c.dot(x, y, WHITE)


def rivet(c, x, y, tones):
    c.dot(x, y, tones[2])
    c.dot(x + 1, y + 1, tones[0])


# ------------------------------------------------------------------ Walker

def walker(i):
    """Armoured beetle, 32 x 24, feet on row 23; a tripod gait in 4 steps."""
    W, H = 32, 24
    c = Canvas(W, H)
    bob = (0, 1, 0, 1)[i]
    phase = 2 * math.pi * i / 4
    hips = (8, 15, 22)

    def legs(layer, tone, shift, near):
        for k, hx in enumerate(hips):
            p = phase + (k % 2 + (0 if near else 1)) * math.pi
            lift = max(0.0, math.sin(p)) * 2
            fx = hx + shift + 2.5 * math.cos(p) + (k - 1) * 1.5
            kx = hx + shift + (k - 1) * 2.5 + 1.2 * math.cos(p)
            ky = 18.5 + bob - lift * 0.5
            layer.line(hx + shift, 15 + bob, kx, ky, 2.2, tone)
            layer.line(kx, ky, fx, 22.5 - lift, 2.0, tone)

    c.part(lambda l: legs(l, GUNMETAL[0], 2, False))

    def shell(l):
        l.ellipse(14.5, 10.5 + bob, 12.5, 8.5, RUST[0])
        l.ellipse(13.8, 9.6 + bob, 11.4, 7.4, RUST[1])
        l.ellipse(11, 6.5 + bob, 6, 2.6, RUST[2])
        l.rect(8, 5 + bob, 14, 6 + bob, RUST[1])                  # split highlight
        l.rect(2, 14 + bob, 28, 20, CLEAR)                         # flat underside
        l.rect(3, 14 + bob, 27, 16 + bob, RUST[0])                 # rim in shadow
        for gx in (8, 14, 20):                                     # plate grooves
            l.line(gx + 1, 4 + bob + abs(gx - 13) // 3, gx, 13 + bob, 1, RUST[0])
        for rx in (5, 11, 17, 23):
            l.dot(rx, 14 + bob, RUST[2])

    body = c.part(shell)

    def head(l):
        l.ellipse(26.5, 13 + bob, 4.5, 4, GUNMETAL[1])
        l.ellipse(26, 12 + bob, 3, 2.2, GUNMETAL[2])
        l.line(29.5, 16 + bob, 31, 17.5 + bob, 1.5, GUNMETAL[0])   # mandible
        eye(l, 28, 12 + bob)

    head_layer = c.part(head)
    c.part(lambda l: legs(l, GUNMETAL[2], 0, True))
    return c, hurt_rect(body, head_layer)


# ------------------------------------------------------------------ WavyFlyer

def wavy_flyer(i):
    """Bat drone, 34 x 26, body centred at (17, 13); wings up, level, down,
    level."""
    W, H = 34, 26
    c = Canvas(W, H)
    cx, cy = 17, 13
    tip = (-10, -2, 8, -2)[i]
    bob = (1, 0, -1, 0)[i]

    def wings(l):
        for side in (-1, 1):
            sx = cx + side * 4
            tx = cx + side * 16
            ty = cy + tip + bob
            mid_x = cx + side * 10
            mid_y = cy + (tip * 0.6) + bob - 1
            # Membrane: shoulder, tip, two scallops back to the body.
            pts = [(sx, cy - 3 + bob), (mid_x, mid_y - 2), (tx, ty), (cx + side * 13, ty + 4 - tip * 0.2),
                   (cx + side * 10, mid_y + 4), (cx + side * 7, cy + 3 + bob + tip * 0.1), (sx, cy + 3 + bob)]
            l.poly(pts, VIOLET[1])
            l.line(sx, cy - 2 + bob, mid_x, mid_y - 2, 1.6, VIOLET[2])
            l.line(mid_x, mid_y - 2, tx, ty, 1.2, VIOLET[2])
            l.line(mid_x, mid_y - 1, cx + side * 10, mid_y + 4, 1, VIOLET[0])
            l.line(mid_x, mid_y - 1, cx + side * 13, ty + 3 - tip * 0.2, 1, VIOLET[0])

    c.part(wings)

    def body(l):
        l.shaded(cx, cy + bob, 6.5, 6.5, STEEL)
        l.rect(cx - 6, cy + 2 + bob, cx + 7, cy + 3 + bob, STEEL[0])   # seam
        l.poly([(cx - 4, cy - 5 + bob), (cx - 2, cy - 10 + bob), (cx - 1, cy - 5 + bob)], VIOLET[1])  # ears
        l.poly([(cx + 1, cy - 5 + bob), (cx + 3, cy - 10 + bob), (cx + 4, cy - 5 + bob)], VIOLET[1])
        l.disc(cx + 3, cy - 1 + bob, 2.6, GUNMETAL[0])                    # lens socket
        eye(l, cx + 2, cy - 2 + bob, 3)
        l.dot(cx - 1, cy + 5 + bob, GUNMETAL[1])
        l.dot(cx + 1, cy + 5 + bob, GUNMETAL[1])

    body_layer = c.part(body)
    # The hurtable part is the body and the wing roots, not the thin tips.
    left, top, right, bottom = body_layer.bbox()
    return c, (left - 2, top, right + 2, bottom)


# ------------------------------------------------------------------ ShieldGuard

def shield_guard(pose):
    """Stocky guard behind a tall bronze shield, 34 x 44, feet on row 43.
    pose 0, 1: idle (breathing); 2: shield up, crouched."""
    W, H = 34, 44
    c = Canvas(W, H)
    up = pose == 2
    bob = (0, 1, 0)[pose]
    crouch = 6 if up else 0
    lean = 2 if up else 0
    top = 2 + bob + crouch

    def back_arm(l):
        l.line(10, top + 14, 6, top + 22, 4, GUNMETAL[0])
        l.disc(6, top + 23, 2.5, CRIMSON[0])

    def legs(l):
        for lx, shade in ((9, GUNMETAL[0]), (15, GUNMETAL[1])):
            hip_y = top + 25
            knee = (lx + (4 if up else 1), (hip_y + 40) / 2 - (1 if up else 0))
            l.line(lx, hip_y, *knee, 5, shade)
            l.line(*knee, lx, 40, 4.5, shade)
            l.rect(lx - 3, 40, lx + 5, 44, CRIMSON[0])
            l.rect(lx - 3, 40, lx + 5, 41, CRIMSON[1])

    def torso(l):
        l.ellipse(13, top + 18, 9, 9.5, STEEL[0])
        l.ellipse(12.3, top + 17, 8, 8.5, STEEL[1])
        l.poly([(7, top + 12), (17, top + 12), (16, top + 19), (12, top + 22), (8, top + 19)], GUNMETAL[1])  # chest plate
        l.rect(8, top + 13, 12, top + 14, GUNMETAL[2])
        l.disc(12, top + 17, 1.6, BRONZE[1])
        l.rect(5, top + 24, 22, top + 27, GUNMETAL[1])                 # belt
        l.rect(12, top + 24, 15, top + 27, BRONZE[1])

    def head(l):
        l.ellipse(13.5, top + 5.5, 6, 5.5, STEEL[0])
        l.ellipse(13, top + 5, 5, 4.6, STEEL[1])
        l.rect(8, top + 1, 19, top + 3, CRIMSON[1])                   # crest
        l.rect(9, top + 1, 14, top + 2, CRIMSON[2])
        l.rect(13, top + 5, 20, top + 8, GUNMETAL[0])                 # visor slot
        l.rect(15, top + 6, 20, top + 7, EYE)
        l.dot(19, top + 6, WHITE)

    def front_arm(l):
        # Upper arm down the side, forearm forward to the grip behind the
        # shield.
        sx, sy = 14 + lean, top + 12
        ex, ey = (17 + lean, top + 17) if up else (14 + lean, top + 20)
        hx, hy = (23, top + 9) if up else (23, top + 19)
        l.line(sx, sy, ex, ey, 4.5, STEEL[2])
        l.line(ex, ey, hx, hy, 4, STEEL[2])
        l.disc(sx, sy, 3, CRIMSON[1])                                 # shoulder guard
        l.dot(sx - 1, sy - 1, CRIMSON[2])
        l.disc(hx, hy, 2.5, CRIMSON[0])

    def shield(l):
        x0, x1 = (21, 33) if up else (22, 32)
        y0 = 3 if up else 13 + bob
        y1 = y0 + (32 if up else 28)
        l.rect(x0, y0 + 2, x1, y1 - 2, BRONZE[0])
        l.rect(x0 + 1, y0, x1 - 1, y1, BRONZE[0])
        l.rect(x0 + 1, y0 + 2, x1 - 2, y1 - 2, BRONZE[1])
        l.rect(x0 + 2, y0 + 1, x1 - 3, y0 + 3, BRONZE[2])             # top lip
        l.rect(x0 + 2, y0 + 3, x0 + 3, y1 - 4, BRONZE[2])             # lit edge
        mx, my = (x0 + x1) / 2, (y0 + y1) / 2
        l.poly([(mx, my - 6), (mx + 3, my), (mx, my + 6), (mx - 3, my)], CRIMSON[1])  # emblem
        l.poly([(mx, my - 4), (mx + 1.5, my), (mx, my)], CRIMSON[2])
        if up:
            l.line(x0 + 3, y0 + 6, x0 + 6, y0 + 3, 1, WHITE)          # glint

    c.part(back_arm)
    leg_layer = c.part(legs)
    torso_layer = c.part(torso, shift=lean)
    head_layer = c.part(head, shift=lean)
    c.part(front_arm)
    c.part(shield)
    return c, hurt_rect(leg_layer, torso_layer, head_layer)


# ------------------------------------------------------------------ Spawner

def spawner(stage):
    """Hive on the ground, 40 x 40; the hatch on top shut (0), half open (1),
    open with the brood glowing (2)."""
    W, H = 40, 40
    c = Canvas(W, H)

    def base(l):
        l.rect(2, 33, 38, 40, GUNMETAL[1])
        l.rect(2, 33, 38, 34, GUNMETAL[2])
        l.rect(2, 39, 38, 40, GUNMETAL[0])
        for x in (5, 13, 21, 29):
            l.poly([(x, 38), (x + 3, 35), (x + 6, 35), (x + 3, 38)], HAZARD)

    def dome(l):
        l.shaded(20, 25, 16, 16, GUNMETAL)
        l.rect(0, 35, 40, 40, CLEAR)
        # Honeycomb plates.
        for row, y in enumerate((16, 22, 28)):
            for k in range(-2, 3):
                x = 20 + k * 7 + (3.5 if row % 2 else 0)
                if abs(x - 20) > 14 - (2 - row) * 3:
                    continue
                l.poly([(x - 3, y), (x - 1.5, y - 2.5), (x + 1.5, y - 2.5), (x + 3, y),
                        (x + 1.5, y + 2.5), (x - 1.5, y + 2.5)], VIOLET[0 if stage == 0 else 1])
                l.dot(x - 1, y - 1, VIOLET[2] if stage else VIOLET[1])

    def hatch(l):
        l.rect(13, 8, 27, 12, STEEL[0])                               # collar
        l.rect(13, 8, 27, 9, STEEL[2])
        if stage == 0:
            l.rect(14, 5, 26, 8, STEEL[1])
            l.rect(15, 4, 25, 5, STEEL[2])
        elif stage == 1:
            l.poly([(14, 7), (19, 1), (21, 2), (17, 8)], STEEL[1])     # leaves tilting up
            l.poly([(26, 7), (23, 3), (24, 2), (27, 6)], STEEL[0])
        else:
            l.poly([(14, 8), (10, 1), (12, 0), (16, 7)], STEEL[1])
            l.poly([(26, 8), (30, 1), (28, 0), (24, 7)], STEEL[0])

    dome_layer = c.part(dome)
    base_layer = c.part(base)
    c.part(hatch)
    if stage:
        c.rect(16, 8, 24, 10, MAGENTA[2] if stage == 2 else MAGENTA[1])
        c.glow(20, 8, 7 if stage == 2 else 4, (255, 120, 230), 0.9 if stage == 2 else 0.6)
    return c, hurt_rect(dome_layer, base_layer)


def minion(i):
    """Small mite, 14 x 14, centred; wings up (0) and down (1)."""
    c = Canvas(14, 14)

    def wings(l):
        dy = -3 if i == 0 else 2
        l.poly([(6, 6), (1, 4 + dy), (2, 7 + dy), (6, 8)], MAGENTA[2])
        l.poly([(8, 6), (13, 4 + dy), (12, 7 + dy), (8, 8)], MAGENTA[2])

    def body(l):
        l.shaded(7, 7.5, 4, 4, MAGENTA)
        eye(l, 8, 6, 2, WHITE)
        l.dot(9, 7, GUNMETAL[0])

    c.part(wings)
    c.part(body)
    return c, (2, 2, 12, 12)


# ------------------------------------------------------------------ Scripted (hopper)

def hopper(pose):
    """Hopping frog machine, 36 x 36, feet on row 35, facing right.
    pose: 'idle0', 'idle1', 'crouch', 'rise', 'fall'."""
    W, H = 36, 36
    c = Canvas(W, H)
    # Body centre and the back leg's joints per pose.
    table = {
        "idle0": dict(bx=17, by=23, ry=7, tilt=0, hip=(11, 25), knee=(7, 29), heel=(10, 34), toe=(16, 35),
                      hand=(25, 34)),
        "idle1": dict(bx=17, by=24, ry=6.5, tilt=0, hip=(11, 26), knee=(7, 30), heel=(10, 34), toe=(16, 35),
                      hand=(25, 34)),
        "crouch": dict(bx=17, by=27, ry=5.5, tilt=0, hip=(11, 29), knee=(5, 31), heel=(9, 34), toe=(15, 35),
                       hand=(27, 34)),
        "rise": dict(bx=20, by=13, ry=7, tilt=-3, hip=(14, 16), knee=(10, 23), heel=(8, 30), toe=(6, 35),
                     hand=(29, 20)),
        "fall": dict(bx=18, by=15, ry=7, tilt=2, hip=(12, 18), knee=(15, 25), heel=(11, 28), toe=(19, 31),
                     hand=(28, 24)),
    }[pose]
    bx, by, ry, tilt = table["bx"], table["by"], table["ry"], table["tilt"]

    def back_leg(l, tones):
        # A frog's big haunch in the body's colour, then a steel shin and foot.
        l.line(*table["knee"], *table["heel"], 3.5, tones[1])
        l.line(*table["heel"], *table["toe"], 3, tones[0])
        l.line(*table["hip"], *table["knee"], 7, CITRON[0])
        hx, hy = table["hip"]
        kx, ky = table["knee"]
        l.line(hx - 0.5, hy - 0.5, kx + (hx - kx) * 0.1, ky + (hy - ky) * 0.1 - 0.5, 4.5, CITRON[1])
        l.disc(kx, ky, 1.8, tones[2])

    def far_leg(l):
        hx, hy = table["hip"]
        tx, ty = table["toe"]
        l.line(hx + 3, hy, tx + 3, ty, 3, GUNMETAL[0])

    def front_leg(l):
        hx, hy = table["hand"]
        l.line(bx + 7, by + 3, hx, hy, 2.5, GUNMETAL[1])
        l.rect(hx - 1, hy, hx + 3, hy + 1, GUNMETAL[0])

    def body(l):
        pts = [(bx - 10, by + tilt), (bx - 7, by - ry), (bx + 5, by - ry - 1 - tilt), (bx + 11, by - 2 - tilt),
               (bx + 12, by + 2), (bx + 8, by + ry * 0.7), (bx - 8, by + ry * 0.8)]
        l.poly(pts, CITRON[0])
        inner = [(bx - 8, by - 1 + tilt), (bx - 6, by - ry + 1), (bx + 5, by - ry - tilt), (bx + 10, by - 3 - tilt),
                 (bx + 10, by + 1), (bx + 6, by + ry * 0.45), (bx - 7, by + ry * 0.4)]
        l.poly(inner, CITRON[1])
        l.line(bx - 5, by - ry + 2, bx + 3, by - ry + 1 - tilt, 1, CITRON[2])
        l.rect(bx - 8, by + 2, bx + 9, by + 3, CITRON[0])             # jaw seam
        for k in range(3):                                           # hazard chevrons
            l.dot(bx - 6 + k * 3, by - 2, GUNMETAL[0])
            l.dot(bx - 5 + k * 3, by - 3, GUNMETAL[0])

    def eye_dome(l):
        ex, ey = bx + 4, by - ry - 1 - tilt
        l.disc(ex, ey, 4, STEEL[1])
        l.disc(ex + 0.5, ey, 2.6, (120, 230, 200, 255))
        l.rect(int(ex) + 1, int(ey) - 1, int(ex) + 3, int(ey) + 1, GUNMETAL[0])
        l.dot(ex - 1, ey - 2, WHITE)

    c.part(far_leg)
    body_layer = c.part(body)
    eye_layer = c.part(eye_dome)
    c.part(lambda l: back_leg(l, STEEL))
    c.part(front_leg)
    if pose == "rise":
        for k, (x, y) in enumerate(((7, 33), (4, 34), (10, 35))):   # kicked-up dust
            c.glow(x, y, 2.5 - k * 0.4, (230, 220, 200), 0.7)
    return c, hurt_rect(body_layer, eye_layer)


# ------------------------------------------------------------------ FrameBox

FRAMEBOX_HEAD = (16, 26, 38, 50)  # the head's top row per frame


def frame_box(i):
    """Piston press, 40 x 64: a housing on top, a rod, and a heavy head that
    comes down over the four frames; the weak spot rides on the head."""
    W, H = 40, 64
    c = Canvas(W, H)
    head_top = FRAMEBOX_HEAD[i]

    def rod(l):
        l.rect(15, 10, 25, head_top + 2, STEEL[1])
        l.rect(16, 10, 18, head_top + 2, STEEL[2])
        l.rect(23, 10, 25, head_top + 2, STEEL[0])

    def housing(l):
        l.rect(2, 0, 38, 13, GUNMETAL[1])
        l.rect(2, 0, 38, 2, GUNMETAL[2])
        l.rect(2, 11, 38, 13, GUNMETAL[0])
        for k in range(6):                                            # hazard stripes
            x = 4 + k * 6
            l.poly([(x, 4), (x + 3, 4), (x + 1, 9), (x - 2, 9)], HAZARD)
        rivet(l, 3, 2, GUNMETAL)
        rivet(l, 35, 2, GUNMETAL)

    def head(l):
        y0, y1 = head_top, head_top + 14
        l.rect(3, y0, 37, y1, STEEL[0])
        l.rect(4, y0, 36, y1 - 2, STEEL[1])
        l.rect(4, y0, 36, y0 + 1, STEEL[2])
        l.rect(1, y1 - 4, 39, y1, GUNMETAL[1])                        # crushing plate
        l.rect(1, y1 - 4, 39, y1 - 3, GUNMETAL[2])
        for x in range(2, 38, 4):
            l.rect(x, y1 - 2, x + 2, y1 - 1, GUNMETAL[0])
        l.disc(20, y0 + 5, 6.5, GUNMETAL[0])                          # socket

    c.part(rod)
    c.part(housing)
    c.part(head)
    # The weak spot: a hot core in its socket, the one thing to shoot.
    cy = head_top + 5
    spot = Canvas(W, H)
    spot.disc(20, cy, 5, (230, 70, 40, 255))
    spot.disc(20, cy, 3.4, (255, 170, 60, 255))
    spot.disc(19.5, cy - 0.5, 1.8, (255, 245, 200, 255))
    c.paste(spot, outline=False)
    c.glow(20, cy, 6, (255, 140, 60), 0.35)
    box = spot.bbox()
    return c, (box[0] - 1, box[1] - 1, box[2] + 1, box[3] + 1)


# ------------------------------------------------------------------ Boss

def boss(pose):
    """Mechanical guardian, 80 x 80, feet on row 79, facing right.
    pose: 'idle0', 'idle1', 'attack0', 'attack1', 'charge'."""
    W, H = 80, 80
    c = Canvas(W, H)
    charge = pose == "charge"
    attack = pose.startswith("attack")
    firing = pose == "attack1"
    bob = 1 if pose == "idle1" else 0
    # Torso centre; the charge crouches and leans in.
    tx, ty = (36, 37 + bob) if not charge else (40, 45)
    lean = 5 if charge else 0
    hip_y = ty + 15

    def back_arm(l):
        sx, sy = tx - 13 + lean, ty - 10
        if charge:
            ex, ey, fx, fy = sx - 9, sy + 4, sx - 15, sy + 10
        elif attack:
            ex, ey, fx, fy = sx - 5, sy + 11, sx - 3, sy + 21
        else:
            ex, ey, fx, fy = sx - 6, sy + 11, sx - 6, sy + 22
        l.line(sx, sy, ex, ey, 7, GUNMETAL[0])
        l.line(ex, ey, fx, fy, 7, GUNMETAL[0])
        l.ellipse(fx, fy + 2, 5.5, 5, CRIMSON[0])                    # fist
        l.ellipse(fx - 1, fy + 1, 3.5, 3, CRIMSON[1])

    def legs(l):
        for k, (hx, shade) in enumerate(((tx - 7, GUNMETAL[0]), (tx + 7, GUNMETAL[1]))):
            if charge:
                kx, ky, fx = (hx + 10, hip_y + 6, hx + 4) if k else (hx - 4, hip_y + 9, hx - 12)
            else:
                kx, ky, fx = (hx + 2, hip_y + 10, hx + 1) if k else (hx - 2, hip_y + 10, hx - 3)
            l.line(hx, hip_y, kx, ky, 10, shade)
            l.line(kx, ky, fx, 73, 8, shade)
            l.rect(fx - 7, 73, fx + 10, 80, GUNMETAL[1])              # foot
            l.rect(fx - 7, 73, fx + 10, 74, GUNMETAL[2])
            l.rect(fx + 6, 75, fx + 10, 80, CRIMSON[k])
            l.disc(kx, ky, 4.2, CRIMSON[k])                           # knee guard
            l.dot(kx - 1, ky - 2, CRIMSON[2])

    def torso(l):
        x = lambda v: v + lean
        pts = [(x(tx - 16), ty - 15), (x(tx + 15), ty - 15), (x(tx + 18), ty - 4), (tx + 12, ty + 15),
               (tx - 12, ty + 15), (x(tx - 18), ty - 4)]
        l.poly(pts, CRIMSON[0])
        inner = [(x(tx - 14), ty - 13), (x(tx + 12), ty - 13), (x(tx + 14), ty - 4), (tx + 9, ty + 12),
                 (tx - 10, ty + 12), (x(tx - 15), ty - 4)]
        l.poly(inner, CRIMSON[1])
        l.line(x(tx - 11), ty - 11, x(tx + 6), ty - 11, 2, CRIMSON[2])
        l.rect(tx - 12, ty + 11, tx + 12, ty + 17, GUNMETAL[1])        # waist
        l.rect(tx - 12, ty + 11, tx + 12, ty + 12, GUNMETAL[2])
        for k in range(5):
            l.rect(tx - 10 + k * 5, ty + 13, tx - 8 + k * 5, ty + 15, HAZARD)
        cx = tx + 1 + lean // 2                                       # gold ring round the core
        l.disc(cx, ty - 2, 7.5, BRONZE[0])
        l.disc(cx - 0.5, ty - 2.5, 6.3, BRONZE[1])
        l.disc(cx, ty - 2, 5, GUNMETAL[0])
        for rx, ry_ in ((x(tx - 12), ty - 8), (x(tx + 10), ty - 8), (tx - 8, ty + 8), (tx + 7, ty + 8)):
            rivet(l, rx, ry_, CRIMSON)

    def head(l):
        hx, hy = tx + 3 + lean * 2, ty - 21
        l.poly([(hx - 6, hy - 3), (hx - 12, hy - 10), (hx - 3, hy - 6)], BRONZE[1])     # swept-back fins
        l.poly([(hx - 4, hy - 5), (hx - 7, hy - 13), (hx + 1, hy - 7)], BRONZE[2])
        l.ellipse(hx, hy, 8.5, 7.5, GUNMETAL[0])
        l.ellipse(hx - 0.7, hy - 0.8, 7.3, 6.2, GUNMETAL[1])
        l.ellipse(hx - 3, hy - 4, 3, 1.6, GUNMETAL[2])
        l.rect(hx - 1, hy - 1, hx + 9, hy + 3, OUTLINE)                 # visor slit
        l.rect(hx, hy, hx + 8, hy + 2, EYE)
        l.dot(hx + 6, hy, WHITE)
        l.rect(hx - 5, hy + 4, hx + 6, hy + 6, GUNMETAL[0])             # jaw

    def back_pauldron(l):
        l.ellipse(tx - 13 + lean, ty - 13, 8, 7, CRIMSON[0])
        l.ellipse(tx - 14 + lean, ty - 14, 6.5, 5.5, CRIMSON[1])
        l.rect(tx - 21 + lean, ty - 10, tx - 5 + lean, ty - 8, BRONZE[1])

    def front_arm(l):
        sx, sy = tx + 13 + lean, ty - 11
        if attack:
            ex, ey = sx + 9, sy - 3
            mx, my = ex + 14 - (2 if firing else 0), ey - 5
        elif charge:
            ex, ey = sx + 7, sy + 4
            mx, my = ex + 10, ey + 2
        else:
            ex, ey = sx + 4, sy + 12
            mx, my = ex + 12, ey + 8
        l.line(sx, sy, ex, ey, 7, GUNMETAL[1])
        # The cannon: a barrel from the elbow to the muzzle.
        l.line(ex, ey, mx, my, 9, STEEL[0])
        l.line(ex, ey - 1, mx, my - 1, 5, STEEL[1])
        l.line(ex + 1, ey - 2, mx - 2, my - 2, 1.5, STEEL[2])
        l.disc(mx, my, 3.2, GUNMETAL[0])
        l.disc(ex, ey, 4.5, CRIMSON[0])                               # elbow guard
        l.disc(ex - 0.5, ey - 0.5, 3.2, CRIMSON[1])
        return mx, my

    def pauldron(l):
        l.ellipse(tx + 12 + lean, ty - 13, 8, 7, CRIMSON[0])
        l.ellipse(tx + 11 + lean, ty - 14, 6.5, 5.5, CRIMSON[1])
        l.ellipse(tx + 9 + lean, ty - 16, 2.5, 1.5, CRIMSON[2])
        l.rect(tx + 4 + lean, ty - 10, tx + 20 + lean, ty - 8, BRONZE[1])
        rivet(l, tx + 16 + lean, ty - 15, CRIMSON)

    c.part(back_arm)
    c.part(legs)
    c.part(back_pauldron)
    torso_layer = c.part(torso)
    head_layer = c.part(head)
    muzzle = []
    c.part(lambda l: muzzle.append(front_arm(l)))
    c.part(pauldron)
    # The core glows; brighter while attacking or charging.
    core = (tx + 1 + lean // 2, ty - 2)
    hot = attack or charge or pose == "idle1"
    c.disc(*core, 4, (255, 120, 40, 255) if hot else (220, 80, 40, 255))
    c.disc(core[0] - 0.5, core[1] - 0.5, 2.2, (255, 235, 170, 255))
    c.glow(*core, 7, GLOW_HOT, 0.55 if hot else 0.3)
    mx, my = muzzle[0]
    if attack:
        c.glow(mx + 1, my, 5 if not firing else 9, GLOW_RED, 0.8)
        c.glow(mx + 1, my, 2.5 if not firing else 5, GLOW_HOT, 1.0)
        if firing:
            for k in range(5):
                a = math.radians(-60 + k * 30)
                c.line(mx + 2 + math.cos(a) * 4, my + math.sin(a) * 4, mx + 2 + math.cos(a) * 8,
                       my + math.sin(a) * 8, 1, (255, 240, 190, 255))
    if charge:
        for k, (x, y) in enumerate(((tx - 18, ty - 8), (tx - 17, ty + 4))):  # back thrusters
            c.glow(x - 4, y, 7 - k, (120, 200, 255), 0.9)
            c.glow(x - 2, y, 3, (240, 250, 255), 1.0)
    return c, hurt_rect(torso_layer, head_layer)


# ------------------------------------------------------------------ shots

def bullet(i):
    """Enemy bullet, 12 x 12: a red-orange ball, pulsing (the player's
    smallest shot is yellow)."""
    c = Canvas(12, 12)
    grow = 0.4 * i
    c.glow(6, 6, 6, (255, 70, 40), 0.9)
    c.disc(6, 6, 3.8 + grow, (235, 70, 35, 255))
    c.disc(6, 6, 2.6 + grow, (255, 160, 70, 255))
    c.disc(5.6, 5.6, 1.2 + grow * 0.5, (255, 250, 220, 255))
    return c, (3, 3, 9, 9)


def boss_ball(i):
    """The boss's big shot, 24 x 24: a crimson ball with four sparks
    spinning round it (a quarter turn over the four frames)."""
    c = Canvas(24, 24)
    c.glow(12, 12, 12, (220, 30, 80), 0.8)
    c.disc(12, 12, 7.5, (190, 25, 60, 255))
    c.disc(11.7, 11.7, 5.6, (250, 80, 110, 255))
    c.disc(11.2, 11.2, 3, (255, 215, 215, 255))
    c.dot(10, 10, WHITE)
    for k in range(4):
        a0 = math.radians(k * 90 + i * 22.5)
        for s in range(5):
            a = a0 + s * 0.13
            c.dot(12 + math.cos(a) * 9.6, 12 + math.sin(a) * 9.6, (255, 210, 130, 255))
        c.glow(12 + math.cos(a0 + 0.55) * 9.6, 12 + math.sin(a0 + 0.55) * 9.6, 2.2, (255, 250, 220), 1.0)
    return c, (5, 5, 19, 19)


# ------------------------------------------------------------------ boss gate

GATE_LIFT = (0, 22, 44, 66, 86)  # how far the shutter has risen: shut, opening x 3, open


def boss_gate(lift):
    """Shutter door, 24 x 96: a housing on top, slats below it down to the
    floor; `lift` pixels of the shutter are rolled up into the housing."""
    W, H = 24, 96
    c = Canvas(W, H)
    bottom = H - lift

    def slats(l):
        if bottom <= 10:
            return
        l.rect(2, 10, 22, bottom, STEEL[0])
        for y in range(10, bottom, 6):
            l.rect(2, y, 22, min(bottom, y + 5), STEEL[1])
            l.rect(2, y, 22, y + 1, STEEL[2])
        if bottom > 16:
            l.rect(2, bottom - 4, 22, bottom, GUNMETAL[1])            # bottom bar
            for x in range(3, 21, 4):
                l.rect(x, bottom - 3, x + 2, bottom - 1, HAZARD)

    def housing(l):
        l.rect(0, 0, 24, 11, GUNMETAL[1])
        l.rect(0, 0, 24, 2, GUNMETAL[2])
        l.rect(0, 9, 24, 11, GUNMETAL[0])
        rivet(l, 2, 4, GUNMETAL)
        rivet(l, 20, 4, GUNMETAL)
        lamp = (80, 230, 90, 255) if lift == GATE_LIFT[-1] else ((255, 190, 40, 255) if lift else EYE)
        l.rect(9, 3, 15, 7, lamp)
        l.dot(9, 3, WHITE)

    c.part(slats)
    c.part(housing)
    return c, None


# ------------------------------------------------------------------ pickups

def glint(c, x, y, size):
    """A four-pointed sparkle."""
    for k in range(-size, size + 1):
        a = 1.0 - abs(k) / (size + 1)
        c.blend(x + k, y, (255, 255, 255), a)
        c.blend(x, y + k, (255, 255, 255), a)


def capsule(c, x0, y0, x1, y1, liquid, shine):
    """A horizontal capsule: steel caps at both ends, a glass middle full of
    `liquid`. Ends exclusive."""
    h = y1 - y0
    cap = max(3, (x1 - x0) // 4)

    def draw(l):
        l.rect(x0 + 1, y0, x1 - 1, y1, STEEL[0])
        l.rect(x0, y0 + 1, x1, y1 - 1, STEEL[0])
        l.rect(x0 + 1, y0 + 1, x0 + cap, y1 - 1, STEEL[1])
        l.rect(x1 - cap, y0 + 1, x1 - 1, y1 - 1, STEEL[1])
        l.rect(x0 + 1, y0 + 1, x0 + cap, y0 + 2, STEEL[2])
        l.rect(x1 - cap, y0 + 1, x1 - 1, y0 + 2, STEEL[2])
        l.rect(x0 + cap, y0 + 1, x1 - cap, y1 - 1, liquid[0])
        l.rect(x0 + cap, y0 + 1, x1 - cap, y1 - 1 - max(1, h // 5), liquid[1])
        l.rect(x0 + cap + 1, y0 + 2, x1 - cap - 1, y0 + 2 + max(1, h // 6), liquid[2])

    c.part(draw)
    if shine:
        glint(c, x1 - cap - 2, y0 + 2, 2 if h < 12 else 3)


def small_health(i):
    c = Canvas(17, 15)
    capsule(c, 2, 3, 15, 12, HEALTH, i == 1)
    return c, None


def big_health(i):
    c = Canvas(31, 21)
    capsule(c, 2, 3, 29, 18, HEALTH, i == 1)
    return c, None


def energy_cell(c, cx, cy, r, shine):
    def draw(l):
        l.poly([(cx - r, cy), (cx - r / 2, cy - r), (cx + r / 2, cy - r), (cx + r, cy), (cx + r / 2, cy + r),
                (cx - r / 2, cy + r)], ENERGY[0])
        rr = r - 1.2
        l.poly([(cx - rr, cy), (cx - rr / 2, cy - rr), (cx + rr / 2, cy - rr), (cx + rr, cy - 0.5),
                (cx + rr / 2, cy + rr - 1), (cx - rr / 2, cy + rr - 1)], ENERGY[1])
        l.rect(int(cx - r / 2) + 1, int(cy - r) + 1, int(cx), int(cy - r) + 3, ENERGY[2])
        l.rect(int(cx) - 1, int(cy) - 1, int(cx) + 1, int(cy) + 1, WHITE)

    c.part(draw)
    c.glow(cx, cy, r + 1.5, (120, 230, 255), 0.25)
    if shine:
        glint(c, int(cx + r / 2), int(cy - r / 2), 2)


def small_weapon(i):
    # Its box is the larger one, but the cell inside is the smaller.
    c = Canvas(19, 19)
    energy_cell(c, 9.5, 9.5, 4.5, i == 1)
    return c, None


def big_weapon(i):
    c = Canvas(14, 14)
    energy_cell(c, 7, 7, 6, i == 1)
    return c, None


def heart_tank(i):
    c = Canvas(17, 15)

    def cradle(l):
        l.rect(2, 11, 15, 15, STEEL[0])
        l.rect(3, 11, 14, 13, STEEL[1])
        l.rect(3, 11, 14, 12, STEEL[2])

    def heart(l):
        l.disc(5.5, 4.5, 3.6, HEALTH[0])
        l.disc(11.5, 4.5, 3.6, HEALTH[0])
        l.poly([(2, 5), (15, 5), (8.5, 12)], HEALTH[0])
        l.disc(5.5, 4.5, 2.6, HEALTH[1])
        l.disc(11.5, 4.5, 2.6, HEALTH[1])
        l.poly([(3.5, 5.5), (13.5, 5.5), (8.5, 10.5)], HEALTH[1])
        l.rect(4, 2, 6, 4, HEALTH[2])

    c.part(cradle)
    c.part(heart)
    if i == 1:
        glint(c, 11, 3, 2)
    return c, None


def sub_tank(i):
    c = Canvas(17, 15)

    def tank(l):
        l.rect(6, 0, 11, 3, GUNMETAL[1])                              # cap
        l.rect(2, 3, 15, 15, STEEL[0])
        l.rect(3, 3, 14, 14, STEEL[1])
        l.rect(3, 3, 14, 4, STEEL[2])
        l.rect(5, 5, 12, 12, OUTLINE)                                 # window
        l.rect(6, 6, 11, 11, HEALTH[0])
        l.rect(6, 8, 11, 11, HEALTH[1])
        l.rect(6, 6, 11, 7, (120, 40, 60, 255))                       # the empty top
        l.rect(3, 12, 14, 13, STEEL[0])

    c.part(tank)
    if i == 1:
        glint(c, 12, 4, 2)
    return c, None


# ------------------------------------------------------------------ explosion

def puff(i):
    """Explosion, 32 x 32, centred: flash, fireball, ring, smoke, wisps."""
    c = Canvas(32, 32)
    t = i / 5
    if i == 0:
        c.glow(16, 16, 9, GLOW_HOT, 1.0)
        c.glow(16, 16, 4, (255, 255, 255), 1.0)
        return c, None
    fire = max(0.0, 1.0 - t * 1.4)
    smoke = min(1.0, t * 1.6) * (1.0 - max(0.0, t - 0.6) * 2.0)
    spread = 4 + 10 * t
    for k in range(6):
        a = math.radians(k * 60 + 20)
        x, y = 16 + math.cos(a) * spread, 16 + math.sin(a) * spread - t * 3
        r = 6 - 2.5 * t
        if smoke > 0:
            c.glow(x, y, r + 1, (90, 85, 95), 0.9 * smoke)
        if fire > 0:
            c.glow(x, y, r * 0.8, (255, 130, 40), fire)
    if fire > 0:
        c.glow(16, 16, 10 * (1 - t) + 3, (255, 170, 60), fire)
        c.glow(16, 16, 6 * (1 - t) + 1, GLOW_HOT, fire)
    if i in (1, 2):
        ring = 7 + i * 4
        for a in range(0, 360, 8):
            rad = math.radians(a)
            c.glow(16 + math.cos(rad) * ring, 16 + math.sin(rad) * ring, 1.5, (255, 240, 200), 0.8 - 0.25 * i)
    return c, None


# ------------------------------------------------------------------ catalogue

def catalogue():
    """(lump name, drawing function, argument) in manifest order."""
    out = []
    out += [(f"Enemies/Walker/Walk{i}", walker, i) for i in range(4)]
    out += [(f"Enemies/WavyFlyer/Flap{i}", wavy_flyer, i) for i in range(4)]
    out += [(f"Enemies/ShieldGuard/Idle{i}", shield_guard, i) for i in range(2)]
    out += [("Enemies/ShieldGuard/ShieldUp0", shield_guard, 2)]
    out += [("Enemies/Spawner/Closed0", spawner, 0), ("Enemies/Spawner/Opening0", spawner, 1),
            ("Enemies/Spawner/Open0", spawner, 2)]
    out += [(f"Enemies/Minion/Buzz{i}", minion, i) for i in range(2)]
    out += [("Enemies/Scripted/Idle0", hopper, "idle0"), ("Enemies/Scripted/Idle1", hopper, "idle1"),
            ("Enemies/Scripted/Crouch0", hopper, "crouch"), ("Enemies/Scripted/Jump0", hopper, "rise"),
            ("Enemies/Scripted/Jump1", hopper, "fall")]
    out += [(f"Enemies/FrameBox/Crush{i}", frame_box, i) for i in range(4)]
    out += [(f"Enemies/Boss/Idle{i}", boss, f"idle{i}") for i in range(2)]
    out += [(f"Enemies/Boss/Attack{i}", boss, f"attack{i}") for i in range(2)]
    out += [("Enemies/Boss/Charge0", boss, "charge")]
    out += [(f"Enemies/Shots/Bullet{i}", bullet, i) for i in range(2)]
    out += [(f"Enemies/Shots/BossBall{i}", boss_ball, i) for i in range(4)]
    out += [("Enemies/BossGate/Closed0", boss_gate, GATE_LIFT[0])]
    out += [(f"Enemies/BossGate/Opening{i}", boss_gate, GATE_LIFT[1 + i]) for i in range(3)]
    out += [("Enemies/BossGate/Open0", boss_gate, GATE_LIFT[-1])]
    for name, fn in (("SmallHealth", small_health), ("BigHealth", big_health), ("SmallWeapon", small_weapon),
                     ("BigWeapon", big_weapon), ("HeartTank", heart_tank), ("SubTank", sub_tank)):
        out += [(f"Items/{name}/Glint{i}", fn, i) for i in range(2)]
    out += [(f"Effects/Explosion/Puff{i}", puff, i) for i in range(6)]
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "game"
    folder = os.path.join(root, "Art", "Enemies")
    os.makedirs(folder, exist_ok=True)
    lines = ["# The enemies, their shots, the boss gate, the pickups and the explosion puff,",
             "# Data/Enemies.clf. Drawn by tools/art/make_enemy_art.py, whose opening comment",
             "# lists every image; a hitbox is the part that can be hurt (left top right",
             "# bottom, right and bottom exclusive)."]
    for name, fn, arg in catalogue():
        canvas, box = fn(arg)
        file = name.replace("/", "_") + ".png"
        write_png(os.path.join(folder, file), canvas.px)
        line = f"image {name} {file}"
        if box:
            left, top, right, bottom = (max(0, box[0]), max(0, box[1]), min(canvas.w, box[2]), min(canvas.h, box[3]))
            line += f" hitbox {left} {top} {right} {bottom}"
        lines.append(line)
    with open(os.path.join(folder, "Enemies.manifest"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
