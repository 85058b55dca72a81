#!/usr/bin/env python3
"""Draws the game's window icon (32x32 RGBA PNG) with nothing but the
standard library: a blue shield with a yellow bolt on a transparent field.

    python3 tools/art/make_icon.py game/Data/Graphics/Icon.png
"""
import struct
import sys
import zlib

SIZE = 32


def pixel(x, y):
    cx, cy = x - 15.5, y - 13.0
    # Shield: a rounded top half and a point at the bottom.
    inside = (abs(cx) <= 12 and y >= 3 and y <= 18) or (y > 18 and abs(cx) <= 12 - (y - 18) * 0.95)
    if not inside:
        return (0, 0, 0, 0)
    edge = (abs(cx) >= 10.5 and y <= 18) or y <= 4 or (y > 18 and abs(cx) >= 10.5 - (y - 18) * 0.95)
    if edge:
        return (20, 30, 70, 255)
    # Bolt: two slanted bars.
    if (8 <= y <= 15 and -1 <= cx + (y - 8) * 0.6 - 3 <= 2) or (14 <= y <= 24 and -2 <= cx + (y - 14) * 0.6 - 1 <= 1):
        return (250, 210, 40, 255)
    shade = 120 + int(60 * (1 - y / SIZE))
    return (40, 90, shade, 255)


def png(width, height, rows):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    rows = [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]
    with open(sys.argv[1], "wb") as f:
        f.write(png(SIZE, SIZE, rows))
