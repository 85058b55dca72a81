#!/usr/bin/env python3
"""Draws the loading screen and the GUI art with nothing but the standard
library, and writes them as RGBA PNGs:

    python3 tools/art/make_gui_art.py game

writes game/Data/Graphics/Loading/{background,ready,loading,tick}.png (read
by the engine as files) and game/Art/GUI/*.png (packed into Data/GUI.clf by
the build, see game/Art/GUI/GUI.manifest): the credits pages, the menu
images and the head-up display's health bars. Text uses a small built-in 5x7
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


# ------------------------------------------------------------ head-up display
#
# The health bars and the weapon-select strip (GUISBrisaHealthBar,
# GUISBossHealthBar). The engine places the pieces at fixed pixels, so the
# sizes here are part of the layout:
# - the frame is 20 wide; its middle piece (16 wide, walls 2 wide) is
#   stretched between the top and bottom pieces, and the health ticks
#   (10 x 2, 3 apart) run up its dark well at x 5..15;
# - the weapon bar is 22 x 100 with its well at x 6..16, y 7..95; a weapon
#   tick is 8 x 4 whose inner 6 x 2 is the plain tick and whose ring shows
#   while a charged shot is ready;
# - the strip's cells are 40 x 24, 42 apart, with the energy track along
#   row 17 (segments 1 x 2, 2 apart, from x 7); the brackets are 13 x 24;
# - the boss frame is 22 x 118 with its well at x 5..17 from y 5, chips
#   10 x 2 at x 6, 3 apart, 32 to a full bar.
# Metal and outline colours follow the player's art (tools/art/
# make_player_art.py); each weapon's colours are its palette's.

OUTLINE = (12, 12, 20, 255)
STEEL = (150, 150, 165, 255)
STEEL_DARK = (80, 80, 95, 255)
STEEL_LIGHT = (210, 210, 225, 255)
WELL = (20, 18, 30, 255)
HEALTH = (248, 56, 0, 255)          # the health pip's colours (Pip.png)
HEALTH_LIGHT = (252, 216, 168, 255)
ARMOUR = (52, 110, 214, 255)        # the player's armour and cannon
ARMOUR_LIGHT = (120, 170, 240, 255)
CANNON = (24, 90, 190, 255)
HIGHLIGHT = (250, 210, 40, 255)     # the menu cursor's yellow
BOSS = (230, 200, 40, 255)
BOSS_LIGHT = (255, 240, 140, 255)
RED = (210, 60, 50, 255)

# Weapon words: (main, shadow, light) from the player's weapon palettes.
WEAPONS = {
    "Storm": ((230, 200, 40), (160, 120, 20), (255, 240, 140)),   # lightning
    "Moon": ((140, 60, 200), (80, 30, 130), (200, 150, 245)),     # cutter
    "Sonic": ((170, 175, 190), (100, 105, 125), (225, 228, 238)),
    "Chaos": ((230, 100, 40), (150, 50, 20), (255, 170, 110)),
    "Rock": ((150, 110, 70), (90, 60, 35), (200, 170, 120)),
    "Frost": ((120, 210, 240), (50, 140, 190), (210, 245, 255)),
    "Prism": ((240, 90, 170), (160, 40, 110), (255, 170, 215)),
    "Acid": ((110, 200, 50), (50, 130, 30), (180, 240, 120)),
}
# Bar icons for every word but the tick-only Prism; ticks for every word
# but the icon-only Storm; strip cells for the four first weapons.
BAR_ICON_WORDS = ["Moon", "Sonic", "Frost", "Acid", "Storm", "Chaos", "Rock"]
TICK_WORDS = ["Moon", "Sonic", "Frost", "Acid", "Prism", "Chaos", "Rock"]
STRIP_WORDS = ["Storm", "Sonic", "Frost", "Acid"]


def rgba(colour):
    return tuple(colour[:3]) + (255,)


def metal_rect(c, x0, y0, x1, y1):
    """A bevelled steel block with an outline."""
    c.rect(x0, y0, x1, y1, STEEL)
    c.rect(x0, y0, x1, y0 + 1, STEEL_LIGHT)
    c.rect(x0, y0, x0 + 1, y1, STEEL_LIGHT)
    c.rect(x0, y1 - 1, x1, y1, STEEL_DARK)
    c.rect(x1 - 1, y0, x1, y1, STEEL_DARK)
    c.frame(x0 - 1, y0 - 1, x1 + 1, y1 + 1, OUTLINE)


def column_walls(c, left, right, top, bottom):
    """The two walls (outline and steel, 2 wide) and the dark well of a bar
    between them, so the stretched middle piece needs nothing outside it."""
    c.rect(left, top, left + 1, bottom, OUTLINE)
    c.rect(left + 1, top, left + 2, bottom, STEEL_LIGHT)
    c.rect(right - 2, top, right - 1, bottom, STEEL_DARK)
    c.rect(right - 1, top, right, bottom, OUTLINE)
    c.rect(left + 2, top, right - 2, bottom, WELL)


def pictogram(c, word, x0, y0, colours=None):
    """A 14 x 14 symbol for a weapon word (or the buster) at (x0, y0)."""
    main, dark, light = colours or WEAPONS[word]
    main, dark, light = rgba(main), rgba(dark), rgba(light)

    def disc(cx, cy, r, colour):
        for y in range(14):
            for x in range(14):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    c.put(x0 + x, y0 + y, colour)

    if word == "Buster":
        disc(7, 7, 6.5, OUTLINE)
        disc(7, 7, 5.5, main)
        disc(6, 6, 3.0, light)
        disc(7, 7, 2.2, dark)
    elif word == "Moon":
        disc(7, 7, 6.5, OUTLINE)
        disc(7, 7, 5.5, main)
        disc(5.5, 6, 2.0, light)
        disc(10, 5, 5.2, (0, 0, 0, 0))
        disc(10, 5, 4.2, (0, 0, 0, 0))
    elif word == "Sonic":
        for r, colour in ((6.5, OUTLINE), (5.5, main), (4.5, OUTLINE), (3.5, light), (2.5, OUTLINE), (1.5, main)):
            disc(7, 7, r, colour)
    elif word == "Frost":
        for k in range(1, 13):
            for x, y in ((k, 7), (7, k), (k, k), (k, 14 - k)):
                c.put(x0 + x, y0 + y, light if k % 3 else main)
        disc(7, 7, 1.6, main)
    elif word == "Acid":
        for y in range(1, 13):
            half = max(0, (y - 1) * 5 // 8) if y < 9 else [5, 5, 4, 3][y - 9]
            c.rect(x0 + 7 - half - 1, y0 + y, x0 + 7 + half + 1, y0 + y + 1, OUTLINE)
            c.rect(x0 + 7 - half, y0 + y, x0 + 7 + half, y0 + y + 1, main)
        c.rect(x0 + 5, y0 + 8, x0 + 7, y0 + 10, light)
    elif word == "Storm":
        bolt = [(8, 1), (7, 2), (6, 3), (5, 4), (4, 5), (5, 6), (6, 6), (7, 6), (8, 6), (7, 7), (6, 8), (5, 9),
                (4, 10), (3, 11)]
        for x, y in bolt:
            c.rect(x0 + x - 1, y0 + y - 1, x0 + x + 3, y0 + y + 2, OUTLINE)
        for x, y in bolt:
            c.rect(x0 + x, y0 + y, x0 + x + 2, y0 + y + 1, main)
            c.put(x0 + x, y0 + y, light)
    elif word == "Chaos":
        for k in range(8):
            a = k * math.pi / 4
            for r in range(2, 7):
                c.put(x0 + int(7 + r * math.cos(a)), y0 + int(7 + r * math.sin(a)), main if r < 5 else dark)
        disc(7, 7, 2.5, OUTLINE)
        disc(7, 7, 1.8, light)
    elif word == "Rock":
        disc(7, 8, 6.0, OUTLINE)
        disc(7, 8, 5.0, main)
        disc(5, 6, 2.0, light)
        c.rect(x0 + 8, y0 + 9, x0 + 11, y0 + 10, dark)
        c.rect(x0 + 4, y0 + 11, x0 + 7, y0 + 12, dark)
    else:
        raise ValueError(word)


def hud_art(out):
    """Every image of the health bars; returns their (lump name, file) pairs."""
    made = []

    def save(canvas, name, lump):
        canvas.save(os.path.join(out, name + ".png"))
        made.append((lump, name + ".png"))

    # The frame: top cap (the well starts under a wide steel cap), the
    # middle piece, and the bottom housing with the socket of the buster's
    # icon (drawn at x 3, 30 from the piece's top).
    top = Canvas(20, 33)
    metal_rect(top, 1, 1, 19, 7)
    top.rect(6, 3, 14, 4, HEALTH)
    column_walls(top, 2, 18, 7, 33)
    save(top, "Healthbar_Top", "HealthBar|Healthbar_Top")

    middle = Canvas(16, 8)
    column_walls(middle, 0, 16, 0, 8)
    save(middle, "Healthbar_Middle", "HealthBar|Healthbar_Middle")

    bottom = Canvas(20, 48)
    column_walls(bottom, 2, 18, 0, 27)
    metal_rect(bottom, 1, 27, 19, 47)
    bottom.rect(2, 29, 18, 45, WELL)
    save(bottom, "Healthbar_Bottom", "HealthBar|Healthbar_Bottom")

    # Health ticks: the pip's colours, light on top; the flash is white.
    tick = Canvas(10, 2, HEALTH)
    tick.rect(0, 0, 10, 1, HEALTH_LIGHT)
    save(tick, "Tick_Health", "HealthBar|Tick_Health")
    save(Canvas(10, 2, (255, 255, 255, 255)), "Tick_HealthA", "HealthBar|Tick_HealthA")

    # A steel end cap, for a bar closed at its top.
    cap = Canvas(20, 6)
    metal_rect(cap, 1, 1, 19, 5)
    save(cap, "Cap", "HealthBar|Cap")

    icon = Canvas(14, 14)
    pictogram(icon, "Buster", 0, 0, (ARMOUR, CANNON, ARMOUR_LIGHT))
    save(icon, "BarIcon_Buster", "HealthBar|BarIcon_Buster")

    weapon_bar = Canvas(22, 100)
    metal_rect(weapon_bar, 1, 1, 21, 7)
    column_walls(weapon_bar, 4, 18, 7, 95)
    metal_rect(weapon_bar, 1, 95, 21, 99)
    save(weapon_bar, "WeaponBar", "HealthBar|WeaponBar")

    for word in BAR_ICON_WORDS:
        icon = Canvas(14, 14)
        pictogram(icon, word, 0, 0)
        save(icon, "BarIcon_" + word, "HealthBar|BarIcon_" + word)
    for word in TICK_WORDS:
        main, _, light = WEAPONS[word]
        tick = Canvas(8, 4, rgba(light))
        tick.rect(1, 1, 7, 3, rgba(main))
        tick.rect(1, 1, 7, 2, rgba(light))
        save(tick, "Tick_" + word, "HealthBar|Tick_" + word)

    # The select strip: brackets, the buster's cell, and each weapon's cell
    # plain and selected with its energy colour.
    def bracket(pressed, right):
        c = Canvas(13, 24)
        colour = HIGHLIGHT if pressed else STEEL
        for y in range(24):
            for x in range(13):
                edge = x < 4 or y < 3 or y >= 21
                if edge and x < 9:
                    c.put(12 - x if right else x, y, colour)
        for y in range(24):
            c.put(12 if right else 0, y, OUTLINE)
        return c

    for side in ("L", "R"):
        save(bracket(False, side == "R"), "Select_Bracket%sNorm" % side, "HealthBar|Select_Bracket%sNorm" % side)
        save(bracket(True, side == "R"), "Select_Bracket%sPressed" % side,
             "HealthBar|Select_Bracket%sPressed" % side)

    def cell(word, selected, colours=None):
        c = Canvas(40, 24, (30, 34, 60, 230) if selected else (16, 18, 32, 220))
        c.frame(0, 0, 40, 24, HIGHLIGHT if selected else STEEL_DARK, 2 if selected else 1)
        pictogram(c, word, 13, 2, colours)
        if word != "Buster":
            c.rect(5, 16, 38, 20, OUTLINE)
            c.rect(6, 17, 37, 19, WELL)
        return c

    buster = (ARMOUR, CANNON, ARMOUR_LIGHT)
    save(cell("Buster", False, buster), "Select_BusterNorm", "HealthBar|Select_BusterNorm")
    save(cell("Buster", True, buster), "Select_BusterSel", "HealthBar|Select_BusterSel")
    for word in STRIP_WORDS:
        main, _, light = WEAPONS[word]
        save(cell(word, False), "Select_%sNorm" % word, "HealthBar|Select_%sNorm" % word)
        save(cell(word, True), "Select_%sSel" % word, "HealthBar|Select_%sSel" % word)
        segment = Canvas(1, 2, rgba(main))
        segment.put(0, 0, rgba(light))
        save(segment, "Select_%sBar" % word, "HealthBar|Select_%sBar" % word)

    # The boss's bar, on the right of the screen (the offset in the
    # manifest puts it there), and its chips.
    frame = Canvas(22, 118)
    metal_rect(frame, 1, 1, 21, 4)
    column_walls(frame, 3, 19, 4, 102)
    metal_rect(frame, 1, 102, 21, 117)
    for x, y in ((6, 105), (13, 105)):
        frame.rect(x, y, x + 3, y + 3, RED)
    frame.rect(8, 111, 14, 113, OUTLINE)
    save(frame, "BossHealthBar", "Overlay|BossHealthBar")
    chip = Canvas(10, 2, BOSS)
    chip.rect(0, 0, 10, 1, BOSS_LIGHT)
    save(chip, "HealthChip", "Overlay|HealthChip")
    return made


if __name__ == "__main__":
    root = sys.argv[1] if len(sys.argv) > 1 else "game"
    loading_images(os.path.join(root, "Data", "Graphics", "Loading"))
    gui_art(os.path.join(root, "Art", "GUI"))
    hud_art(os.path.join(root, "Art", "GUI"))
