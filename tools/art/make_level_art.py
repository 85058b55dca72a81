#!/usr/bin/env python3
"""Draws the demo levels' art and writes the tiled demo map, with nothing but
the standard library:

    python3 tools/art/make_level_art.py game

writes, under game/Maps/:
  Tiles/Terrain.png      the drawn tiles (magenta is the key colour, the
                         tileset's "trans"); tiles 0..79 have the shape of
                         collision codes 1..80, 80.. are decorations
  Tiles/Collision.png    one tile per collision code (code = index + 1),
  Tiles/Collision.tsx    solid pixels tinted by family, the code in the corner
  Backgrounds/Sky.png    the image layer behind the tiled demo
  TiledDemo.tmx          the tiled demo level (CSV layers)
  BossArena.tmx          the boss's arena behind the gate at the demo's
                         east end (the same tilesets)
  LineartDemo/*.png      the line-art demo's picture, front and collision
  LineartDemo/LineartDemo.manifest
The build packs the levels with clfpack (see game/CMakeLists.txt).
"""
import math
import os
import struct
import sys
import zlib

T = 24  # tile size


def write_png(path, width, height, rows):
    """rows: one bytes object of width * 4 RGBA bytes per row, top first."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9))
                + chunk(b"IEND", b""))


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.rows = [bytearray(bytes(fill) * width) for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x * 4:x * 4 + 4] = bytes(c)

    def get(self, x, y):
        return tuple(self.rows[y][x * 4:x * 4 + 4])

    def rect(self, x0, y0, x1, y1, c):
        x0, x1 = max(0, x0), min(self.width, x1)
        if x0 >= x1:
            return
        run = bytes(c) * (x1 - x0)
        for y in range(max(0, y0), min(self.height, y1)):
            self.rows[y][x0 * 4:x1 * 4] = run

    def save(self, path):
        write_png(path, self.width, self.height, self.rows)


# ---------------------------------------------------------------- shapes

def shape_of_code(code):
    if code < 0 or code >= 100:
        return 0
    return code - 12 if code >= 17 else code


def solid(s, lx, ly):
    """The engine's tile shape rule (unflipped)."""
    if s in (1, 4, 18, 19, 53, 54, 55, 57, 58, 59):
        return True
    rules = {
        5: lambda: lx < 12 or ly < 12, 6: lambda: not (lx < 12 and ly >= 12),
        7: lambda: not (lx < 12 and ly < 12), 8: lambda: lx < 12 or ly >= 12,
        9: lambda: ly >= 12, 10: lambda: ly < 12, 11: lambda: lx >= 12, 12: lambda: lx < 12,
        13: lambda: lx < 12 and ly < 12, 14: lambda: lx >= 12 and ly < 12,
        15: lambda: lx < 12 and ly >= 12, 16: lambda: lx >= 12 and ly >= 12,
        21: lambda: ly + lx // 2 >= 24, 22: lambda: ly + lx // 2 >= 12,
        23: lambda: ly > lx // 2, 24: lambda: ly > lx // 2 + 12,
        25: lambda: ly + lx // 3 >= 24, 26: lambda: ly + lx // 3 >= 16, 27: lambda: ly + lx // 3 >= 8,
        28: lambda: lx + ly >= 24, 29: lambda: ly >= lx // 3, 30: lambda: ly >= lx // 3 + 8,
        31: lambda: ly >= lx // 3 + 16, 32: lambda: ly >= lx,
        33: lambda: ly + lx // 4 >= 24, 34: lambda: ly + lx // 4 >= 18, 35: lambda: ly + lx // 4 >= 12,
        36: lambda: ly + lx // 4 >= 6, 37: lambda: ly > lx // 4, 38: lambda: ly > lx // 4 + 6,
        39: lambda: ly > lx // 4 + 12, 40: lambda: ly > lx // 4 + 18,
        41: lambda: ly + lx // 5 >= 24, 42: lambda: ly + lx // 5 >= 19, 43: lambda: ly + lx // 5 >= 14,
        44: lambda: ly + lx // 5 >= 9, 45: lambda: ly + lx // 5 >= 5, 46: lambda: ly > lx // 5,
        47: lambda: ly > lx // 5 + 5, 48: lambda: ly > lx // 5 + 10, 49: lambda: ly > lx // 5 + 15,
        50: lambda: ly > lx // 5 + 20, 56: lambda: lx + ly >= 25,
        60: lambda: ly >= lx, 61: lambda: ly + lx // 2 >= 24, 62: lambda: ly + lx // 2 >= 12,
        63: lambda: ly > lx // 2, 64: lambda: ly > lx // 2 + 12,
    }
    rule = rules.get(s)
    return bool(rule and rule())


def family_colour(s):
    if s in (1, 4, 18, 19, 53, 54, 55, 57, 58, 59):
        return (90, 110, 200)       # full
    if 5 <= s <= 16:
        return (60, 170, 80)        # three-quarter, half, quarter
    if s in (28, 32, 56, 60):
        return (230, 130, 40)       # 1:1
    if 21 <= s <= 24 or 61 <= s <= 64:
        return (220, 200, 40)       # 1:2
    if 25 <= s <= 31:
        return (40, 190, 200)       # 1:3
    if 33 <= s <= 40:
        return (200, 70, 190)       # 1:4
    if 41 <= s <= 50:
        return (120, 170, 240)      # 1:5
    return None                     # never solid


DIGITS = ["111 101 101 101 111", "010 110 010 010 111", "111 001 111 100 111", "111 001 111 001 111",
          "101 101 111 001 001", "111 100 111 001 111", "111 100 111 101 111", "111 001 001 010 010",
          "111 101 111 101 111", "111 101 111 001 111"]


def draw_number(c, x, y, n, colour, shadow):
    for i, ch in enumerate(str(n)):
        for gy, row in enumerate(DIGITS[int(ch)].split()):
            for gx, bit in enumerate(row):
                if bit == "1":
                    c.put(x + i * 4 + gx + 1, y + gy + 1, shadow)
                    c.put(x + i * 4 + gx, y + gy, colour)


COLLISION_TILES = 80  # codes 1..80, 10 x 8 tiles


def collision_tileset(out):
    c = Canvas(10 * T, 8 * T)
    for i in range(COLLISION_TILES):
        code = i + 1
        s = shape_of_code(code)
        ox, oy = (i % 10) * T, (i // 10) * T
        col = family_colour(s)
        for ly in range(T):
            for lx in range(T):
                if col and solid(s, lx, ly):
                    c.put(ox + lx, oy + ly, col + (170,))
                elif (lx + ly) % 6 == 0:
                    c.put(ox + lx, oy + ly, (255, 255, 255, 40))
        for k in range(T):  # a thin grid so neighbouring tiles read apart
            c.put(ox + k, oy, (0, 0, 0, 90))
            c.put(ox, oy + k, (0, 0, 0, 90))
        draw_number(c, ox + 2, oy + 2, code, (255, 255, 255, 255), (0, 0, 0, 255))
    c.save(os.path.join(out, "Tiles", "Collision.png"))
    with open(os.path.join(out, "Tiles", "Collision.tsx"), "w") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<!-- Collision shapes: tile index + 1 is the collision code. Tinted by family:\n'
                '     blue full, green half/quarter/three-quarter, orange 1:1, yellow 1:2,\n'
                '     cyan 1:3, magenta 1:4, light blue 1:5; hatched tiles are never solid. -->\n'
                '<tileset version="1.10" tiledversion="1.10.2" name="Collision" tilewidth="24" tileheight="24"'
                ' tilecount="80" columns="10">\n'
                ' <image source="Collision.png" width="240" height="192"/>\n'
                '</tileset>\n')


# ----------------------------------------------------------------- terrain

KEY = (255, 0, 255, 255)  # the tileset's transparent colour
LADDER, WATER_TOP, WATER, ICE, SPIKES, POST, CONVEYOR, WARP, SLIME, ROCK, GRASS = range(80, 91)
# The cave ceiling's slopes in rock (collision code -> tile index), so the
# ceiling's edge is rock like the rest of it instead of grassy dirt.
ROCK_SHAPES = {code: 91 + k for k, code in enumerate((40, 33, 34, 35, 36, 44))}


def dirt(x, y):
    v = ((x * 7 + y * 13) % 11) * 3
    return (120 + v, 82 + v // 2, 50, 255)


def terrain_tileset(out):
    c = Canvas(10 * T, 10 * T, KEY)
    for i in range(80):
        s = shape_of_code(i + 1)
        ox, oy = (i % 10) * T, (i // 10) * T
        for ly in range(T):
            for lx in range(T):
                if not solid(s, lx, ly):
                    continue
                edge = any(0 <= lx + dx < T and 0 <= ly + dy < T and not solid(s, lx + dx, ly + dy)
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                c.put(ox + lx, oy + ly, (110, 200, 90, 255) if edge else dirt(lx, ly))

    def tile(index):
        return (index % 10) * T, (index // 10) * T

    x, y = tile(LADDER)
    c.rect(x + 4, y, x + 7, y + T, (150, 100, 40, 255))
    c.rect(x + 17, y, x + 20, y + T, (150, 100, 40, 255))
    for r in range(2, T, 6):
        c.rect(x + 4, y + r, x + 20, y + r + 2, (190, 140, 60, 255))
    x, y = tile(WATER_TOP)
    c.rect(x, y + 4, x + T, y + T, (40, 110, 220, 140))
    c.rect(x, y + 4, x + T, y + 6, (200, 230, 255, 200))
    x, y = tile(WATER)
    c.rect(x, y, x + T, y + T, (40, 110, 220, 140))
    x, y = tile(ICE)
    c.rect(x, y, x + T, y + T, (170, 220, 250, 255))
    c.rect(x, y, x + T, y + 3, (240, 250, 255, 255))
    for k in range(4, 20):
        c.put(x + k, y + k // 2 + 6, (255, 255, 255, 255))
    x, y = tile(SPIKES)
    for k in range(4):
        for r in range(12):
            c.rect(x + k * 6 + r // 4, y + 12 + r, x + k * 6 + 6 - r // 4, y + 13 + r, (200, 200, 210, 255))
    x, y = tile(POST)
    c.rect(x + 10, y, x + 13, y + T, (220, 220, 220, 255))
    c.rect(x + 13, y + 2, x + 22, y + 9, (230, 60, 60, 255))
    x, y = tile(CONVEYOR)
    c.rect(x, y, x + T, y + T, (70, 70, 80, 255))
    for k in range(3):
        for r in range(6):
            c.rect(x + 3 + k * 7 + r, y + 6 + r, x + 5 + k * 7 + r, y + 7 + r, (240, 200, 40, 255))
            c.rect(x + 3 + k * 7 + r, y + 17 - r, x + 5 + k * 7 + r, y + 18 - r, (240, 200, 40, 255))
    x, y = tile(WARP)
    c.rect(x + 2, y + 16, x + 22, y + T, (120, 60, 200, 255))
    c.rect(x + 6, y + 4, x + 18, y + 16, (190, 150, 255, 120))
    x, y = tile(SLIME)
    c.rect(x, y, x + T, y + T, dirt(0, 0))
    c.rect(x, y, x + T, y + 6, (120, 220, 60, 255))
    for k in range(0, T, 5):
        c.rect(x + k, y + 6, x + k + 2, y + 10, (120, 220, 60, 255))
    x, y = tile(ROCK)
    for ly in range(T):
        for lx in range(T):
            v = ((lx * 5 + ly * 3) % 7) * 4
            c.put(x + lx, y + ly, (50 + v, 50 + v, 64 + v, 255))
    for code, index in ROCK_SHAPES.items():
        x, y = tile(index)
        shape = shape_of_code(code)
        for ly in range(T):
            for lx in range(T):
                if not solid(shape, lx, ly):
                    continue
                edge = any(0 <= lx + dx < T and 0 <= ly + dy < T and not solid(shape, lx + dx, ly + dy)
                           for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                v = ((lx * 5 + ly * 3) % 7) * 4
                c.put(x + lx, y + ly, (30, 30, 40, 255) if edge else (50 + v, 50 + v, 64 + v, 255))
    x, y = tile(GRASS)
    for ly in range(T):
        for lx in range(T):
            c.put(x + lx, y + ly, (90, 190, 70, 255) if ly < 5 + (lx % 3 == 0) else dirt(lx, ly))
    c.save(os.path.join(out, "Tiles", "Terrain.png"))


def sky(out):
    c = Canvas(480, 360)
    for y in range(360):
        t = y / 359
        c.rect(0, y, 480, y + 1, (int(70 + 120 * t), int(110 + 90 * t), int(200 + 40 * t), 255))
    for x in range(480):  # hills that tile left to right (period 480)
        h = int(250 + 30 * math.sin(x * 2 * math.pi / 480) + 14 * math.sin(x * 6 * math.pi / 480))
        c.rect(x, h, x + 1, 360, (80, 130, 110, 255))
    c.save(os.path.join(out, "Backgrounds", "Sky.png"))


# -------------------------------------------------------------- tiled demo

W, H = 160, 30
FH, FV, FD = 0x80000000, 0x40000000, 0x20000000
RISE = {1: [40], 2: [33, 34], 3: [37, 38, 39], 4: [45, 46, 47, 48], 5: [53, 54, 55, 56, 57]}
FALL = {1: [44], 2: [35, 36], 3: [41, 42, 43], 4: [49, 50, 51, 52], 5: [58, 59, 60, 61, 62]}
FLIP_BITS = {1: FH, 2: FV, 4: FD}


def flags(f):
    return sum(bit for k, bit in FLIP_BITS.items() if f & k)


def tmx_object(oid, name, typ, x, y, w, h, props=()):
    """One object of a TMX object layer: a rectangle, or a point when it has
    no size."""
    s = f'  <object id="{oid}" name="{name}" type="{typ}" x="{x}" y="{y}"'
    if w or h:
        s += f' width="{w}" height="{h}"'
    if not props:
        return s + ("/>\n" if w or h else ">\n   <point/>\n  </object>\n")
    s += ">\n   <properties>\n"
    for k, t, v in props:
        s += f'    <property name="{k}"' + (f' type="{t}"' if t != "string" else "") + f' value="{v}"/>\n'
    return s + "   </properties>\n" + ("" if w or h else "   <point/>\n") + "  </object>\n"


def tiled_demo(out):
    coll = {}   # (column, row) -> (code, flips: 1 h, 2 v, 4 d)
    ground = {}  # (column, row) -> (terrain index, flips) where it differs from the shape
    decor = {}
    front = {}

    def put(c, r, code, f=0):
        coll[(c, r)] = (code, f)

    def fill(c, top):
        for r in range(top, H):
            put(c, r, 1)

    for r in range(H):  # walls at both ends
        put(0, r, 1)
        put(W - 1, r, 1)

    # Slopes: up 1:1 to 1:5 with their own codes, down again, 1:4 and 1:2
    # drawn with horizontally flipped rising tiles.
    col, g = 1, 24

    def flat(n):
        nonlocal col
        for _ in range(n):
            fill(col, g)
            col += 1

    def up(n):
        nonlocal col, g
        for k, code in enumerate(RISE[n]):
            put(col + k, g - 1, code)
            fill_from = g
            for r in range(fill_from, H):
                put(col + k, r, 1)
        col += n
        g -= 1

    def down(n, flipped=False):
        nonlocal col, g
        tiles = [(code, 1) for code in reversed(RISE[n])] if flipped else [(code, 0) for code in FALL[n]]
        for k, (code, f) in enumerate(tiles):
            put(col + k, g, code, f)
            for r in range(g + 1, H):
                put(col + k, r, 1)
        col += n
        g += 1

    flat(9)
    for n in (1, 2, 3, 4):
        up(n)
        flat(2)
    up(5)
    flat(3)
    down(5)
    flat(2)
    down(4, flipped=True)
    flat(1)
    down(3)
    flat(1)
    down(2, flipped=True)
    flat(1)
    down(1)
    flat(4)
    assert col == 60 and g == 24

    for c in range(60, 70):  # the pool: floor four tiles down
        fill(c, 28)
    for c in range(70, 159):
        if 105 <= c <= 108:
            continue  # the death pit: no floor at all
        fill(c, 14 if 122 <= c <= 135 else 24)

    # Partial tiles east of the pool. A shelf level with the top of the
    # pool's ladder, which climbs on past the floor to it: three-quarter
    # tiles and the two top quarters, ordered so that every dip or hole in
    # its top is at most 12 pixels wide (the player's box is 19 wide and
    # does not step up 12 pixels). Vertically flipped bottom halves (they
    # become top halves) hang 60 pixels above it. Under the shelf, 96 pixels
    # of headroom over the floor: the half tiles and the bottom quarters
    # stand on the floor as hurdles to hop over (the player is 52 pixels
    # tall and jumps 78 pixels high).
    for k, code in enumerate((7, 5, 14, 13, 6, 8)):
        put(70 + k, 19, code)
    for c in range(71, 75):
        put(c, 16, 9, 2)
    for c, code in ((71, 9), (73, 11), (75, 12), (77, 10), (78, 16), (79, 15)):
        put(c, 23, code)

    # The cave: a low ceiling with vertically flipped slopes at its ends and a
    # pillar whose sides are diagonally flipped 1:2 tiles (mirrored on the
    # right: diagonal + horizontal).
    for c in range(111, 119):
        for r in range(0, 18):
            put(c, r, 1)
    put(111, 18, 40, 2)
    put(112, 18, 33, 2)
    put(113, 18, 34, 2)
    put(114, 18, 1)
    put(115, 18, 1)
    put(116, 18, 35, 2)
    put(117, 18, 36, 2)
    put(118, 18, 44, 2)
    put(114, 22, 1)
    put(114, 23, 1)
    put(115, 22, 1)
    put(115, 23, 1)
    put(113, 22, 33, 4)
    put(113, 23, 34, 4)
    put(116, 22, 33, 5)
    put(116, 23, 34, 5)

    # Drawn tiles: grass on open full tiles, surfaces of the special zones.
    for (c, r), (code, f) in coll.items():
        if code == 1 and (c, r - 1) not in coll and r > 0:
            ground[(c, r)] = (GRASS, 0)
        if 110 <= c <= 119 and r <= 18 and code == 1:
            ground[(c, r)] = (ROCK, 0)
        elif 110 <= c <= 119 and r <= 18 and code in ROCK_SHAPES:
            ground[(c, r)] = (ROCK_SHAPES[code], f)
    for c in range(80, 90):
        ground[(c, 24)] = (ICE, 0)
    for c in range(90, 95):
        ground[(c, 24)] = (SLIME, 0)
    for c in range(95, 100):
        ground[(c, 24)] = (CONVEYOR, 1)  # flipped: the arrows point left
    # Two tiles of spikes, then two of floor to land on before the pit: a
    # hop clears the spikes, a dash jump the pit.
    for c in range(101, 103):
        decor[(c, 23)] = (SPIKES, 0)
    for r in range(19, 28):
        decor[(69, r)] = (LADDER, 0)
    for r in range(14, 24):
        decor[(121, r)] = (LADDER, 0)
    for c in range(60, 70):
        front[(c, 24)] = (WATER_TOP, 0)
        for r in range(25, 28):
            front[(c, r)] = (WATER, 0)
    for c, r in ((2, 23), (57, 23), (126, 13)):
        decor[(c, r)] = (POST, 0)
    for c, r in ((3, 23), (57, 23), (125, 13), (142, 23)):  # the warp points
        decor.setdefault((c, r), (WARP, 0))
    # The doorway to the boss arena against the east wall, behind the open
    # gate the level script puts there (24 x 96, its shutter rolled up).
    for r in range(20, 24):
        decor[(158, r)] = (ROCK, 0)

    terrain_first, collision_first = 1, 101

    def csv(cells, first, default_shape):
        rows = []
        for r in range(H):
            vals = []
            for c in range(W):
                if (c, r) in cells:
                    index, f = cells[(c, r)]
                    vals.append(str((first + index) | flags(f)))
                elif default_shape and (c, r) in coll:
                    code, f = coll[(c, r)]
                    vals.append(str((first + code - 1) | flags(f)))
                else:
                    vals.append("0")
            rows.append(",".join(vals))
        return "\n" + ",\n".join(rows) + "\n"

    # Where the player stands is drawn as its feet: a PlayerStart or warp
    # object's bottom edge, its middle (a point object: the point itself),
    # and a checkpoint's SpawnX / SpawnY (x = the middle of the player,
    # y = the ground). The packer turns them into the corner of the 19 x 52
    # box (left = floor(x - 9.5), top = floor(y) - 52). Camera points are
    # the view's top-left corner.
    floor_y, cliff_y = 24 * T, 14 * T
    objects = [
        ("Map", "MapProperties", 0, 0, 24, 24, [("CamStartX", "int", 0), ("CamStartY", "int", 360)]),
        # The box's corner (72, 524).
        ("Start", "PlayerStart", 82, floor_y, 0, 0, []),
        ("CP_Start", "CheckPoint", 48, 480, 24, 96,
         [("CameraX", "int", 0), ("CameraY", "int", 360), ("SpawnX", "int", 70), ("SpawnY", "int", floor_y)]),
        ("CP_Slopes", "CheckPoint", 1368, 480, 24, 96,
         [("CameraX", "int", 1176), ("CameraY", "int", 360), ("SpawnX", "int", 1378), ("SpawnY", "int", floor_y)]),
        ("CP_Cliff", "CheckPoint", 3024, 240, 24, 96,
         [("CameraX", "int", 2784), ("CameraY", "int", 120), ("SpawnX", "int", 3034), ("SpawnY", "int", cliff_y)]),
        ("Pool", "Water", 1440, 588, 240, 84, []),
        # From the pool's floor past the ground up to the shelf.
        ("PoolLadder", "Ladder", 1656, 456, 24, 216, []),
        ("CliffLadder", "Ladder", 2904, 336, 24, 240, []),
        ("Ice", "IcyZone", 1920, 528, 120, 72, [("Friction", "float", 0.1)]),
        ("SuperIce", "SuperIcyZone", 2040, 528, 120, 72, [("Friction", "float", 0.03)]),
        ("Slime", "SlipZone", 2160, 528, 120, 72, []),
        ("Conveyor", "PusherZone", 2280, 528, 120, 48, [("PushX", "float", -1.5), ("PushY", "float", 0)]),
        ("Spikes", "DamageZone", 2424, 552, 48, 24, [("Damage", "int", 2)]),
        # A death pit catches a player whose box top has passed the zone's
        # top; the pit's floor is the level's bottom edge (y = 720), where
        # the box top stops at 668, so the zone starts well above that.
        ("DeathPit", "DamageZone", 2520, 624, 96, 96, [("Damage", "int", 999)]),
        ("DarkCave", "LocationZone", 2640, 336, 240, 240, []),
        ("WarpStart", "WarpZone0", 82, floor_y, 0, 0, [("CameraX", "int", 0), ("CameraY", "int", 360)]),
        ("WarpSlopes", "WarpZone1", 1378, floor_y, 0, 0, [("CameraX", "int", 1176), ("CameraY", "int", 360)]),
        ("WarpCliff", "WarpZone2", 3010, cliff_y, 0, 0, [("CameraX", "int", 2784), ("CameraY", "int", 120)]),
        # In front of the target range's block, out of the turret's reach.
        ("WarpEnd", "WarpZone3", 3410, floor_y, 0, 0, [("CameraX", "int", 3360), ("CameraY", "int", 360)]),
        # The view must stay inside one camera zone: two zones that overlap
        # by a view's width (480) let it pass from one to the other.
        ("CamWest", "PosCamZone", 0, 0, 3264, 720, []),
        ("CamEast", "PosCamZone", 2784, 0, 1056, 720, []),
        # Flag 2: while the player is west of the cliff's edge the view
        # does not scroll east past it.
        ("CliffBlocker", "PosCamBlocker", 3264, 0, 24, 720, [("Flag", "int", 2)]),
        # Enemies and pickups: "Spawn" points whose SpawnNumber the level
        # script's pastable table maps to a preset (the number is the
        # preset's index + 1). The point is where the enemy's feet (the
        # middle of the bottom of its box) or the pickup's bottom stand.
        ("SlopeFlyer", "Spawn", 1050, 400, 0, 0, [("SpawnNumber", "int", 2)]),
        ("HillHive", "Spawn", 828, 456, 0, 0, [("SpawnNumber", "int", 4)]),
        ("HillCapsule", "Spawn", 800, 456, 0, 0, [("SpawnNumber", "int", 62)]),
        # Hung under the shelf's east end (its underside at y = 480), over
        # the lane of hurdles.
        ("ShelfCrusher", "Spawn", 1804, 544, 0, 0, [("SpawnNumber", "int", 6)]),
        # On the hanging top halves over the shelf: a jump from the shelf.
        ("ShelfHeart", "Spawn", 1752, 384, 0, 0, [("SpawnNumber", "int", 63), ("HeartCode", "int", 1)]),
        ("LaneTank", "Spawn", 1880, floor_y, 0, 0, [("SpawnNumber", "int", 64), ("SubCode", "int", 1)]),
        ("IceHopper", "Spawn", 2130, floor_y, 0, 0, [("SpawnNumber", "int", 5)]),
        ("CaveCapsule", "Spawn", 2640, floor_y, 0, 0, [("SpawnNumber", "int", 61)]),
        ("CliffWalker", "Spawn", 3200, cliff_y, 0, 0, [("SpawnNumber", "int", 1)]),
        ("CliffCell", "Spawn", 3110, cliff_y, 0, 0, [("SpawnNumber", "int", 66)]),
        ("RangeCell", "Spawn", 3330, floor_y, 0, 0, [("SpawnNumber", "int", 65)]),
        # Between the range's block and its shield: the block stops its
        # bullets until it is broken.
        ("RangeGuard", "Spawn", 3620, floor_y, 0, 0, [("SpawnNumber", "int", 3)]),
    ]
    body = "".join(tmx_object(i + 1, *o[:6], o[6]) for i, o in enumerate(objects))

    tmx = f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Generated by tools/art/make_level_art.py; edit in Tiled or change the script. -->
<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" width="{W}" height="{H}" tilewidth="24" tileheight="24" infinite="0" nextlayerid="7" nextobjectid="{len(objects) + 1}">
 <tileset firstgid="{terrain_first}" name="Terrain" tilewidth="24" tileheight="24" tilecount="100" columns="10">
  <image source="Tiles/Terrain.png" trans="ff00ff" width="240" height="240"/>
 </tileset>
 <tileset firstgid="{collision_first}" source="Tiles/Collision.tsx"/>
 <imagelayer id="1" name="Sky">
  <image source="Backgrounds/Sky.png" width="480" height="360"/>
  <properties>
   <property name="Depth" type="float" value="-0.99"/>
   <property name="AppearancesX" type="int" value="8"/>
   <property name="Width" type="int" value="3840"/>
   <property name="Height" type="int" value="720"/>
   <property name="ScrollRateX" type="float" value="0.8"/>
   <property name="ScrollRateY" type="float" value="1"/>
  </properties>
 </imagelayer>
 <layer id="2" name="Ground" width="{W}" height="{H}">
  <properties>
   <property name="Depth" type="float" value="-0.6"/>
  </properties>
  <data encoding="csv">{csv(ground, terrain_first, True)}</data>
 </layer>
 <layer id="3" name="Decor" width="{W}" height="{H}">
  <properties>
   <property name="Depth" type="float" value="-0.58"/>
  </properties>
  <data encoding="csv">{csv(decor, terrain_first, False)}</data>
 </layer>
 <layer id="4" name="Collision" width="{W}" height="{H}" opacity="0.45">
  <data encoding="csv">{csv({}, collision_first, True)}</data>
 </layer>
 <layer id="5" name="Front" width="{W}" height="{H}">
  <properties>
   <property name="Depth" type="float" value="-0.2"/>
  </properties>
  <data encoding="csv">{csv(front, terrain_first, False)}</data>
 </layer>
 <objectgroup id="6" name="Objects">
{body} </objectgroup>
</map>
'''
    with open(os.path.join(out, "TiledDemo.tmx"), "w") as f:
        f.write(tmx)


# ------------------------------------------------------------ line-art demo

LW, LH = 2048, 768


def lineart_ground(x):
    """Top of the ground at column x (pixels from the top)."""
    if 1200 <= x < 1320:
        return LH + 10  # a pit down to the bottom edge
    return int(600 - 70 * math.sin(x / 260.0) - 25 * math.sin(x / 77.0))


def ladder_picture(c, x, top, bottom):
    """A ladder drawn into a line-art picture: two rails and rungs."""
    rail, rung = (150, 100, 40, 255), (190, 140, 60, 255)
    c.rect(x + 4, top, x + 7, bottom, rail)
    c.rect(x + 17, top, x + 20, bottom, rail)
    for y in range(top + 2, bottom - 1, 6):
        c.rect(x + 4, y, x + 20, y + 2, rung)


def lineart_demo(out):
    folder = os.path.join(out, "LineartDemo")
    base = Canvas(LW, LH)
    front = Canvas(LW, LH)
    clip = Canvas(LW, LH)
    for y in range(LH):
        t = y / (LH - 1)
        base.rect(0, y, LW, y + 1, (int(250 - 60 * t), int(170 - 50 * t), int(120 + 40 * t), 255))
    solid_c = (0, 0, 0, 255)
    # x, y, width; 16 pixels thick. The first is climbed by a ladder at its
    # west end, the second reached from the first with a dash jump (50
    # pixels up, 140 across), the third by a ladder at its east end.
    platforms = [(400, 430, 160), (700, 380, 120), (1500, 420, 200)]
    for x in range(LW):
        top = lineart_ground(x)
        if x < 16 or x >= LW - 16:
            top = 0  # walls at both ends
        if top < LH:
            for y in range(top, LH):
                v = ((x * 3 + y * 5) % 13) * 2
                base.put(x, y, (90 + v, 60 + v, 70 + v, 255))
            base.rect(x, top, x + 1, min(LH, top + 6), (240, 200, 90, 255))
            clip.rect(x, top, x + 1, LH, solid_c)
    for px, py, pw in platforms:
        base.rect(px, py, px + pw, py + 16, (120, 90, 110, 255))
        base.rect(px, py, px + pw, py + 4, (240, 200, 90, 255))
        clip.rect(px, py, px + pw, py + 16, solid_c)
    # Ladders from a platform's top down into the ground (the zone reaches
    # the lowest ground under its width).
    ladders = []
    for name, x, top in (("HillLadder", 400, 430), ("PlatformLadder", 1500 + 200 - 24, 420)):
        bottom = max(lineart_ground(x + k) for k in range(24))
        ladder_picture(base, x, top, bottom + 4)
        ladders.append(f"zone {name} LadderZone {x} {top} 24 {bottom - top}")
    # The glass slope: ice on the lower part of the climb to the east end,
    # which a run cannot get up (the player slides back) but a dash can;
    # its top part and the east end are plain ground to stand on.
    glass = (1700, 1880)
    for x in range(*glass):
        top = lineart_ground(x)
        base.rect(x, top, x + 1, top + 6, (200, 235, 255, 255))
    # Foreground: dark grass blades in front of the player, no collision.
    for x in range(20, LW - 20, 9):
        top = lineart_ground(x)
        if top >= LH or glass[0] <= x < glass[1]:
            continue
        h = 10 + (x * 7) % 14
        front.rect(x, top - h, x + 3, top + 2, (40, 70, 50, 200))
    base.save(os.path.join(folder, "Base.png"))
    front.save(os.path.join(folder, "Front.png"))
    clip.save(os.path.join(folder, "Collision.png"))
    zones = "\n".join(ladders)
    with open(os.path.join(folder, "LineartDemo.manifest"), "w") as f:
        f.write(f"""# The line-art demo level: {LW} x {LH} pixels in 256-pixel chunks.
# Generated by tools/art/make_level_art.py. Packed by the build with
#   clfpack --lineart LineartDemo.manifest LineartDemo.clf
chunk 256 256
base Base.png
front Front.png
collision Collision.png     # solid where alpha >= 128
# Chunks are stored raw: block compression (dxt1..dxt5) keeps two colours
# per 4 x 4 block and turns the sky's smooth gradient into bands.
# Zones read by the map manager ("ZoneLump"): NAME TYPE X Y W H [KEY VALUE]...
zone PitFloor DamageZone 1200 700 120 68 Damage 999 IsDeathPit 1
{zones}
zone GlassSlope IcyZone {glass[0]} 400 {glass[1] - glass[0]} 260 Friction 0.2
""")


# ------------------------------------------------------------ boss arena

AW, AH = 34, 15


def boss_arena(out):
    """The arena: a corridor (its ceiling 96 pixels over the floor) from the
    entrance in the west to the gate's doorway, then a room one view wide
    with a ledge in each corner, walled in. Its script
    (Data/Scripts/Maps/BossArena.lua) puts the gate in the doorway, shuts
    it behind the player and brings the boss in."""
    solid = set()
    for r in range(AH):
        solid.add((0, r))
        solid.add((AW - 1, r))
    for c in range(AW):
        for r in range(12, AH):  # the floor, its top at y = 288
            solid.add((c, r))
    for c in range(1, 15):  # the corridor's ceiling and the gate's lintel
        for r in range(0, 8):
            solid.add((c, r))
    for c in range(15, AW - 1):  # the room's ceiling
        for r in range(0, 2):
            solid.add((c, r))
    # Ledges of top-half tiles (code 10), 72 pixels over the floor: a jump
    # reaches them, the player walks under them, and the boss's charge
    # passes under a player standing there.
    ledges = {(c, 9) for c in (16, 17, 30, 31)}

    def layer(cells):
        rows = []
        for r in range(AH):
            rows.append(",".join(cells(c, r) for c in range(AW)))
        return "\n" + ",\n".join(rows) + "\n"

    # The drawn walls are rock, the walked tops grass; the collision layer
    # has the full shape (code 1, gid 101) wherever a wall is.
    def ground(c, r):
        if (c, r) in ledges:
            return str(1 + 9)  # the terrain tile of code 10's shape
        if (c, r) not in solid:
            return "0"
        top = (c, r - 1) not in solid and r > 0
        return str(1 + (GRASS if top and r >= 9 else ROCK))

    def collision(c, r):
        if (c, r) in ledges:
            return str(101 + 9)
        return "101" if (c, r) in solid else "0"

    def decor(c, r):
        # A warp pad where the player comes in.
        return str(1 + WARP) if (c, r) == (2, 11) else "0"

    floor_y = 12 * T
    objects = [
        ("Map", "MapProperties", 0, 0, 24, 24, [("CamStartX", "int", 0), ("CamStartY", "int", 0)]),
        # The box's corner (50, 236).
        ("Start", "PlayerStart", 60, floor_y, 0, 0, []),
    ]
    body = "".join(tmx_object(i + 1, *o[:6], o[6]) for i, o in enumerate(objects))
    tmx = f'''<?xml version="1.0" encoding="UTF-8"?>
<!-- Generated by tools/art/make_level_art.py; edit in Tiled or change the script. -->
<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" width="{AW}" height="{AH}" tilewidth="24" tileheight="24" infinite="0" nextlayerid="6" nextobjectid="{len(objects) + 1}">
 <tileset firstgid="1" name="Terrain" tilewidth="24" tileheight="24" tilecount="100" columns="10">
  <image source="Tiles/Terrain.png" trans="ff00ff" width="240" height="240"/>
 </tileset>
 <tileset firstgid="101" source="Tiles/Collision.tsx"/>
 <imagelayer id="1" name="Sky">
  <image source="Backgrounds/Sky.png" width="480" height="360"/>
  <properties>
   <property name="Depth" type="float" value="-0.99"/>
   <property name="AppearancesX" type="int" value="2"/>
   <property name="Width" type="int" value="960"/>
   <property name="Height" type="int" value="360"/>
   <property name="ScrollRateX" type="float" value="0.8"/>
  </properties>
 </imagelayer>
 <layer id="2" name="Ground" width="{AW}" height="{AH}">
  <properties>
   <property name="Depth" type="float" value="-0.6"/>
  </properties>
  <data encoding="csv">{layer(ground)}</data>
 </layer>
 <layer id="3" name="Decor" width="{AW}" height="{AH}">
  <properties>
   <property name="Depth" type="float" value="-0.58"/>
  </properties>
  <data encoding="csv">{layer(decor)}</data>
 </layer>
 <layer id="4" name="Collision" width="{AW}" height="{AH}" opacity="0.45">
  <data encoding="csv">{layer(collision)}</data>
 </layer>
 <objectgroup id="5" name="Objects">
{body} </objectgroup>
</map>
'''
    with open(os.path.join(out, "BossArena.tmx"), "w") as f:
        f.write(tmx)


def main():
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else "game", "Maps")
    collision_tileset(out)
    terrain_tileset(out)
    sky(out)
    tiled_demo(out)
    boss_arena(out)
    lineart_demo(out)


if __name__ == "__main__":
    main()
