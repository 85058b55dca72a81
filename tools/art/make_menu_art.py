#!/usr/bin/env python3
"""Draws the menus' pictures: the pause screen's pages, the title screen
(intro frames, logo, menu parts, entries, the heroine's portraits) and the
stage-select screen (parallax backgrounds, panels, boss portraits,
reticules, the harp), all in one look: dark blue and teal panels with light
outlines and DejaVu labels.

    /usr/bin/python3 tools/art/make_menu_art.py game

needs Pillow (Debian: python3-pil, which Debian's own python3 imports) and
the DejaVu fonts (fonts-dejavu-core; another folder can be given in
IRONVALE_FONT_DIR; without them Pillow's built-in font is used). It writes
game/Art/Menus/<Heading>/*.png, game/Art/Menus/Menus.manifest (packed into
Data/Menus.clf by the build) and game/Art/Menus/LAYOUT.txt (where each page
puts its items, for the screens' code). Data/Scripts/Menus/Setup.lua
registers every image at "Root/Images/GUI/<Heading>/<Name>" from the lump
"<Heading>|<Name>". The output is the same on every run (seeded noise).

Placement rules the screens rely on:
- "...Base" pictures, every "Hover..." picture, the title's parts and frame
  sets, the stage select's panels, logos and base are full-screen frames
  (480 x 360) drawn at (0, 0): the manifest's offset puts the stored part
  where it belongs, so only the drawn part is stored.
- Everything else is drawn at the point the screen names and is stored
  at its own size (see LAYOUT.txt).
- Large smooth pictures (the stage select's parallax layers, the intro's
  frames) are block-compressed; the pages, buttons and labels stay raw.
"""
import math
import os
import random
import sys
from functools import lru_cache

from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_gui_art as gui  # noqa: E402  the HUD's pictograms and weapon colours

W, H = 480, 360
FONT_DIR = os.environ.get("IRONVALE_FONT_DIR", "/usr/share/fonts/truetype/dejavu")

# ---------------------------------------------------------------- palette
INK = (6, 10, 22, 255)              # outlines and text shadows
NAVY_TOP = (9, 16, 36)
NAVY_BOTTOM = (18, 34, 64)
PANEL = (20, 40, 72, 255)
PANEL_LIGHT = (32, 60, 100, 255)
WELL = (7, 15, 31, 255)
TEAL = (46, 184, 186, 255)
TEAL_DARK = (26, 100, 116, 255)
TEAL_LIGHT = (150, 236, 228, 255)
LINE = (176, 214, 232, 255)         # light outlines
TEXT = (232, 242, 250, 255)
TEXT_DIM = (112, 142, 172, 255)
GOLD = (250, 206, 72, 255)
GOLD_LIGHT = (255, 240, 170, 255)
CLEAR = (0, 0, 0, 0)

# The player's colours (tools/art/make_player_art.py).
ARMOUR = (52, 110, 214, 255)
ARMOUR_DARK = (30, 64, 150, 255)
ARMOUR_LIGHT = (120, 170, 240, 255)
CANNON = (24, 90, 190, 255)
SUIT = (40, 40, 52, 255)
SKIN = (255, 214, 170, 255)
VISOR = (120, 230, 255, 255)
CREST = (210, 60, 50, 255)


def rgba(c, a=255):
    return tuple(c[:3]) + (a,)


def mix(a, b, t):
    return tuple(int(round(a[i] * (1 - t) + b[i] * t)) for i in range(len(a)))


# ------------------------------------------------------------------ text
@lru_cache(maxsize=None)
def font(size, bold=True):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    try:
        return ImageFont.truetype(os.path.join(FONT_DIR, name), size)
    except OSError:
        return ImageFont.load_default()


def text(img, x, y, s, size, fill=TEXT, align="l", valign="s", bold=True, shadow=INK, max_width=None):
    """Writes `s` with its baseline at y (valign "s") or its capitals
    centred on y ("m"), its left edge, centre or right edge at x (align
    "l", "m", "r"). Text wider than max_width is squeezed to fit."""
    f = font(size, bold)
    left, top, right, bottom = f.getbbox(s, anchor="ls")
    cap = -f.getbbox("H", anchor="ls")[1]
    pad = 2
    layer = Image.new("RGBA", (right - left + 2 * pad + 1, bottom - top + 2 * pad + 1), CLEAR)
    d = ImageDraw.Draw(layer)
    ox, oy = pad - left, pad - top
    if shadow:
        d.text((ox + 1, oy + 1), s, font=f, fill=shadow, anchor="ls")
    d.text((ox, oy), s, font=f, fill=fill, anchor="ls")
    width = right - left
    if max_width and width > max_width:
        k = max_width / width
        layer = layer.resize((max(1, round(layer.width * k)), layer.height), Image.LANCZOS)
        ox, width = ox * k, max_width
    baseline = y if valign == "s" else y + cap / 2
    start = {"l": x, "m": x - width / 2, "r": x - width}[align]
    img.alpha_composite(layer, (round(start - ox), round(baseline - oy)))


# ---------------------------------------------------------------- shapes
def blank(w=W, h=H):
    return Image.new("RGBA", (w, h), CLEAR)


def panel(img, rect, fill=PANEL, edge=TEAL_DARK, radius=4):
    """A rounded panel: dark outline, a teal rim, a fill with a lit top."""
    x0, y0, x1, y1 = rect
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((x0, y0, x1 - 1, y1 - 1), radius, fill=INK)
    d.rounded_rectangle((x0 + 1, y0 + 1, x1 - 2, y1 - 2), max(0, radius - 1), fill=edge)
    d.rounded_rectangle((x0 + 2, y0 + 2, x1 - 3, y1 - 3), max(0, radius - 2), fill=fill)
    d.line((x0 + 3, y0 + 2, x1 - 4, y0 + 2), fill=mix(fill, (255, 255, 255, 255), 0.18))


def well(img, rect, fill=WELL, edge=TEAL_DARK):
    """A sunken box: dark inside, shadowed top-left, lit bottom-right."""
    x0, y0, x1, y1 = rect
    d = ImageDraw.Draw(img)
    d.rectangle((x0, y0, x1 - 1, y1 - 1), fill=edge)
    d.rectangle((x0 + 1, y0 + 1, x1 - 1, y1 - 1), fill=mix(edge, LINE, 0.35))
    d.rectangle((x0 + 1, y0 + 1, x1 - 2, y1 - 2), fill=fill)


def glow(img, rect, colour=TEAL, radius=3, strength=1.0, rounded=4):
    """A soft halo around a rectangle, under whatever is drawn next."""
    x0, y0, x1, y1 = rect
    layer = blank(img.width, img.height)
    ImageDraw.Draw(layer).rounded_rectangle((x0 - 1, y0 - 1, x1, y1), rounded, fill=rgba(colour, 255))
    layer = layer.filter(ImageFilter.GaussianBlur(radius))
    if strength != 1.0:
        a = layer.getchannel("A").point(lambda v: min(255, int(v * strength)))
        layer.putalpha(a)
    img.alpha_composite(layer)


def button(img, rect, label, state="normal", size=10):
    """A menu button: "normal", "hover" (lit, with a halo) or "off"
    (greyed: not available here)."""
    x0, y0, x1, y1 = rect
    if state == "hover":
        glow(img, rect, TEAL, 3, 1.3)
        panel(img, rect, fill=(34, 128, 140, 255), edge=TEAL_LIGHT, radius=3)
        d = ImageDraw.Draw(img)
        d.line((x0 + 3, y0 + 3, x1 - 4, y0 + 3), fill=rgba(TEAL_LIGHT, 160))
        colour = (255, 255, 255, 255)
    elif state == "off":
        panel(img, rect, fill=(18, 28, 46, 255), edge=(40, 56, 76, 255), radius=3)
        colour = (70, 88, 110, 255)
    else:
        panel(img, rect, fill=PANEL, edge=TEAL_DARK, radius=3)
        colour = LINE
    text(img, (x0 + x1) / 2, (y0 + y1) / 2, label, size, colour, align="m", valign="m", max_width=x1 - x0 - 8)


def triangle(img, cx, cy, size, direction, fill=GOLD, outline=INK):
    """A small arrow head pointing "l", "r", "u" or "d"."""
    s = size
    pts = {"r": [(cx - s / 2, cy - s), (cx + s / 2, cy), (cx - s / 2, cy + s)],
           "l": [(cx + s / 2, cy - s), (cx - s / 2, cy), (cx + s / 2, cy + s)],
           "u": [(cx - s, cy + s / 2), (cx, cy - s / 2), (cx + s, cy + s / 2)],
           "d": [(cx - s, cy - s / 2), (cx, cy + s / 2), (cx + s, cy - s / 2)]}[direction]
    ImageDraw.Draw(img).polygon(pts, fill=fill, outline=outline)


def screen_background():
    """The pages' backdrop: a banded navy gradient with a faint grid."""
    img = Image.new("RGBA", (W, H), rgba(NAVY_TOP))
    d = ImageDraw.Draw(img)
    bands = 24
    for y in range(H):
        t = int(y * bands / H) / (bands - 1)
        d.line((0, y, W, y), fill=rgba(mix(NAVY_TOP, NAVY_BOTTOM, t)))
    for x in range(0, W, 24):
        d.line((x, 0, x, H), fill=(30, 52, 86, 255))
    for y in range(0, H, 24):
        d.line((0, y, W, y), fill=(30, 52, 86, 255))
    return img


class Supersampled:
    """Shapes drawn at k times the size and shrunk, for smooth edges in the
    pictures (portraits, emblems); coordinates are in final pixels."""

    def __init__(self, w, h, k=4, fill=CLEAR):
        self.w, self.h, self.k = w, h, k
        self.img = Image.new("RGBA", (w * k, h * k), fill)
        self.d = ImageDraw.Draw(self.img)

    def _p(self, pts):
        return [(x * self.k, y * self.k) for x, y in pts]

    def ellipse(self, cx, cy, rx, ry, fill):
        k = self.k
        self.d.ellipse(((cx - rx) * k, (cy - ry) * k, (cx + rx) * k, (cy + ry) * k), fill=fill)

    def poly(self, pts, fill):
        self.d.polygon(self._p(pts), fill=fill)

    def line(self, pts, width, fill):
        self.d.line(self._p(pts), fill=fill, width=max(1, round(width * self.k)), joint="curve")
        for x, y in (pts[0], pts[-1]):
            self.ellipse(x, y, width / 2, width / 2, fill)

    def rect(self, x0, y0, x1, y1, fill, radius=0):
        k = self.k
        self.d.rounded_rectangle((x0 * k, y0 * k, x1 * k - 1, y1 * k - 1), radius * k, fill=fill)

    def finish(self, outline=None):
        img = self.img.resize((self.w, self.h), Image.LANCZOS)
        if outline:
            img = outlined(img, outline)
        return img


def outlined(img, colour=INK):
    """Puts a one-pixel outline around everything opaque in `img`."""
    alpha = img.getchannel("A").point(lambda v: 255 if v > 96 else 0)
    edge = alpha.filter(ImageFilter.MaxFilter(3))
    base = Image.new("RGBA", img.size, rgba(colour))
    base.putalpha(edge)
    base.alpha_composite(img)
    return base


def from_canvas(canvas):
    """A make_gui_art Canvas as a Pillow image."""
    img = Image.new("RGBA", (canvas.width, canvas.height))
    img.putdata([p for row in canvas.px for p in row])
    return img


# ------------------------------------------------------------- packing
class Pack:
    """Writes the PNGs and collects the manifest lines."""

    def __init__(self, root):
        self.root = root
        self.lines = [
            "# The menus' pictures, Data/Menus.clf: the pause screen's pages, the title",
            "# screen and the stage-select screen. Written by tools/art/make_menu_art.py",
            "# (do not edit by hand); Data/Scripts/Menus/Setup.lua registers each lump",
            "# <Heading>|<Name> at Root/Images/GUI/<Heading>/<Name>. Full-screen",
            "# pictures store only their drawn part: the offset places it in the",
            "# 480 x 360 frame. Large smooth pictures are block-compressed.",
        ]
        self.names = []
        self.bytes = 0

    def section(self, *comment):
        self.lines.append("")
        self.lines += ["# " + c for c in comment]

    def add(self, heading, name, img, full_screen=False, compress=None, folder=None):
        """Stores `img` as lump heading|name. A full-screen picture is cut
        to its drawn part and placed by its offset."""
        folder = folder or heading
        offset = None
        if full_screen:
            assert img.size == (W, H), (heading, name, img.size)
            box = img.getchannel("A").getbbox() or (0, 0, 1, 1)
            img = img.crop(box)
            offset = box[:2]
        file = "%s/%s.png" % (folder, name.replace("|", "_"))
        path = os.path.join(self.root, file)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        img.save(path, optimize=True)
        self.bytes += os.path.getsize(path)
        line = "image %s|%s %s" % (heading, name, file)
        if offset:
            line += " offset %d %d frame %d %d" % (offset[0], offset[1], W, H)
        if compress == "onepixel":
            line += " onepixel"
        elif compress:
            line += " compress " + compress
        self.lines.append(line)
        self.names.append("%s|%s" % (heading, name))

    def write(self):
        with open(os.path.join(self.root, "Menus.manifest"), "w") as f:
            f.write("\n".join(self.lines) + "\n")


# ============================================================ pause screen
#
# Every page shares one frame: panels on the navy backdrop and, at the
# bottom (y 329 and below, the band the title screen blacks out), the
# RETURN and ESCAPE buttons and the page arrows. The rectangles are the
# pause screen's item boxes (src/gui/GUISPauseScreen.cpp).

RETURN_RECT = (16, 333, 150, 355)
ESCAPE_RECT = (160, 333, 300, 355)
PAGE_STRIP_RECT = (400, 333, 464, 355)
PAGES = [("STATUS", 0), ("SETTINGS", 4), ("SAVE", 6)]

# Status page.
PORTRAIT_AT = (55, 75)
LIFE_POINT_AT = (66, 238)          # + 3 i per health point
BUSTER_AT = (277, 40)
BUSTER_SIZE = (108, 20)            # the reticule goes round (274, 37)-(385, 60)
WEAPON_COLUMNS = (215, 342)        # slots 0-3 and 4-7
WEAPON_TOP, WEAPON_STEP = 69, 27
WEAPON_CELL = (110, 25)
NAME_IN_CELL = (5, 4)              # the weapon's name image inside its cell
ENERGY_IN_CELL = (20, 16)          # first energy point; + 3 per unit
TANK_AT, TANK_STEP = (213, 198), 42
TANK_SIZE = (30, 44)
TANK_FILL_BOTTOM = 237             # 32 one-pixel rows upward from here
POINT_SIZE = (2, 6)

# Settings page.
SETTING_BASELINES = [64, 82, 99, 117, 134]
SETTING_LABELS = ["DISPLAY MODE", "KEEP ASPECT", "FULL SCREEN", "FPS COUNTER", "SPEAKERS"]
VALUE_X = 117
VOLUME_LABELS = ["MUSIC", "SOUND", "MASTER"]
VOLUME_BAR_AT, VOLUME_STEP = (79, 150), 16
VOLUME_BAR_SIZE = (104, 4)
SLIDER_Y, SLIDER_RANGE = 144, 97
SLIDER_SIZE = (7, 15)
CONTROLS = ["UP", "DOWN", "LEFT", "RIGHT", "JUMP", "SHOOT", "SHOULDER L", "DASH", "SHOULDER R", "PAUSE"]
VALUE_BOX = (112, -13, 210, 4)      # x1, baseline + y1, x2, baseline + y2
BINDING_TOP, BINDING_STEP = 47, 17
PRIMARY_X, SECONDARY_X, BINDING_W, BINDING_H = 296, 384, 82, 15
SETTINGS_BUTTONS = [("Save", "SAVE", (16, 292, 116, 314)), ("Revert", "REVERT", (126, 292, 226, 314)),
                    ("Defaults", "DEFAULTS", (236, 292, 336, 314)), ("ToTitle", "TO TITLE", (346, 292, 466, 314))]
MESSAGE_RECT = (16, 258, 464, 276)

# Save page.
SAVE_DIGIT_AT = (31, 25)           # + (54 c, 39 r)
DIGIT_STEP = (54, 39)
DIGIT_SIZE = (53, 38)
SAVE_SLOTS = [("Save", "SAVE GAME", (20, 200, 240, 222)), ("EnterPassword", "ENTER PASSWORD", (20, 226, 240, 248)),
              ("ReturnToTitle", "RETURN TO TITLE", (20, 252, 240, 274)), ("QuitGame", "QUIT GAME", (20, 278, 240, 300))]
LOAD_LABEL = "LOAD GAME"           # slot 0 on the title
FILE_LIST_X, FILE_LIST_Y, FILE_LIST_STEP = 278, 63, 16
FILE_LIST_RECT = (270, 47, 472, 168)
SUMMARY_RECT = (262, 184, 476, 310)
LIST_ARROW_UP_AT, LIST_ARROW_DOWN_AT = (440, 40), (440, 170)
PASSWORD_PANEL, FILE_PANEL = (20, 6, 256, 190), (262, 6, 476, 180)

# Password page.
PASSWORD_DIGIT_AT = (132, 33)
PASSWORD_CURSOR_AT = (153, 68)     # + (54 c, 39 r)
ACCEPT_RECT, CANCEL_RECT = (132, 196, 236, 220), (240, 196, 344, 220)

# Weapon slots 0-7: name image, label, the HUD's colour word.
WEAPON_NAMES = [("LightningBit", "LIGHTNING BIT", "Storm"), ("NightmareCutter", "NIGHTMARE CUTTER", "Moon"),
                ("PrismGale", "PRISM GALE", "Prism"), ("ChaosGun", "CHAOS GUN", "Chaos"),
                ("SonicBlaster", "SONIC BLASTER", "Sonic"), ("PermafrostShield", "PERMAFROST SHIELD", "Frost"),
                ("RockWrecker", "ROCK WRECKER", "Rock"), ("CausticSpray", "CAUSTIC SPRAY", "Acid")]


def weapon_cell_at(slot):
    return WEAPON_COLUMNS[slot // 4], WEAPON_TOP + WEAPON_STEP * (slot % 4)


def page_frame(current):
    """The backdrop with the RETURN / ESCAPE buttons and the page strip
    naming `current` (None: no strip, e.g. the password page)."""
    img = screen_background()
    if current is None:
        return img
    button(img, RETURN_RECT, "RETURN")
    button(img, ESCAPE_RECT, "ESCAPE")
    # The page arrows, and the three pages' names between the buttons and
    # them, the current one lit.
    x0, y0, x1, y1 = PAGE_STRIP_RECT
    panel(img, PAGE_STRIP_RECT, fill=(12, 24, 46, 255), edge=TEAL_DARK, radius=3)
    cy = (y0 + y1) / 2 - 0.5
    triangle(img, x0 + 12, cy, 4, "l", fill=TEAL_LIGHT)
    triangle(img, x1 - 13, cy, 4, "r", fill=TEAL_LIGHT)
    text(img, (x0 + x1) / 2, cy + 0.5, "PAGE", 7, TEXT_DIM, align="m", valign="m")
    for i, (name, _) in enumerate(PAGES):
        on = name == current
        text(img, 350, 331 + 9 * i + 6, name, 7, GOLD if on else TEXT_DIM, align="m", valign="m")
    return img


def hover_image(rect, label, size=10):
    img = blank()
    button(img, rect, label, "hover", size)
    return img


def pictogram(word, size=14):
    """The HUD's 14 x 14 weapon symbol (or the prism's, which the HUD has
    no icon for), as a Pillow image."""
    if word == "Prism":
        s = Supersampled(14, 14)
        main, dark, light = gui.WEAPONS["Prism"]
        s.poly([(7, 1), (13, 12), (1, 12)], INK)
        s.poly([(7, 2.8), (11.6, 11), (2.4, 11)], rgba(main))
        s.poly([(7, 2.8), (7, 11), (2.4, 11)], rgba(light))
        for i, c in enumerate([(250, 90, 90), (250, 210, 80), (90, 220, 120), (90, 160, 250)]):
            s.line([(8.5, 6.5 + i * 1.2), (13.5, 8 + i * 1.6)], 0.9, rgba(c))
        img = s.finish()
    else:
        c = gui.Canvas(14, 14)
        gui.pictogram(c, word, 0, 0)
        img = from_canvas(c)
    return img if size == 14 else img.resize((size, size), Image.LANCZOS)


def weapon_name_image(label, word):
    """104 x 14: the weapon's symbol, then its name on the top nine rows, so
    that the energy points (from x 15 of the image, y 12) run under it."""
    img = blank(104, 14)
    img.alpha_composite(pictogram(word), (0, 0))
    text(img, 16, 8, label, 8, TEXT, max_width=86)
    return img


def status_page(pack):
    img = page_frame("STATUS")
    # The pilot: portrait window, name plate, life well.
    panel(img, (40, 34, 186, 262))
    text(img, 113, 50, "PILOT", 10, TEAL_LIGHT, align="m")
    px, py = PORTRAIT_AT
    well(img, (px - 4, py - 4, px + 100, py + 100), fill=(14, 30, 58, 255))
    d = ImageDraw.Draw(img)
    for k in range(0, 96, 8):
        d.line((px, py + k, px + 95, py + k), fill=(20, 40, 72, 255))
    panel(img, (px - 4, py + 104, px + 100, py + 122), fill=PANEL_LIGHT, radius=3)
    text(img, px + 48, py + 113, "BRISA", 10, TEXT, align="m", valign="m")
    lx, ly = LIFE_POINT_AT
    text(img, lx - 3, ly - 6, "LIFE", 9, TEAL_LIGHT)
    well(img, (lx - 3, ly - 3, lx + 3 * 35 + 2, ly + POINT_SIZE[1] + 3))
    # Weapons: the buster's row, eight sockets, four tank sockets.
    panel(img, (204, 30, 470, 262))
    text(img, 213, 54, "ARMS", 10, TEAL_LIGHT)
    for slot in range(8):
        x, y = weapon_cell_at(slot)
        d.rounded_rectangle((x, y, x + WEAPON_CELL[0] - 1, y + WEAPON_CELL[1] - 1), 3,
                            fill=(16, 32, 58, 255), outline=(40, 66, 100, 255))
    text(img, 213, TANK_AT[1] - 6, "SUB TANKS", 9, TEAL_LIGHT)
    for i in range(4):
        x, y = TANK_AT[0] + TANK_STEP * i, TANK_AT[1]
        d.rounded_rectangle((x, y, x + TANK_SIZE[0] - 1, y + TANK_SIZE[1] - 1), 4,
                            fill=(16, 32, 58, 255), outline=(40, 66, 100, 255))
    text(img, 430, 226, "RESERVE", 8, TEXT_DIM, align="m")
    text(img, 430, 238, "ENERGY", 8, TEXT_DIM, align="m")
    pack.add("PauseMenu", "Sta|StatusBase", img)

    # The pieces drawn over it.
    point = blank(*POINT_SIZE)
    pd = ImageDraw.Draw(point)
    pd.rectangle((0, 0, 1, 5), fill=(250, 206, 72, 255))
    pd.rectangle((0, 0, 1, 0), fill=GOLD_LIGHT)
    pd.rectangle((0, 5, 1, 5), fill=(190, 130, 30, 255))
    pack.add("PauseMenu", "Sta|BarPoint", point)

    cell = blank(*WEAPON_CELL)
    panel(cell, (0, 0) + WEAPON_CELL, radius=3)
    ex, ey = ENERGY_IN_CELL
    well(cell, (ex - 1, ey - 1, ex + 3 * 28 + 1, ey + POINT_SIZE[1] + 2))
    pack.add("PauseMenu", "Sta|WeaponSelection", cell)

    # The selected weapon's mark: a gold tag on the top-left corner and down
    # the left edge, which fits the buster's shorter cell as well.
    chosen = blank(14, 22)
    cd = ImageDraw.Draw(chosen)
    cd.polygon([(0, 0), (13, 0), (3, 10), (3, 21), (0, 21)], fill=INK)
    cd.polygon([(1, 1), (11, 1), (2, 10), (2, 20), (1, 20)], fill=GOLD)
    cd.line((1, 1, 8, 1), fill=GOLD_LIGHT)
    pack.add("PauseMenu", "Sta|WeaponSelected", chosen)

    buster = blank(*BUSTER_SIZE)
    panel(buster, (0, 0) + BUSTER_SIZE, fill=PANEL_LIGHT, radius=3)
    c = gui.Canvas(14, 14)
    gui.pictogram(c, "Buster", 0, 0, (ARMOUR, CANNON, ARMOUR_LIGHT))
    buster.alpha_composite(from_canvas(c), (4, 3))
    text(buster, 23, 10, "BUSTER", 10, TEXT, valign="m")
    pack.add("PauseMenu", "Sta|LBuster", buster)

    tank = Supersampled(*TANK_SIZE)
    tank.rect(3, 2, 27, 43, INK, 5)
    tank.rect(4, 3, 26, 42, (120, 140, 160, 255), 4)
    tank.rect(5, 4, 25, 41, (70, 86, 104, 255), 3)
    tank.rect(11, 0, 19, 4, (150, 168, 186, 255), 1)
    tank.rect(7, 7, 23, 40, INK, 1)
    img_tank = tank.finish()
    ImageDraw.Draw(img_tank).rectangle((8, 8, 22, 39), fill=(10, 18, 34, 255))
    text(img_tank, 15, 30, "S", 9, (60, 90, 120, 255), align="m", shadow=None)
    pack.add("PauseMenu", "Sta|Tank", img_tank)

    fill = blank(TANK_SIZE[0], 1)
    fd = ImageDraw.Draw(fill)
    fd.line((8, 0, 22, 0), fill=(90, 220, 210, 255))
    fd.line((8, 0, 9, 0), fill=TEAL_LIGHT)
    fd.line((21, 0, 22, 0), fill=(40, 150, 150, 255))
    pack.add("PauseMenu", "Sta|TankFill", fill)

    pack.add("PauseMenu", "Sta|FilledHeart", heart(13, 12))
    pack.add("PauseMenu", "Sta|Portrait", heroine(0))

    strip = blank(DIGIT_SIZE[0] * 10, DIGIT_SIZE[1])
    for digit in range(10):
        text(strip, DIGIT_SIZE[0] * digit + DIGIT_SIZE[0] / 2, DIGIT_SIZE[1] / 2, str(digit), 22, TEAL_LIGHT,
             align="m", valign="m")
    pack.add("PauseMenu", "Sta|NumberStrip", strip)


def heart(w, h, colour=(236, 70, 90, 255)):
    s = Supersampled(w, h)
    r = w / 4
    s.ellipse(w * 0.3, h * 0.36, r, r, colour)
    s.ellipse(w * 0.7, h * 0.36, r, r, colour)
    s.poly([(w * 0.06, h * 0.45), (w * 0.94, h * 0.45), (w / 2, h * 0.95)], colour)
    s.ellipse(w * 0.3, h * 0.3, r * 0.35, r * 0.35, (255, 200, 210, 255))
    return s.finish(outline=INK)


def settings_page(pack, rects):
    img = page_frame("SETTINGS")
    panel(img, (8, 30, 220, 200))
    text(img, 16, 44, "SYSTEM", 10, TEAL_LIGHT)
    x1, y1, x2, y2 = VALUE_BOX
    for i, (label, baseline) in enumerate(zip(SETTING_LABELS, SETTING_BASELINES)):
        text(img, 16, baseline, label, 8, LINE, max_width=x1 - 20)
        well(img, (x1, baseline + y1 + 1, x2, baseline + y2))
        rects[i] = (x1, baseline + y1, x2, baseline + y2)
    for i, label in enumerate(VOLUME_LABELS):
        y = VOLUME_BAR_AT[1] + VOLUME_STEP * i
        text(img, 16, y + 2, label, 8, LINE, valign="m")
        rects[5 + i] = (VOLUME_BAR_AT[0] - 4, y - 9, VOLUME_BAR_AT[0] + 107, y + 7)
    panel(img, (228, 30, 472, 222))
    text(img, 236, 42, "CONTROLS", 9, TEAL_LIGHT)
    text(img, PRIMARY_X + BINDING_W / 2, 42, "PRIMARY", 8, TEXT_DIM, align="m")
    text(img, SECONDARY_X + BINDING_W / 2, 42, "SECONDARY", 8, TEXT_DIM, align="m")
    for r, label in enumerate(CONTROLS):
        top = BINDING_TOP + BINDING_STEP * r
        text(img, 236, top + BINDING_H / 2, label, 8, LINE, valign="m", max_width=PRIMARY_X - 240)
        for k, x in enumerate((PRIMARY_X, SECONDARY_X)):
            well(img, (x, top, x + BINDING_W, top + BINDING_H))
            rects[8 + 10 * k + r] = (x, top, x + BINDING_W, top + BINDING_H)
    text(img, 240, 240, "SHOOT: PICK A KEY TO CHANGE    ESCAPE: CLEAR IT", 8, TEXT_DIM, align="m")
    for key, label, rect in SETTINGS_BUTTONS:
        button(img, rect, label)
    pack.add("PauseMenu", "Set|SettingsBase", img)

    for key, label, rect in SETTINGS_BUTTONS:
        pack.add("PauseMenu", "Set|Hover" + key, hover_image(rect, label), full_screen=True)
    columns = {"Primary": PRIMARY_X, "Secondary": SECONDARY_X}
    for key, x in columns.items():
        col = blank()
        top, bottom = BINDING_TOP - 2, BINDING_TOP + BINDING_STEP * 9 + BINDING_H + 2
        rect = (x - 2, top, x + BINDING_W + 2, bottom)
        glow(col, rect, TEAL, 2, 0.5)
        cd = ImageDraw.Draw(col)
        cd.rounded_rectangle((rect[0], rect[1], rect[2] - 1, rect[3] - 1), 3, fill=rgba(TEAL, 46),
                             outline=TEAL_LIGHT)
        pack.add("PauseMenu", "Set|Hover" + key, col, full_screen=True)

    for name, lit in (("Normal", False), ("Hover", True)):
        bar = blank(*VOLUME_BAR_SIZE)
        bd = ImageDraw.Draw(bar)
        w, h = VOLUME_BAR_SIZE
        bd.rectangle((0, 0, w - 1, h - 1), fill=INK)
        bd.rectangle((1, 1, w - 2, h - 2), fill=TEAL if lit else TEAL_DARK)
        bd.line((1, 1, w - 2, 1), fill=TEAL_LIGHT if lit else (60, 150, 160, 255))
        pack.add("PauseMenu", "Set|AudioBar" + name, bar)
        knob = Supersampled(*SLIDER_SIZE)
        w, h = SLIDER_SIZE
        knob.rect(0, 0, w, h, INK, 2)
        knob.rect(1, 1, w - 1, h - 1, GOLD if lit else LINE, 1.5)
        knob.rect(2, 2, w - 2, 4, GOLD_LIGHT if lit else (235, 245, 252, 255), 1)
        pack.add("PauseMenu", "Set|AudioSlider" + name, knob.finish())
    for side in "LR":
        arrow = Supersampled(8, 11)
        pts = [(1, 0.5), (7.5, 5.5), (1, 10.5)] if side == "R" else [(7, 0.5), (0.5, 5.5), (7, 10.5)]
        arrow.poly(pts, GOLD)
        pack.add("PauseMenu", "Set|Arrow" + side, outlined(arrow.finish()))


def save_page(pack):
    img = page_frame("SAVE")
    panel(img, PASSWORD_PANEL)
    text(img, 30, 20, "PASSWORD", 10, TEAL_LIGHT)
    for r in range(4):
        for c in range(4):
            x, y = SAVE_DIGIT_AT[0] + DIGIT_STEP[0] * c, SAVE_DIGIT_AT[1] + DIGIT_STEP[1] * r
            well(img, (x, y, x + DIGIT_SIZE[0], y + DIGIT_SIZE[1]))
    slot_states = ["normal", "off", "normal", "normal"]
    for (key, label, rect), state in zip(SAVE_SLOTS, slot_states):
        button(img, rect, label, state)
    panel(img, FILE_PANEL)
    text(img, 272, 20, "SAVE FILES", 10, TEAL_LIGHT)
    well(img, FILE_LIST_RECT)
    d = ImageDraw.Draw(img)
    for k in range(1, 7):
        y = FILE_LIST_Y - 12 + FILE_LIST_STEP * k
        d.line((FILE_LIST_RECT[0] + 4, y, FILE_LIST_RECT[2] - 5, y), fill=(18, 32, 56, 255))
    text(img, 272, 40, "UP / DOWN: CHOOSE    DASH: BACK", 7, TEXT_DIM)
    panel(img, SUMMARY_RECT)
    pack.add("PauseMenu", "Sav|SaveBase", img)

    # On the title: no game to save, so the grid gives way to a note, the
    # first slot loads, the password can be typed in, quitting is left to
    # the title's own entry and the bottom band is blacked out.
    title = blank()
    panel(title, PASSWORD_PANEL)
    text(title, 30, 20, "PASSWORD", 10, TEAL_LIGHT)
    well(title, (31, 25, 247, 181), fill=(10, 20, 40, 255))
    text(title, 139, 92, "NO GAME IN PROGRESS", 10, TEXT_DIM, align="m")
    text(title, 139, 112, "LOAD A FILE OR ENTER A PASSWORD", 8, TEXT_DIM, align="m")
    for (key, label, rect), state in zip(SAVE_SLOTS, ["normal", "normal", "normal", "off"]):
        button(title, rect, LOAD_LABEL if key == "Save" else label, state)
    ImageDraw.Draw(title).rectangle((0, 329, W - 1, H - 1), fill=(0, 0, 0, 255))
    pack.add("PauseMenu", "Sav|SaveBaseTitle", title, full_screen=True)

    for key, label, rect in SAVE_SLOTS:
        pack.add("PauseMenu", "Sav|Hover" + key, hover_image(rect, label), full_screen=True)
    pack.add("PauseMenu", "Sav|HoverLoad", hover_image(SAVE_SLOTS[0][2], LOAD_LABEL), full_screen=True)
    for name, direction in (("ArrowUp", "u"), ("ArrowDown", "d")):
        arrow = Supersampled(11, 7)
        pts = [(0.5, 6.5), (5.5, 0.5), (10.5, 6.5)] if direction == "u" else [(0.5, 0.5), (5.5, 6.5), (10.5, 0.5)]
        arrow.poly(pts, TEAL_LIGHT)
        pack.add("PauseMenu", "Sav|" + name, outlined(arrow.finish()))
    pack.add("PauseMenu", "Sav|Heart", heart(11, 10))
    tank = Supersampled(10, 14)
    tank.rect(1, 2, 9, 14, (120, 140, 160, 255), 2)
    tank.rect(3, 0, 7, 3, (150, 168, 186, 255), 1)
    tank.rect(2.5, 6, 7.5, 12.5, (90, 220, 210, 255), 1)
    pack.add("PauseMenu", "Sav|Subtank", tank.finish(outline=INK))


def password_page(pack):
    img = page_frame(None)
    panel(img, (120, 6, 360, 232))
    text(img, 240, 24, "ENTER PASSWORD", 11, TEAL_LIGHT, align="m")
    for r in range(4):
        for c in range(4):
            x, y = PASSWORD_DIGIT_AT[0] + DIGIT_STEP[0] * c, PASSWORD_DIGIT_AT[1] + DIGIT_STEP[1] * r
            well(img, (x, y, x + DIGIT_SIZE[0], y + DIGIT_SIZE[1]))
    button(img, ACCEPT_RECT, "ACCEPT")
    button(img, CANCEL_RECT, "CANCEL")
    text(img, 240, 290, "SHOOT: NEXT DIGIT    ARROWS: MOVE", 8, TEXT_DIM, align="m")
    pack.add("PauseMenu", "Pas|PasswordBase", img)
    pack.add("PauseMenu", "Pas|HoverAccept", hover_image(ACCEPT_RECT, "ACCEPT"), full_screen=True)
    pack.add("PauseMenu", "Pas|HoverCancel", hover_image(CANCEL_RECT, "CANCEL"), full_screen=True)
    cursor = blank(12, 3)
    cd = ImageDraw.Draw(cursor)
    cd.rectangle((0, 0, 11, 2), fill=INK)
    cd.rectangle((1, 0, 10, 1), fill=GOLD)
    pack.add("PauseMenu", "Pas|Cursor", cursor)


def common_images(pack):
    pack.add("PauseMenu", "Com|HoverReturn", hover_image(RETURN_RECT, "RETURN", 9), full_screen=True)
    pack.add("PauseMenu", "Com|HoverEscape", hover_image(ESCAPE_RECT, "ESCAPE", 9), full_screen=True)
    # Reticule corners, 8 x 5: an L of two-pixel strokes, tip outward.
    for corner in ("TL", "TR", "BL", "BR"):
        r = blank(8, 5)
        rd = ImageDraw.Draw(r)
        y = 0 if corner[0] == "T" else 3
        x = 0 if corner[1] == "L" else 6
        rd.rectangle((0, y, 7, y + 1), fill=GOLD)
        rd.rectangle((x, 0, x + 1, 4), fill=GOLD)
        rd.point((x if corner[1] == "L" else x + 1, y if corner[0] == "T" else y + 1), fill=GOLD_LIGHT)
        pack.add("PauseMenu", "Com|Reticule" + corner, r)


def weapon_names(pack, have):
    """The weapons' name images under HealthBar|, those GUI.clf lacks."""
    for name, label, word in WEAPON_NAMES:
        if "HealthBar|" + name in have:
            continue
        pack.add("HealthBar", name, weapon_name_image(label, word))


def pause_screen(pack, have):
    pack.section("The pause screen's pages (PauseMenu|Com|, Sta|, Set|, Sav|, Pas|): the",
                 "bases are whole pages; hover pictures are full-screen frames placed by",
                 "their offsets; the rest is drawn at the points in LAYOUT.txt.")
    settings_rects = {}
    common_images(pack)
    status_page(pack)
    settings_page(pack, settings_rects)
    save_page(pack)
    password_page(pack)
    pack.section("The weapons' name pictures for the status page (weapon slots 0 to 7).")
    weapon_names(pack, have)
    return settings_rects


# ============================================================ heroine
def heroine(pose):
    """The heroine's 96 x 96 bust, facing right, the buster raised with its
    muzzle at (96, 40): pose 0 aims, 1 fires (flash at the muzzle), 2
    recoils (the cannon kicked back, a puff of smoke)."""
    kick = -3 if pose == 2 else 0
    s = Supersampled(96, 96)
    hx, hy = 30 + kick * 0.3, 31
    # Mane: red strands flowing back from the crest down the neck.
    for k in range(5):
        y = hy - 14 + k * 7
        s.line([(hx - 8, y), (hx - 19 - k * 1.2, y + 10), (hx - 22 - k, y + 24)], 6.5 - k * 0.6, CREST)
    # Shoulders, chest and neck.
    s.rect(hx - 9, hy + 8, hx + 9, hy + 38, SUIT, 4)
    s.ellipse(34, 94, 33, 25, ARMOUR_DARK)
    s.ellipse(36, 92, 29, 21, ARMOUR)
    s.ellipse(hx + 2, hy + 36, 14, 5, ARMOUR_LIGHT)
    s.ellipse(28, 84, 11, 5, ARMOUR_LIGHT)
    s.ellipse(56, 78, 9, 8, ARMOUR_DARK)
    # Head: ears, helmet, face and snout.
    s.poly([(hx - 12, hy - 10), (hx - 9, hy - 26), (hx - 1, hy - 13)], ARMOUR_DARK)
    s.poly([(hx - 1, hy - 14), (hx + 5, hy - 28), (hx + 10, hy - 12)], ARMOUR)
    s.poly([(hx + 1.5, hy - 15), (hx + 5, hy - 24), (hx + 7.5, hy - 15)], ARMOUR_LIGHT)
    s.ellipse(hx, hy, 17, 17, ARMOUR)
    s.ellipse(hx + 6, hy + 6, 13, 12, SKIN)
    s.ellipse(hx + 17, hy + 9, 9.5, 7.5, SKIN)
    s.ellipse(hx + 23, hy + 7, 1.4, 1.1, (150, 100, 80, 255))
    s.line([(hx + 14, hy + 14), (hx + 20, hy + 13.5)], 1.0, (170, 110, 90, 255))
    s.ellipse(hx - 5, hy - 8, 5, 3.5, ARMOUR_LIGHT)
    s.line([(hx - 10, hy - 15), (hx - 3, hy - 17)], 4, CREST)
    # Visor pushed up on the brow; the eye under it.
    s.line([(hx - 2, hy - 6), (hx + 15, hy - 4)], 4, VISOR)
    s.line([(hx + 2, hy - 7), (hx + 11, hy - 6)], 1.2, (230, 255, 255, 255))
    if pose == 2:
        s.line([(hx + 5, hy + 2), (hx + 12, hy + 1.5)], 1.6, INK)
    else:
        s.ellipse(hx + 9, hy + 2, 3.6, 4.6, INK)
        s.ellipse(hx + 10, hy + 2, 2.3, 3.3, (40, 120, 200, 255))
        s.ellipse(hx + 10.5, hy + 0.2, 1.1, 1.3, (255, 255, 255, 255))
    # The buster arm: upper arm, forearm raised, cannon level at y 40.
    s.line([(50, 84), (64 + kick, 68)], 10, ARMOUR_DARK)
    s.line([(64 + kick, 68), (68 + kick, 46)], 9, ARMOUR)
    s.rect(60 + kick, 33, 93 + kick, 47, CANNON, 5)
    s.rect(62 + kick, 34.5, 91 + kick, 38, ARMOUR_LIGHT, 2)
    s.rect(86 + kick, 32, 95 + kick, 48, ARMOUR_DARK, 3)
    s.ellipse(92 + kick, 40, 2.4, 4.5, INK)
    if pose == 1:
        s.ellipse(92, 40, 7, 7, (160, 240, 255, 200))
        s.ellipse(92, 40, 4, 4, (255, 255, 255, 255))
        s.rect(64, 35, 90, 45, (180, 240, 255, 255), 3)
    img = s.finish(outline=INK)
    if pose == 2:
        puff = Supersampled(96, 96)
        for cx, cy, r, a in ((90, 36, 4, 150), (94, 43, 3, 120), (88, 45, 2.5, 100)):
            puff.ellipse(cx, cy, r, r, (200, 210, 220, a))
        img.alpha_composite(puff.finish())
    return img


# ============================================================ title screen
#
# The intro builds the logo at the top of the screen: an X-shaped crest
# bursts into view (XPlode), the banner with the word mark unrolls from it
# (XUnfurl), a glint runs over it (XShine) while the menu's panel opens on
# the right (MenuBG), and the crest glows (XGlow). The menu's entries slide
# through the window (260, 202)-(421, 287) of that panel; the heroine
# stands at (100, 195) on the left.

CREST_AT = (240, 54)
BANNER = (64, 92, 416, 134)       # the ribbon behind the word mark
MENU_PANEL = (252, 194, 429, 295)
MENU_WINDOW = (260, 202, 421, 287)
BORDER_TOP = (246, 184, 435, 202)
BORDER_BOTTOM = (246, 287, 435, 305)
BUTTON_TOP = (320, 176, 360, 194)
BUTTON_BOTTOM = (320, 295, 360, 313)
ENTRY_SIZE = (150, 26)
ENTRIES = [("Continue", "CONTINUE"), ("NewGame", "NEW GAME"), ("LoadGame", "LOAD GAME"),
           ("Settings", "SETTINGS"), ("Quit", "QUIT")]


def title_background():
    img = Image.new("RGBA", (W, H), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    top, mid, bottom = (4, 8, 22), (14, 28, 60), (24, 70, 96)
    for y in range(H):
        t = int(y / H * 30) / 29
        c = mix(top, mid, t / 0.7) if t < 0.7 else mix(mid, bottom, (t - 0.7) / 0.3)
        d.line((0, y, W, y), fill=rgba(c))
    rng = random.Random(7)
    for _ in range(90):
        x, y = rng.randrange(W), rng.randrange(230)
        b = rng.choice((110, 150, 200, 255))
        d.point((x, y), fill=(b, b, min(255, b + 20), 255))
        if b == 255:
            d.point([(x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)], fill=(120, 160, 200, 255))
    # Two ridges of the valley at the bottom, and faint light beams.
    for ridge, colour, seed in ((300, (16, 40, 62), 3), (322, (8, 20, 34), 9)):
        rng = random.Random(seed)
        pts, x = [(0, H)], 0
        while x <= W:
            pts.append((x, ridge - rng.randrange(0, 36)))
            x += rng.randrange(18, 46)
        pts += [(W, ridge - 10), (W, H)]
        d.polygon(pts, fill=rgba(colour))
    beams = blank()
    bd = ImageDraw.Draw(beams)
    for x in (90, 200, 360):
        bd.polygon([(x - 6, 0), (x + 6, 0), (x + 40, H), (x + 10, H)], fill=(80, 200, 220, 14))
    img.alpha_composite(beams)
    return img


def crest(colours=None, k=4):
    """The X crest, 96 x 96 centred on (48, 48): two crossed blades over a
    ring. `colours` overrides (blade, edge, core) for the intro's flash."""
    blade, edge, core = colours or (LINE, TEAL, GOLD)
    s = Supersampled(96, 96, k)
    s.ellipse(48, 48, 34, 34, INK)
    s.ellipse(48, 48, 31, 31, rgba(edge))
    s.ellipse(48, 48, 27, 27, (12, 26, 52, 255))
    for a in (45, 135):
        r = math.radians(a)
        dx, dy = math.cos(r), math.sin(r)
        nx, ny = -dy, dx
        tip, w = 44, 7
        pts = [(48 + dx * tip, 48 + dy * tip), (48 + dx * (tip - 8) + nx * w, 48 + dy * (tip - 8) + ny * w),
               (48 - dx * (tip - 8) + nx * w, 48 - dy * (tip - 8) + ny * w), (48 - dx * tip, 48 - dy * tip),
               (48 - dx * (tip - 8) - nx * w, 48 - dy * (tip - 8) - ny * w),
               (48 + dx * (tip - 8) - nx * w, 48 + dy * (tip - 8) - ny * w)]
        s.poly(pts, INK)
        inner = [(48 + (x - 48) * 0.86, 48 + (y - 48) * 0.8) for x, y in pts]
        s.poly(inner, rgba(blade))
        s.line([(48 - dx * 30, 48 - dy * 30), (48 + dx * 30, 48 + dy * 30)], 1.4, rgba(edge))
    s.ellipse(48, 48, 9, 9, INK)
    s.ellipse(48, 48, 7, 7, rgba(core))
    s.ellipse(46, 46, 2.5, 2.5, (255, 255, 255, 255))
    return s.finish()


def banner(reveal=1.0, shine=None):
    """The ribbon with the word mark, full screen; `reveal` (0..1) is how
    much of it has unrolled from the middle; `shine` the x of a glint."""
    img = blank()
    x0, y0, x1, y1 = BANNER
    cx = (x0 + x1) / 2
    half = (x1 - x0) / 2 * reveal
    if half < 1:
        return img
    d = ImageDraw.Draw(img)
    # Ribbon tails behind the ends, then the band.
    tail = 16
    left, right = cx - half, cx + half
    if reveal > 0.9:
        for side in (-1, 1):
            ex = cx + side * half
            d.polygon([(ex - side * 6, y0 + 8), (ex + side * tail, y0 + 8), (ex + side * (tail - 8), (y0 + y1) / 2 + 4),
                       (ex + side * tail, y1 + 6), (ex - side * 6, y1 + 6)], fill=TEAL_DARK, outline=INK)
    d.rectangle((left, y0, right, y1), fill=INK)
    band = blank()
    bd = ImageDraw.Draw(band)
    for y in range(y0 + 1, y1):
        t = (y - y0) / (y1 - y0)
        c = mix((40, 80, 130), (14, 30, 60), t)
        bd.line((left + 1, y, right - 1, y), fill=rgba(c))
    bd.line((left + 1, y0 + 2, right - 1, y0 + 2), fill=rgba(TEAL_LIGHT))
    bd.line((left + 1, y1 - 2, right - 1, y1 - 2), fill=rgba(TEAL))
    img.alpha_composite(band)
    word = blank()
    text(word, cx, (y0 + y1) / 2 + 1, "IRONVALE", 34, TEXT, align="m", valign="m", shadow=None)
    shade = blank()
    text(shade, cx + 2, (y0 + y1) / 2 + 3, "IRONVALE", 34, INK, align="m", valign="m", shadow=None)
    img.alpha_composite(shade)
    if shine is not None:
        glint = blank()
        gd = ImageDraw.Draw(glint)
        gd.polygon([(shine - 10, y0), (shine + 6, y0), (shine - 8, y1), (shine - 24, y1)], fill=(255, 255, 255, 255))
        glint = glint.filter(ImageFilter.GaussianBlur(2))
        lit = Image.new("RGBA", (W, H), GOLD_LIGHT)
        lit.putalpha(Image.composite(word.getchannel("A"), Image.new("L", (W, H), 0), glint.getchannel("A")))
        img.alpha_composite(word)
        img.alpha_composite(lit)
    else:
        img.alpha_composite(word)
    # Unrolling: a bright roll at each edge.
    if reveal < 1.0:
        for ex in (left, right):
            d.rectangle((ex - 2, y0 - 3, ex + 2, y1 + 3), fill=TEAL_LIGHT, outline=INK)
    clip = Image.new("L", (W, H), 0)
    ImageDraw.Draw(clip).rectangle((left - 3 - (tail if reveal > 0.9 else 0), 0,
                                    right + 3 + (tail if reveal > 0.9 else 0), H), fill=255)
    img.putalpha(Image.composite(img.getchannel("A"), Image.new("L", (W, H), 0), clip))
    return img


def place(img, part, centre):
    img.alpha_composite(part, (round(centre[0] - part.width / 2), round(centre[1] - part.height / 2)))


def logo(reveal=1.0, shine=None):
    img = banner(reveal, shine)
    place(img, crest(), CREST_AT)
    return img


def xplode_frame(i):
    """31 frames: a spark swells into a ring of rays (0-12), the crest
    forms white inside it (13-22) and takes its colours (23-30)."""
    img = blank()
    cx, cy = CREST_AT
    if i <= 12:
        r = 6 + i * 5
        layer = blank()
        ld = ImageDraw.Draw(layer)
        for k in range(12):
            a = math.radians(k * 30 + i * 3)
            length = r * (1.6 if k % 2 else 1.1)
            w = math.radians(4)
            ld.polygon([(cx, cy), (cx + math.cos(a - w) * length, cy + math.sin(a - w) * length),
                        (cx + math.cos(a + w) * length, cy + math.sin(a + w) * length)], fill=rgba(TEAL_LIGHT, 200))
        ld.ellipse((cx - r, cy - r, cx + r, cy + r), outline=(255, 255, 255, 230), width=3)
        ld.ellipse((cx - r / 2.5, cy - r / 2.5, cx + r / 2.5, cy + r / 2.5), fill=(255, 255, 255, 255))
        img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(1)))
        img.alpha_composite(layer)
    else:
        fade = max(0.0, 1 - (i - 12) / 10)
        if fade > 0:
            layer = blank()
            ld = ImageDraw.Draw(layer)
            r = 66 + (i - 12) * 3
            ld.ellipse((cx - r, cy - r, cx + r, cy + r), outline=rgba(TEAL_LIGHT, int(200 * fade)), width=2)
            img.alpha_composite(layer.filter(ImageFilter.GaussianBlur(1)))
        k = 0.0 if i <= 22 else (i - 22) / 8
        white = (255, 255, 255)
        colours = (mix(white, LINE, k), mix(white, TEAL, k), mix(white, GOLD, k))
        c = crest(colours)
        if i <= 16:
            c = c.resize((round(96 * (0.6 + 0.1 * (i - 12))),) * 2, Image.LANCZOS)
        place(img, c, (cx, cy))
    return img


def glow_frame(level):
    """XGlow 0-3: a halo around the crest, brighter with each frame."""
    img = blank()
    cx, cy = CREST_AT
    d = ImageDraw.Draw(img)
    r = 40 + level * 2
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=rgba(TEAL_LIGHT, 70 + 40 * level))
    img = img.filter(ImageFilter.GaussianBlur(6 + level))
    ring = Image.new("L", (W, H), 0)
    ImageDraw.Draw(ring).ellipse((cx - 30, cy - 30, cx + 30, cy + 30), fill=255)
    a = img.getchannel("A")
    img.putalpha(Image.composite(Image.new("L", (W, H), 0), a, ring))
    return img


def menu_panel(frame):
    """MenuBG 0-38: a line opens from the middle (0-11), the panel grows
    from it (12-33), 34 is the panel at rest, 35-38 a scan line over it."""
    img = blank()
    x0, y0, x1, y1 = MENU_PANEL
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    d = ImageDraw.Draw(img)
    if frame <= 11:
        half = (x1 - x0) / 2 * (frame + 1) / 12
        d.rectangle((cx - half, cy - 1, cx + half, cy + 1), fill=TEAL_LIGHT)
        return img
    grow = min(1.0, (frame - 11) / 22)
    grow = math.sin(grow * math.pi / 2)
    hh = max(2, (y1 - y0) / 2 * grow)
    top, bottom = cy - hh, cy + hh
    d.rectangle((x0, top, x1 - 1, bottom), fill=(8, 18, 38, 215), outline=INK)
    d.rectangle((x0 + 1, top + 1, x1 - 2, bottom - 1), outline=TEAL_DARK)
    for y in range(int(cy), int(bottom) - 1, 6):
        d.line((x0 + 3, y, x1 - 4, y), fill=(24, 48, 80, 200))
    for y in range(int(cy), int(top) + 1, -6):
        d.line((x0 + 3, y, x1 - 4, y), fill=(24, 48, 80, 200))
    d.line((x0 + 2, cy, x1 - 3, cy), fill=rgba(TEAL, 120))
    if frame >= 35:
        y = top + 4 + (bottom - top - 8) * (frame - 35) / 3
        d.rectangle((x0 + 2, y - 1, x1 - 3, y + 1), fill=rgba(TEAL_LIGHT, 120))
    return img


def menu_border(rect, bottom):
    img = blank()
    x0, y0, x1, y1 = rect
    panel(img, rect, fill=(30, 54, 90, 255), edge=TEAL, radius=4)
    d = ImageDraw.Draw(img)
    y = y1 - 5 if not bottom else y0 + 4
    d.line((x0 + 8, y, x1 - 9, y), fill=TEAL_DARK)
    for x in (x0 + 6, x1 - 7):
        d.ellipse((x - 2, (y0 + y1) / 2 - 2, x + 2, (y0 + y1) / 2 + 2), fill=TEAL_LIGHT, outline=INK)
    return img


def border_button(rect, up, lit):
    img = blank()
    if lit:
        glow(img, rect, TEAL_LIGHT, 3, 1.4)
    panel(img, rect, fill=(40, 150, 160, 255) if lit else (22, 46, 80, 255), edge=TEAL_LIGHT if lit else TEAL_DARK,
          radius=4)
    x0, y0, x1, y1 = rect
    triangle(img, (x0 + x1) / 2, (y0 + y1) / 2, 5, "u" if up else "d", fill=(255, 255, 255, 255) if lit else LINE)
    return img


def entry_image(label):
    img = blank(*ENTRY_SIZE)
    w, h = ENTRY_SIZE
    panel(img, (0, 0, w, h), fill=(22, 50, 86, 255), edge=TEAL, radius=5)
    d = ImageDraw.Draw(img)
    d.line((6, h - 5, w - 7, h - 5), fill=(16, 36, 64, 255))
    triangle(img, 13, h / 2, 5, "r", fill=TEAL_LIGHT)
    triangle(img, w - 14, h / 2, 5, "l", fill=TEAL_LIGHT)
    text(img, w / 2, h / 2, label, 12, TEXT, align="m", valign="m")
    return img


def title_base():
    """A frame around the screen with the engine's name in a corner."""
    img = blank()
    d = ImageDraw.Draw(img)
    d.rectangle((1, 1, W - 2, H - 2), outline=rgba(TEAL_DARK, 220))
    d.rectangle((3, 3, W - 4, H - 4), outline=rgba(TEAL, 90))
    for x, y in ((1, 1), (W - 14, 1), (1, H - 14), (W - 14, H - 14)):
        d.rectangle((x, y, x + 12, y + 12), outline=TEAL_LIGHT)
    text(img, W - 10, H - 8, "IRONVALE ENGINE", 7, TEXT_DIM, align="r")
    return img


def title_screen(pack):
    pack.section("The title screen: the parts (TitleAnimParts|), the menu entries and the",
                 "heroine's three portraits (TitleScreen|), and the intro's frame sets.")
    pack.add("TitleAnimParts", "Background", title_background(), compress="dxt1")
    pack.add("TitleAnimParts", "Logo", logo(), full_screen=True)
    flash = Image.new("RGBA", (W, H), (255, 255, 255, 255))
    pack.add("TitleAnimParts", "FrameFlash", flash, compress="onepixel")
    pack.add("TitleAnimParts", "MenuBorderTop", menu_border(BORDER_TOP, False), full_screen=True)
    pack.add("TitleAnimParts", "MenuBorderBot", menu_border(BORDER_BOTTOM, True), full_screen=True)
    for lit, word in ((False, "Dark"), (True, "Light")):
        pack.add("TitleAnimParts", "MenuBorderBtnTop" + word, border_button(BUTTON_TOP, True, lit), full_screen=True)
        pack.add("TitleAnimParts", "MenuBorderBtnBot" + word, border_button(BUTTON_BOTTOM, False, lit),
                 full_screen=True)
    pack.add("TitleScreen", "Base", title_base(), full_screen=True, compress="dxt5")
    for name, label in ENTRIES:
        pack.add("TitleScreen", name, entry_image(label))
    for pose in range(3):
        pack.add("TitleScreen", "Player%d" % pose, heroine(pose))

    pack.section("Intro frames, full-screen and placed by their offsets; block-compressed.")
    for i in range(31):
        pack.add("TitleAnimXPlode", "%02d" % i, xplode_frame(i), full_screen=True, compress="dxt5")
    for i in range(41):
        t = min(1.0, i / 36)
        reveal = t * t * (3 - 2 * t)
        pack.add("TitleAnimXUnfurl", "%02d" % i, logo(reveal), full_screen=True, compress="dxt5")
    x0, _, x1, _ = BANNER
    for i in range(17):
        pack.add("TitleAnimXShine", "%02d" % i, logo(1.0, x0 + (x1 - x0 + 40) * i / 16), full_screen=True,
                 compress="dxt5")
    for i in range(39):
        pack.add("MenuBG", "%02d" % i, menu_panel(i), full_screen=True, compress="dxt5")
    for i in range(4):
        pack.add("XGlow", "%02d" % i, glow_frame(i), full_screen=True, compress="dxt5")


# ============================================================ stage select
#
# A night picture of the valley in three parallax layers: the sky
# (BackgroundPurple), the moon and the far ridges (BackgroundMoon) and the
# valley itself (Background) with a landmark at each stage's pan point and
# the fortress of the final stage on its spire at the top. Over it: four
# boss panels in the corners, the base frame, the reticule and the harp.

STAGE_SIZES = ((1000, 940), (1000, 900), (1000, 760))
STAGE_POINTS = {0: (363, 739), 1: (534, 749), 2: (422, 582), 3: (547, 473), 4: (500, 714), 5: (298, 730),
                6: (739, 751), 7: (692, 659)}
FINAL_POINT = (535, 140)
STAGE_NAMES = ["LAKE", "REACTOR", "CLOUDS", "ARCTIC", "GLADES", "JUNK", "MINES", "CAVES"]
PORTRAIT_SIZE = (78, 82)
PORTRAIT_X = [21, 102, 300, 381]   # by item modulo 4
PORTRAIT_Y = [8, 269]              # top row, bottom row
RETICULE_SIZE = (70, 70)
HARP_AT, HARP_SIZE = (201, 262), (78, 90)
FINAL_WINDOW = (200, 25, 280, 103)


def sky_layer():
    w, h = STAGE_SIZES[1]
    img = Image.new("RGBA", (w, h), (0, 0, 0, 255))
    d = ImageDraw.Draw(img)
    stops = [(0.0, (2, 3, 10)), (0.35, (20, 12, 44)), (0.7, (46, 26, 80)), (1.0, (34, 74, 104))]
    for y in range(h):
        t = int(y / h * 48) / 47
        for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
            if t0 <= t <= t1:
                d.line((0, y, w, y), fill=rgba(mix(c0, c1, (t - t0) / (t1 - t0))))
                break
    rng = random.Random(21)
    for _ in range(700):
        x, y = rng.randrange(w), int(rng.random() ** 1.6 * h * 0.85)
        b = rng.choice((90, 130, 180, 240))
        d.point((x, y), fill=(b, b, min(255, b + 30), 255))
        if b == 240 and rng.random() < 0.3:
            d.point([(x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)], fill=(110, 120, 170, 255))
    return img


def ridge(d, rng, base, rough, w, h, colour, rim=None, step=(20, 60)):
    pts, x = [(0, h)], 0
    while x <= w:
        pts.append((x, base - rng.randrange(0, rough)))
        x += rng.randrange(*step)
    pts += [(w, base - rough // 2), (w, h)]
    d.polygon(pts, fill=colour)
    if rim:
        d.line(pts[1:-1], fill=rim, width=2)


def moon_layer():
    w, h = STAGE_SIZES[2]
    img = Image.new("RGBA", (w, h), CLEAR)
    mx, my, r = 700, 200, 64
    halo = Image.new("RGBA", (w, h), CLEAR)
    ImageDraw.Draw(halo).ellipse((mx - r - 30, my - r - 30, mx + r + 30, my + r + 30), fill=(150, 200, 255, 90))
    img.alpha_composite(halo.filter(ImageFilter.GaussianBlur(18)))
    moon = Supersampled(2 * r + 4, 2 * r + 4, 2)
    c = r + 2
    moon.ellipse(c, c, r, r, (226, 232, 246, 255))
    moon.ellipse(c + 10, c - 6, r - 6, r - 4, (240, 244, 252, 255))
    for cx, cy, cr in ((-20, -18, 12), (18, 20, 9), (-8, 26, 6), (24, -24, 7), (-32, 10, 5)):
        moon.ellipse(c + cx, c + cy, cr, cr, (196, 204, 226, 255))
        moon.ellipse(c + cx + 1.5, c + cy + 1.5, cr - 2, cr - 2, (210, 216, 236, 255))
    img.alpha_composite(moon.finish(), (mx - c, my - c))
    d = ImageDraw.Draw(img)
    rng = random.Random(5)
    ridge(d, rng, 500, 90, w, h, (30, 22, 62, 255), rim=(70, 60, 120, 255), step=(30, 80))
    ridge(d, rng, 590, 70, w, h, (20, 26, 58, 255), rim=(48, 70, 110, 255), step=(24, 60))
    return img


def tree(d, x, y, size, colour, light):
    d.polygon([(x, y - size * 2), (x - size, y), (x + size, y)], fill=colour, outline=INK)
    d.polygon([(x, y - size * 2), (x - size * 0.35, y - size * 0.9), (x, y - size * 0.7)], fill=light)
    d.line((x, y, x, y + 3), fill=(60, 40, 30, 255), width=2)


def valley_layer():
    w, h = STAGE_SIZES[0]
    img = Image.new("RGBA", (w, h), CLEAR)
    d = ImageDraw.Draw(img)
    rng = random.Random(11)
    # The central mountain with its snow cap and the final stage's spire.
    fx, fy = FINAL_POINT
    d.polygon([(fx - 8, 455), (fx - 22, 200), (fx - 12, 180), (fx + 14, 176), (fx + 22, 205), (fx + 12, 460)],
              fill=(40, 36, 70, 255), outline=INK)
    d.line([(fx - 16, 210), (fx - 4, 300), (fx - 10, 420)], fill=(70, 66, 110, 255), width=2)
    mountain = [(300, 700), (390, 600), (430, 560), (470, 500), (510, 470), (547, 430), (585, 466), (630, 520),
                (680, 560), (760, 640), (820, 700)]
    d.polygon(mountain, fill=(44, 58, 92, 255), outline=INK)
    d.polygon([(470, 500), (510, 470), (547, 430), (585, 466), (630, 520), (600, 510), (575, 526), (548, 500),
               (520, 520), (496, 510)], fill=(220, 234, 248, 255), outline=INK)
    d.line([(547, 432), (585, 468), (628, 518)], fill=(140, 200, 230, 255), width=2)
    # The fortress on top of the spire.
    d.rectangle((fx - 34, fy - 4, fx + 34, fy + 40), fill=(28, 22, 44, 255), outline=INK)
    for tx, th in ((-34, 40), (-12, 58), (12, 52), (28, 36)):
        d.rectangle((fx + tx - 7, fy + 40 - th - 20, fx + tx + 7, fy + 40), fill=(36, 28, 58, 255), outline=INK)
        d.polygon([(fx + tx - 9, fy + 20 - th), (fx + tx, fy + 6 - th), (fx + tx + 9, fy + 20 - th)],
                  fill=(120, 30, 60, 255), outline=INK)
        d.rectangle((fx + tx - 2, fy + 28 - th, fx + tx + 2, fy + 33 - th), fill=(255, 90, 110, 255))
    for wx in range(-26, 30, 12):
        d.rectangle((fx + wx, fy + 12, fx + wx + 3, fy + 17), fill=(255, 150, 90, 255))
    # The valley floor: rolling hills, darker downward.
    floor = [(0, 700)]
    x = 0
    while x <= w:
        floor.append((x, 660 + int(18 * math.sin(x / 70.0)) + rng.randrange(0, 10)))
        x += 30
    floor += [(w, h), (0, h)]
    d.polygon(floor, fill=(20, 56, 62, 255), outline=INK)
    for k, y in enumerate(range(760, h, 50)):
        d.rectangle((0, y, w, h), fill=rgba(mix((20, 56, 62), (8, 22, 30), (k + 1) / 4)))
    d.line(floor[1:-2], fill=(60, 130, 130, 255), width=2)
    # A river from the lake down the valley, stones and tufts of grass, and
    # dotted trails from every stage to the foot of the mountain.
    lx, ly = STAGE_POINTS[0]
    river = [(lx - 30, ly + 10), (lx - 50, ly + 60), (lx - 20, ly + 110), (lx - 60, ly + 170), (lx - 40, h)]
    d.line(river, fill=INK, width=12, joint="curve")
    d.line(river, fill=(24, 90, 150, 255), width=8, joint="curve")
    for _ in range(260):
        x, y = rng.randrange(w), rng.randrange(690, h)
        if rng.random() < 0.5:
            d.ellipse((x - 3, y - 2, x + 3, y + 2), fill=(12, 36, 44, 255))
            d.point((x - 1, y - 1), fill=(60, 110, 110, 255))
        else:
            d.line([(x - 2, y), (x, y - 4), (x + 2, y)], fill=(50, 120, 90, 255))
    hub = (548, 676)
    for item, (x, y) in STAGE_POINTS.items():
        if item == 2:
            continue
        bend = (hub[0] + x) / 2 + (y - hub[1]) * 0.3, (hub[1] + y) / 2 + 18
        for k in range(1, 24):
            t = k / 24
            px = (1 - t) ** 2 * x + 2 * t * (1 - t) * bend[0] + t * t * hub[0]
            py = (1 - t) ** 2 * y + 2 * t * (1 - t) * bend[1] + t * t * hub[1]
            if k % 2:
                d.rectangle((px - 1, py - 1, px + 1, py + 1), fill=(150, 220, 210, 255))
    # Caves: a cliff on the right with cave mouths.
    cx, cy = STAGE_POINTS[7]
    d.polygon([(cx - 80, 700), (cx - 60, 620), (cx - 10, 600), (cx + 60, 610), (cx + 120, 640), (cx + 150, 700)],
              fill=(70, 52, 40, 255), outline=INK)
    for ox, r in ((-10, 18), (40, 11)):
        d.chord((cx + ox - r, cy - r + 4, cx + ox + r, cy + r + 4), 180, 360, fill=(14, 8, 10, 255), outline=INK)
        d.rectangle((cx + ox - r, cy + 4, cx + ox + r, cy + 10), fill=(14, 8, 10, 255))
    # Clouds stage: floating puffs with a platform.
    cx, cy = STAGE_POINTS[2]
    for ox, oy, r in ((-30, 4, 16), (-8, -6, 20), (18, 0, 17), (38, 8, 12), (0, 10, 18)):
        d.ellipse((cx + ox - r, cy + oy - r * 0.7, cx + ox + r, cy + oy + r * 0.7), fill=(206, 200, 236, 255),
                  outline=INK)
    d.rectangle((cx - 22, cy + 16, cx + 22, cy + 20), fill=(150, 150, 190, 255), outline=INK)
    # Lake: water with moonlight ripples and a jetty.
    cx, cy = STAGE_POINTS[0][0] + 8, STAGE_POINTS[0][1]
    d.ellipse((cx - 54, cy - 16, cx + 54, cy + 16), fill=(24, 90, 150, 255), outline=INK)
    for k in range(4):
        y = cy - 8 + k * 5
        d.line((cx - 40 + k * 8, y, cx - 10 + k * 10, y), fill=(150, 210, 240, 255))
    d.rectangle((cx + 26, cy - 4, cx + 66, cy), fill=(100, 70, 50, 255), outline=INK)
    # Glades: a stand of trees.
    gx, gy = STAGE_POINTS[4]
    for ox, oy, sz in ((-34, 6, 9), (-18, -2, 12), (0, 4, 14), (20, -4, 11), (36, 6, 9), (-6, 14, 8), (14, 14, 9)):
        tree(d, gx + ox, gy + oy, sz, (40, 120, 70, 255), (110, 190, 110, 255))
    # Reactor: a dome and a cooling tower with a green glow.
    rx, ry = STAGE_POINTS[1]
    d.polygon([(rx + 20, ry + 14), (rx + 26, ry - 30), (rx + 44, ry - 30), (rx + 50, ry + 14)],
              fill=(90, 100, 120, 255), outline=INK)
    d.chord((rx - 30, ry - 20, rx + 20, ry + 30), 180, 360, fill=(120, 130, 150, 255), outline=INK)
    d.ellipse((rx - 12, ry - 8, rx + 2, ry + 4), fill=(120, 250, 140, 255), outline=INK)
    # Junk: a heap of scrap.
    jx, jy = STAGE_POINTS[5][0] - 16, STAGE_POINTS[5][1]
    d.polygon([(jx - 40, jy + 14), (jx - 20, jy - 14), (jx + 4, jy - 20), (jx + 30, jy - 6), (jx + 44, jy + 14)],
              fill=(90, 80, 76, 255), outline=INK)
    for ox, oy, r in ((-18, -2, 7), (12, -8, 6)):
        d.ellipse((jx + ox - r, jy + oy - r, jx + ox + r, jy + oy + r), fill=(30, 30, 34, 255), outline=INK)
    d.line((jx - 6, jy - 16, jx + 18, jy - 30), fill=(160, 150, 140, 255), width=3)
    # Mines: an entrance with a rail line and a cart.
    mx, my = STAGE_POINTS[6]
    d.polygon([(mx - 40, my + 14), (mx - 30, my - 26), (mx + 30, my - 30), (mx + 46, my + 14)],
              fill=(80, 64, 50, 255), outline=INK)
    d.chord((mx - 14, my - 16, mx + 14, my + 12), 180, 360, fill=(10, 8, 8, 255), outline=INK)
    d.rectangle((mx - 14, my - 2, mx + 14, my + 12), fill=(10, 8, 8, 255))
    d.rectangle((mx - 18, my - 18, mx + 18, my - 14), fill=(130, 100, 60, 255), outline=INK)
    d.line((mx - 60, my + 16, mx + 60, my + 16), fill=(150, 140, 130, 255), width=2)
    d.rectangle((mx + 20, my + 4, mx + 36, my + 14), fill=(120, 120, 130, 255), outline=INK)
    return img


def boss_portrait(item):
    """78 x 82 busts of the four bosses on their own grounds: the lake's
    tide warden, the arctic's rime lynx, the glades' thorn stag and the
    caves' drill mole."""
    w, h = PORTRAIT_SIZE
    s = Supersampled(w, h)
    grounds = {0: ((10, 40, 90), (30, 130, 160)), 3: ((150, 190, 230), (230, 244, 255)),
               4: ((14, 60, 30), (60, 140, 70)), 7: ((40, 26, 20), (110, 76, 50))}
    top, bottom = grounds[item]
    for y in range(h):
        t = int(y / h * 8) / 7
        s.rect(0, y, w, y + 1, rgba(mix(top, bottom, t)))
    rng = random.Random(item)
    if item == 0:
        for _ in range(9):
            x, y, r = rng.uniform(4, 74), rng.uniform(4, 78), rng.uniform(1.5, 4)
            s.ellipse(x, y, r, r, (170, 230, 250, 120))
        s.ellipse(39, 84, 32, 20, (20, 80, 110, 255))
        s.ellipse(39, 80, 26, 14, (40, 130, 150, 255))
        s.poly([(32, 18), (46, 2), (50, 24)], (90, 200, 210, 255))
        s.ellipse(39, 42, 22, 24, (40, 150, 170, 255))
        s.ellipse(39, 56, 15, 11, (120, 170, 190, 255))
        s.rect(20, 32, 58, 42, (12, 20, 40, 255), 4)
        s.ellipse(30, 37, 4, 3, (255, 220, 60, 255))
        s.ellipse(48, 37, 4, 3, (255, 220, 60, 255))
        for k in (-1, 1):
            s.line([(39 + k * 6, 56), (39 + k * 20, 54)], 0.8, (230, 240, 250, 255))
            s.line([(39 + k * 6, 59), (39 + k * 19, 61)], 0.8, (230, 240, 250, 255))
        s.ellipse(39, 53, 3, 2, (20, 30, 50, 255))
    elif item == 3:
        for _ in range(10):
            x, y = rng.uniform(4, 74), rng.uniform(4, 60)
            s.line([(x - 2, y), (x + 2, y)], 0.7, (255, 255, 255, 200))
            s.line([(x, y - 2), (x, y + 2)], 0.7, (255, 255, 255, 200))
        s.ellipse(39, 86, 34, 20, (170, 200, 230, 255))
        for k in range(-3, 4):
            s.poly([(39 + k * 8 - 4, 72), (39 + k * 8, 60 + abs(k) * 2), (39 + k * 8 + 4, 72)], (120, 220, 250, 255))
        for k in (-1, 1):
            s.poly([(39 + k * 8, 26), (39 + k * 22, 0), (39 + k * 24, 30)], (230, 240, 250, 255))
            s.poly([(39 + k * 20, 12), (39 + k * 22, 0), (39 + k * 23, 14)], (40, 50, 80, 255))
        s.ellipse(39, 42, 22, 22, (236, 244, 252, 255))
        s.ellipse(39, 54, 12, 9, (250, 252, 255, 255))
        for k in (-1, 1):
            s.poly([(39 + k * 5, 40), (39 + k * 17, 34), (39 + k * 15, 42)], (30, 200, 240, 255))
        s.poly([(36, 50), (42, 50), (39, 54)], (230, 120, 150, 255))
        s.poly([(33, 60), (35, 66), (37, 60)], (255, 255, 255, 255))
        s.poly([(41, 60), (43, 66), (45, 60)], (255, 255, 255, 255))
    elif item == 4:
        for _ in range(10):
            x, y = rng.uniform(4, 74), rng.uniform(4, 78)
            s.ellipse(x, y, 3, 1.5, (90, 180, 80, 200))
        s.ellipse(39, 86, 32, 20, (60, 100, 40, 255))
        for k in (-1, 1):
            base = (39 + k * 10, 26)
            s.line([base, (39 + k * 22, 12), (39 + k * 30, 2)], 3, (120, 80, 40, 255))
            s.line([(39 + k * 22, 12), (39 + k * 34, 14)], 2.4, (120, 80, 40, 255))
            s.line([(39 + k * 17, 18), (39 + k * 14, 4)], 2.2, (120, 80, 40, 255))
            s.ellipse(39 + k * 34, 13, 3, 2, (110, 200, 90, 255))
            s.ellipse(39 + k * 14, 4, 2.5, 2, (110, 200, 90, 255))
        s.ellipse(39, 40, 18, 20, (90, 140, 60, 255))
        s.ellipse(39, 58, 10, 12, (150, 120, 80, 255))
        s.ellipse(39, 66, 5, 3, (40, 30, 20, 255))
        for k in (-1, 1):
            s.ellipse(39 + k * 9, 38, 4, 3, (255, 170, 40, 255))
            s.ellipse(39 + k * 9, 38, 1.5, 2.5, (40, 20, 0, 255))
            s.poly([(39 + k * 15, 30), (39 + k * 26, 24), (39 + k * 18, 36)], (70, 120, 50, 255))
    else:
        for _ in range(12):
            x, y, r = rng.uniform(0, 78), rng.uniform(0, 82), rng.uniform(2, 6)
            s.ellipse(x, y, r, r * 0.7, (60, 40, 30, 255))
        s.ellipse(39, 86, 34, 22, (90, 60, 40, 255))
        s.ellipse(39, 44, 26, 26, (110, 76, 56, 255))
        s.ellipse(39, 36, 20, 14, (130, 94, 70, 255))
        for k in (-1, 1):
            s.ellipse(39 + k * 11, 34, 9, 8, (50, 50, 56, 255))
            s.ellipse(39 + k * 11, 34, 6.5, 6, (250, 140, 40, 255))
            s.ellipse(39 + k * 9, 32, 2, 2, (255, 230, 170, 255))
        s.line([(28, 34), (50, 34)], 2, (50, 50, 56, 255))
        s.poly([(30, 50), (48, 50), (39, 78)], (170, 176, 186, 255))
        for k in range(4):
            y = 54 + k * 6
            s.line([(31 + k * 2.2, y), (47 - k * 2.2, y + 3)], 1.2, (100, 106, 120, 255))
        for k in (-1, 1):
            for j in range(3):
                s.line([(39 + k * (18 + j * 4), 64), (39 + k * (20 + j * 4), 72)], 1.6, (230, 220, 200, 255))
    return s.finish()


def stage_panel(item):
    img = blank()
    px, py = PORTRAIT_X[item % 4], PORTRAIT_Y[item // 4]
    pw, ph = PORTRAIT_SIZE
    if item < 4:
        rect, plate = (px - 6, 2, px + pw + 6, py + ph + 22), (px, py + ph + 4, px + pw, py + ph + 18)
    else:
        rect, plate = (px - 6, py - 22, px + pw + 6, 358), (px, py - 18, px + pw, py - 4)
    panel(img, rect, radius=4)
    well(img, (px - 2, py - 2, px + pw + 2, py + ph + 2))
    panel(img, plate, fill=PANEL_LIGHT, edge=TEAL, radius=2)
    text(img, (plate[0] + plate[2]) / 2, (plate[1] + plate[3]) / 2, STAGE_NAMES[item], 9, TEXT, align="m",
         valign="m")
    return img


def reticule(k):
    """Four brackets pulled in by k pixels, brighter as k grows."""
    w, h = RETICULE_SIZE
    img = blank(w, h)
    d = ImageDraw.Draw(img)
    colour = mix(GOLD, GOLD_LIGHT, k / 5)
    arm, t = 16, 3
    for sx, sy in ((0, 0), (1, 0), (0, 1), (1, 1)):
        x = k + 1 if sx == 0 else w - 2 - k
        y = k + 1 if sy == 0 else h - 2 - k
        dx = 1 if sx == 0 else -1
        dy = 1 if sy == 0 else -1
        for colour_, grow in ((INK, 1), (colour, 0)):
            xs = sorted((x - dx * grow, x + dx * (arm + grow)))
            ys = sorted((y - dy * grow, y + dy * (t - 1 + grow)))
            d.rectangle((xs[0], ys[0], xs[1], ys[1]), fill=colour_)
            xs = sorted((x - dx * grow, x + dx * (t - 1 + grow)))
            ys = sorted((y - dy * grow, y + dy * (arm + grow)))
            d.rectangle((xs[0], ys[0], xs[1], ys[1]), fill=colour_)
    return img


def reticule_over(vertical):
    """Marks at the middles of two sides: top and bottom (A), or left and
    right (B)."""
    w, h = RETICULE_SIZE
    img = blank(w, h)
    if vertical:
        triangle(img, w / 2, 5, 7, "d", fill=TEAL_LIGHT)
        triangle(img, w / 2, h - 6, 7, "u", fill=TEAL_LIGHT)
    else:
        triangle(img, 5, h / 2, 7, "r", fill=TEAL_LIGHT)
        triangle(img, w - 6, h / 2, 7, "l", fill=TEAL_LIGHT)
    return img


def harp(frame):
    """A lyre whose six strings ring in turn: frame 0-7."""
    w, h = HARP_SIZE
    s = Supersampled(w, h)
    halo = blank(w, h)
    ImageDraw.Draw(halo).ellipse((14, 16, 64, 80), fill=rgba(TEAL, 40 + 14 * (frame % 4)))
    img = halo.filter(ImageFilter.GaussianBlur(6))
    for k in (-1, 1):
        s.line([(39 + k * 8, 82), (39 + k * 24, 60), (39 + k * 24, 30), (39 + k * 30, 12), (39 + k * 22, 4)], 6, INK)
        s.line([(39 + k * 8, 82), (39 + k * 24, 60), (39 + k * 24, 30), (39 + k * 30, 12), (39 + k * 22, 4)], 4,
               (70, 170, 180, 255))
    s.rect(14, 12, 64, 18, INK, 2)
    s.rect(15, 13, 63, 17, (200, 170, 80, 255), 2)
    s.rect(24, 78, 54, 88, INK, 3)
    s.rect(25, 79, 53, 87, (200, 170, 80, 255), 3)
    for j in range(6):
        x = 24 + j * 6
        ring = (frame - j) % 8
        amp = [2.4, 1.6, 0.9, 0.4, 0, 0, 0, 0][ring]
        pts = [(x + amp * math.sin(math.pi * t / 8) * (1 if t % 2 else -1), 17 + t * 7.6) for t in range(9)]
        s.line(pts, 1.0, GOLD_LIGHT if amp > 1 else (220, 230, 240, 255))
    s.ellipse(39, 83, 3, 3, TEAL_LIGHT)
    img.alpha_composite(s.finish())
    return img


def stage_logo(dedid):
    img = blank()
    rect = (160, 2, 320, 25)
    if dedid:
        panel(img, rect, fill=(50, 16, 36, 255), edge=(200, 50, 90, 255), radius=4)
        text(img, 240, 14, "DEDID FORTRESS", 12, (255, 200, 210, 255), align="m", valign="m")
        for x in (170, 310):
            triangle(img, x, 13.5, 4, "d" if x < 240 else "d", fill=(255, 90, 120, 255))
    else:
        panel(img, rect, fill=(20, 44, 80, 255), edge=TEAL, radius=4)
        small = crest().resize((22, 22), Image.LANCZOS)
        img.alpha_composite(small, (164, 2))
        img.alpha_composite(small, (294, 2))
        text(img, 240, 14, "IRONVALE", 13, TEXT, align="m", valign="m")
    return img


def stage_base():
    img = title_base()
    d = ImageDraw.Draw(img)
    x0, y0, x1, y1 = FINAL_WINDOW
    d.rectangle((x0, y0, x1 - 1, y1 - 1), outline=INK)
    d.rectangle((x0 + 1, y0 + 1, x1 - 2, y1 - 2), outline=TEAL)
    d.rectangle((x0 + 2, y0 + 2, x1 - 3, y1 - 3), outline=INK)
    panel(img, (x0 + 12, y1 - 2, x1 - 12, y1 + 12), fill=PANEL_LIGHT, edge=TEAL, radius=2)
    text(img, (x0 + x1) / 2, y1 + 5, "FINAL", 8, TEXT, align="m", valign="m")
    text(img, 153, 344, "STAGE SELECT", 9, TEAL_LIGHT, align="m")
    text(img, 327, 344, "SHOOT: ENTER", 8, TEXT_DIM, align="m")
    # The engine's name of the title's frame gives way here.
    d.rectangle((W - 120, H - 16, W - 6, H - 5), fill=CLEAR)
    return img


def stage_select(pack):
    pack.section("The stage-select screen (StageSelect|): the three parallax layers,",
                 "block-compressed; the base, panels and logos are full-screen frames.")
    pack.add("StageSelect", "Background", valley_layer(), compress="dxt1a")
    pack.add("StageSelect", "BackgroundPurple", sky_layer(), compress="dxt1")
    pack.add("StageSelect", "BackgroundMoon", moon_layer(), compress="dxt5")
    pack.add("StageSelect", "Base", stage_base(), full_screen=True, compress="dxt5")
    for i in range(8):
        pack.add("StageSelect", "Panel%d" % i, stage_panel(i), full_screen=True)
    for i in (0, 3, 4, 7):
        pack.add("StageSelect", "Portrait%d" % i, outlined_portrait(boss_portrait(i)))
    for k in range(6):
        pack.add("StageSelect", "Reticule%d" % k, reticule(k))
    pack.add("StageSelect", "ReticuleOverA", reticule_over(True))
    pack.add("StageSelect", "ReticuleOverB", reticule_over(False))
    for f in range(8):
        pack.add("StageSelect", "Harp%d" % f, harp(f))
    pack.add("StageSelect", "Logo", stage_logo(False), full_screen=True)
    pack.add("StageSelect", "DedidLogo", stage_logo(True), full_screen=True)


def outlined_portrait(img):
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, img.width - 1, img.height - 1), outline=INK)
    return img


# ============================================================ layout notes
def layout_text(settings_rects):
    lines = ["Where the menus' pictures go (virtual screen, 480 x 360, y down). Written by",
             "tools/art/make_menu_art.py. Rectangles are (left, top, right, bottom), right and",
             "bottom exclusive. Full-screen pictures (bases, Hover..., the title's parts and",
             "frames, the stage select's panels, logos and base) are drawn at (0, 0).", ""]
    lines += ["Pause screen, every page but the password's:",
              "  RETURN button %s (Com|HoverReturn), ESCAPE %s (Com|HoverEscape)" % (RETURN_RECT, ESCAPE_RECT),
              "  page strip %s (the page arrows item)" % (PAGE_STRIP_RECT,),
              "  these three lie in y >= 329, the band blacked out on the title.",
              "  Com|Reticule{TL,TR,BL,BR}: 8 x 5 corners; draw TL at (x1, y1), TR at (x2 - 8, y1),",
              "  BL at (x1, y2 - 5), BR at (x2 - 8, y2 - 5) of the item rectangle.", ""]
    lines += ["Status page (Sta|StatusBase):",
              "  Sta|Portrait 96 x 96 at %s; life: Sta|BarPoint at (%d + 3 i, %d)" % ((PORTRAIT_AT,) + LIFE_POINT_AT),
              "  Sta|LBuster %d x %d at %s; item 0 rectangle (274, 37, 386, 61)" % (BUSTER_SIZE + (BUSTER_AT,)),
              "  Sta|WeaponSelection %d x %d at (x, y) = (%d or %d, %d + %d k);" %
              (WEAPON_CELL + WEAPON_COLUMNS + (WEAPON_TOP, WEAPON_STEP)),
              "    the name picture (104 x 14) at (x + %d, y + %d); energy points at (x + %d + 3 u, y + %d)" %
              (NAME_IN_CELL + ENERGY_IN_CELL),
              "    items 1-8 rectangle (x - 3, y - 3, x + 113, y + 27)",
              "  Sta|WeaponSelected (14 x 22, a tag for the cell's top-left corner) at (x - 2, y - 2); the buster's"
              " at (275, 38)",
              "  Sta|Tank %d x %d at (%d + %d i, %d); Sta|TankFill (30 x 1) at the tank's x, rows" %
              (TANK_SIZE + (TANK_AT[0], TANK_STEP, TANK_AT[1])),
              "    y = %d - r for r < 32 rows of fill; items 9-12 rectangle (x - 3, 195, x + 33, 245)" %
              TANK_FILL_BOTTOM,
              "  Sta|BarPoint %d x %d; Sta|FilledHeart 13 x 12 (free use);" % POINT_SIZE,
              "  Sta|NumberStrip 530 x 38, digit d in 53-pixel cells", ""]
    lines += ["Settings page (Set|SettingsBase):",
              "  value text at x %d on baselines %s; volume bars (Set|AudioBar*, %d x %d) at (%d, %d + %d i)," %
              ((VALUE_X, SETTING_BASELINES) + VOLUME_BAR_SIZE + VOLUME_BAR_AT + (VOLUME_STEP,)),
              "  sliders (Set|AudioSlider*, %d x %d) at (%d + %d v, %d + %d i)" %
              (SLIDER_SIZE + (VOLUME_BAR_AT[0], SLIDER_RANGE, SLIDER_Y, VOLUME_STEP)),
              "  Set|ArrowL / Set|ArrowR 8 x 11: beside the edited item's rectangle",
              "  binding names inside their rectangles (text at (left + 4, bottom - 3))",
              "  capture messages: %s" % (MESSAGE_RECT,),
              "  item rectangles:"]
    for i in sorted(settings_rects):
        lines.append("    %2d %s" % (i, settings_rects[i]))
    for n, (key, label, rect) in zip((28, 29, 30, 34), SETTINGS_BUTTONS):
        lines.append("    %2d %s  %s (Set|Hover%s)" % (n, rect, label, key))
    lines += ["    31 RETURN, 32 ESCAPE, 33 page strip (above)", ""]
    lines += ["Save page (Sav|SaveBase; on the title Sav|SaveBaseTitle over it):",
              "  password digits at (%d + 54 c, %d + 39 r), 53 x 38 each" % SAVE_DIGIT_AT]
    for n, (key, label, rect) in enumerate(SAVE_SLOTS):
        extra = " (title: %s, Sav|HoverLoad)" % LOAD_LABEL if n == 0 else ""
        lines.append("  item %d %s %s (Sav|Hover%s)%s" % (n if n else 0, rect, label, key, extra))
    lines += ["  (item 1, load, uses slot 0's rectangle; items 5 and 6 are RETURN and ESCAPE, 7 the strip)",
              "  file names at x %d, baselines %d + %d k; list well %s" %
              (FILE_LIST_X, FILE_LIST_Y, FILE_LIST_STEP, FILE_LIST_RECT),
              "  Sav|ArrowUp / Sav|ArrowDown (11 x 7) at %s / %s" % (LIST_ARROW_UP_AT, LIST_ARROW_DOWN_AT),
              "  summary panel %s: text from baseline 200 at x 278; Sav|Heart 11 x 10 and" % (SUMMARY_RECT,),
              "    Sav|Subtank 10 x 14 at y 284; a weapon name picture's symbol is its first 14 x 14", ""]
    lines += ["Password page (Pas|PasswordBase):",
              "  digits at (%d + 54 c, %d + 39 r); Pas|Cursor (12 x 3) at (%d + 54 c, %d + 39 r)" %
              (PASSWORD_DIGIT_AT + PASSWORD_CURSOR_AT),
              "  16 ACCEPT %s, 17 CANCEL %s" % (ACCEPT_RECT, CANCEL_RECT), ""]
    lines += ["Title screen:",
              "  crest centred on %s, banner %s; menu panel (MenuBG) %s" % (CREST_AT, BANNER, MENU_PANEL),
              "  borders %s and %s; border buttons %s and %s" % (BORDER_TOP, BORDER_BOTTOM, BUTTON_TOP, BUTTON_BOTTOM),
              "  entries %d x %d (centred on x 340); Player0-2 96 x 96 at (100, 195), muzzle at (96, 40)" %
              ENTRY_SIZE,
              "  FrameFlash: one white pixel stretched over 480 x 360", ""]
    lines += ["Stage select:",
              "  Background %s, BackgroundPurple %s, BackgroundMoon %s" % STAGE_SIZES,
              "  Portrait0/3/4/7 78 x 82 at (21, 8), (381, 8), (21, 269), (381, 269); Panel%i frames them",
              "  Reticule0-5 and ReticuleOverA/B 70 x 70 at the reticule points; Harp0-7 78 x 90 at (201, 262)",
              "  Logo / DedidLogo: top centre; Base: screen frame and the final stage's window (200, 25)-(280, 103)",
              ""]
    return "\n".join(lines)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "game"
    out = os.path.join(root, "Art", "Menus")
    os.makedirs(out, exist_ok=True)
    have = set()
    gui_manifest = os.path.join(root, "Art", "GUI", "GUI.manifest")
    if os.path.exists(gui_manifest):
        with open(gui_manifest) as f:
            have = {line.split()[1] for line in f if line.startswith("image ")}
    pack = Pack(out)
    settings_rects = pause_screen(pack, have)
    title_screen(pack)
    stage_select(pack)
    pack.write()
    with open(os.path.join(out, "LAYOUT.txt"), "w") as f:
        f.write(layout_text(settings_rects) + "\n")
    print("%d images, %d bytes of PNG" % (len(pack.names), pack.bytes))


if __name__ == "__main__":
    main()
