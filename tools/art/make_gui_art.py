#!/usr/bin/env python3
"""Draws the loading screen and the GUI art with nothing but the standard
library, and writes them as RGBA PNGs:

    python3 tools/art/make_gui_art.py game

writes game/Data/Graphics/Loading/{background,ready,loading,tick}.png (read
by the engine as files) and game/Art/GUI/*.png (packed into Data/GUI.clf by
the build, see game/Art/GUI/GUI.manifest). Text uses a small built-in 5x7
pixel font, scaled up.
"""
import math
import os
import struct
import sys
import zlib

W, H = 480, 360

# 5x7 glyphs, one string of five '#'/'.' columns per row.
FONT = {
    "A": ".###. #...# #...# ##### #...# #...# #...#",
    "B": "####. #...# #...# ####. #...# #...# ####.",
    "C": ".#### #.... #.... #.... #.... #.... .####",
    "D": "####. #...# #...# #...# #...# #...# ####.",
    "E": "##### #.... #.... ####. #.... #.... #####",
    "F": "##### #.... #.... ####. #.... #.... #....",
    "G": ".#### #.... #.... #.### #...# #...# .####",
    "H": "#...# #...# #...# ##### #...# #...# #...#",
    "I": "##### ..#.. ..#.. ..#.. ..#.. ..#.. #####",
    "J": "..### ...#. ...#. ...#. ...#. #..#. .##..",
    "K": "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    "L": "#.... #.... #.... #.... #.... #.... #####",
    "M": "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    "N": "#...# ##..# #.#.# #..## #...# #...# #...#",
    "O": ".###. #...# #...# #...# #...# #...# .###.",
    "P": "####. #...# #...# ####. #.... #.... #....",
    "Q": ".###. #...# #...# #...# #.#.# #..#. .##.#",
    "R": "####. #...# #...# ####. #.#.. #..#. #...#",
    "S": ".#### #.... #.... .###. ....# ....# ####.",
    "T": "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "U": "#...# #...# #...# #...# #...# #...# .###.",
    "V": "#...# #...# #...# #...# #...# .#.#. ..#..",
    "W": "#...# #...# #...# #.#.# #.#.# ##.## #...#",
    "X": "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    "Y": "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    "Z": "##### ....# ...#. ..#.. .#... #.... #####",
    "0": ".###. #...# #..## #.#.# ##..# #...# .###.",
    "1": "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    "2": ".###. #...# ....# ...#. ..#.. .#... #####",
    "3": "####. ....# ....# .###. ....# ....# ####.",
    "4": "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    "5": "##### #.... ####. ....# ....# #...# .###.",
    "6": ".###. #.... #.... ####. #...# #...# .###.",
    "7": "##### ....# ...#. ..#.. .#... .#... .#...",
    "8": ".###. #...# #...# .###. #...# #...# .###.",
    "9": ".###. #...# #...# .#### ....# ....# .###.",
    " ": "..... ..... ..... ..... ..... ..... .....",
    ".": "..... ..... ..... ..... ..... .##.. .##..",
    "-": "..... ..... ..... .###. ..... ..... .....",
    "!": "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",
}


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.px = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.px[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.width, x1)):
                row[x] = colour

    def frame(self, x0, y0, x1, y1, colour, thickness=1):
        self.rect(x0, y0, x1, y0 + thickness, colour)
        self.rect(x0, y1 - thickness, x1, y1, colour)
        self.rect(x0, y0, x0 + thickness, y1, colour)
        self.rect(x1 - thickness, y0, x1, y1, colour)

    def text(self, text, centre_x, top, scale, colour, shadow=None):
        width = len(text) * 6 * scale - scale
        left = centre_x - width // 2
        for i, ch in enumerate(text.upper()):
            rows = FONT.get(ch, FONT[" "]).split()
            for gy, row in enumerate(rows):
                for gx, bit in enumerate(row):
                    if bit != "#":
                        continue
                    x, y = left + (i * 6 + gx) * scale, top + gy * scale
                    if shadow:
                        self.rect(x + scale // 2 + 1, y + scale // 2 + 1, x + scale + scale // 2 + 1,
                                  y + scale + scale // 2 + 1, shadow)
                    self.rect(x, y, x + scale, y + scale, colour)

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in self.px)

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n"
                    + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(raw, 9))
                    + chunk(b"IEND", b""))


def gradient(top, bottom):
    c = Canvas(W, H)
    for y in range(H):
        t = y / (H - 1)
        colour = tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        c.px[y] = [colour] * W
    return c


def skyline(c, base_y, colour, seed):
    """Blocky hills along the bottom: the game's iron valley."""
    x = 0
    step = 0
    while x < W:
        width = 24 + (seed * 7 + step * 13) % 40
        height = 20 + (seed * 11 + step * 29) % 60
        c.rect(x, base_y - height, x + width, H, colour)
        x += width
        step += 1


def loading_images(out):
    # Background: a dusk valley with the title; the bar sits at y 179-181.
    bg = gradient((10, 14, 40), (60, 40, 70))
    skyline(bg, H - 20, (25, 22, 38, 255), 3)
    skyline(bg, H, (14, 12, 22, 255), 5)
    bg.text("IRONVALE", W // 2, 96, 6, (230, 200, 90, 255), shadow=(0, 0, 0, 255))
    bg.save(os.path.join(out, "background.png"))

    # Loading: a frame around the bar and a caption; transparent elsewhere so
    # the background shows through.
    loading = Canvas(W, H)
    loading.frame(186, 175, 294, 185, (200, 200, 210, 255), 2)
    loading.text("LOADING", W // 2, 196, 2, (200, 200, 210, 255))
    loading.save(os.path.join(out, "loading.png"))

    # Ready: the whole finished screen (drawn alone once loading is done).
    ready = gradient((10, 14, 40), (60, 40, 70))
    skyline(ready, H - 20, (25, 22, 38, 255), 3)
    skyline(ready, H, (14, 12, 22, 255), 5)
    ready.text("IRONVALE", W // 2, 96, 6, (230, 200, 90, 255), shadow=(0, 0, 0, 255))
    ready.rect(188, 177, 292, 183, (90, 200, 60, 255))
    ready.text("READY", W // 2, 196, 2, (200, 230, 200, 255))
    ready.save(os.path.join(out, "ready.png"))

    tick = Canvas(8, 8, (90, 200, 60, 255))
    tick.frame(0, 0, 8, 8, (40, 110, 30, 255))
    tick.save(os.path.join(out, "tick.png"))


CREDITS = [
    ["IRONVALE", "", "A GAME AND ITS ENGINE", "", "THANK YOU FOR PLAYING!"],
    ["ENGINE", "", "C++ - LUA - OPENGL", "ALLEGRO - FREETYPE"],
    ["ART AND SOUND", "", "MADE BY OUR OWN", "GENERATORS"],
    ["THE END", "", "SEE YOU NEXT TIME"],
]


def gui_art(out):
    colours = [((20, 30, 70), (70, 90, 160)), ((40, 20, 50), (120, 60, 120)),
               ((15, 45, 30), (60, 140, 90)), ((10, 10, 10), (60, 60, 60))]
    for i, lines in enumerate(CREDITS):
        page = gradient(*colours[i])
        page.frame(12, 12, W - 12, H - 12, (220, 220, 230, 255), 2)
        for n, line in enumerate(lines):
            scale = 4 if n == 0 else 2
            page.text(line, W // 2, 70 + n * 36, scale, (240, 240, 240, 255), shadow=(0, 0, 0, 255))
        page.save(os.path.join(out, "CreditsBack%d.png" % i))

    # A menu cursor: a right-pointing arrow.
    cursor = Canvas(16, 16)
    for y in range(16):
        span = 8 - abs(y - 7.5) if y < 16 else 0
        for x in range(int(span) + 1):
            cursor.put(3 + x, y, (250, 210, 40, 255))
    cursor.save(os.path.join(out, "Cursor.png"))

    # A window panel with a border.
    panel = Canvas(64, 48, (20, 24, 50, 230))
    panel.frame(0, 0, 64, 48, (200, 200, 220, 255), 2)
    panel.save(os.path.join(out, "Panel.png"))

    # A health pip in the palette's base colours (swap sets recolour it).
    pip = Canvas(8, 4, (248, 56, 0, 255))
    pip.rect(0, 0, 8, 1, (252, 216, 168, 255))
    pip.save(os.path.join(out, "Pip.png"))

    # The palette strip: row 0 base colours, then one row per swap set.
    strip = Canvas(2, 3)
    for x, colour in enumerate([(248, 56, 0, 255), (252, 216, 168, 255)]):
        strip.put(x, 0, colour)
    for x, colour in enumerate([(0, 112, 236, 255), (60, 188, 252, 255)]):
        strip.put(x, 1, colour)
    for x, colour in enumerate([(0, 168, 0, 255), (184, 248, 24, 255)]):
        strip.put(x, 2, colour)
    strip.save(os.path.join(out, "PipPalette.png"))


if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else "game"
    loading_images(os.path.join(root, "Data", "Graphics", "Loading"))
    gui_art(os.path.join(root, "Art", "GUI"))
