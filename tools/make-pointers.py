#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Quillmoor's own mouse pointers and writes them beside the other fixed files.

resources/HAND-M.CUR  the pointing hand shown over the push buttons (Windows cursor, hotspot at the
                      fingertip)
resources/drag.ico    the list's pointer while a row is dragged (Windows icon: an arrow carrying a
                      small page of rows; an icon has no hotspot, so the arrow points from the
                      top-left corner)

Both are 32x32 with 32-bit colour and an AND mask, which Qt's ICO/CUR reader and every Windows
version since XP understand. The output is byte-for-byte reproducible: run this again after
changing a drawing and commit the two files.

Usage: python3 tools/make-pointers.py [OUTPUT_FOLDER]   (default: resources/ of this checkout)
"""

import os
import struct
import sys

SIZE = 32

# Pixel keys of the drawings below; "." is transparent.
PALETTE = {
    "K": (0, 0, 0),  # outline
    "W": (255, 255, 255),  # fill
    "G": (160, 160, 160),  # knuckle and nail shading
    "B": (40, 90, 200),  # rows on the page
}

# The pointing hand. Its origin is placed at HAND_ORIGIN; the fingertip is HAND_TIP in the drawing.
HAND = [
    ".....KK..........",
    "....KWWK.........",
    "....KWGK.........",
    "....KWWK.........",
    "....KWWK.........",
    "....KWWKKK.......",
    "....KWWKWWKKK....",
    "....KWWKWWKWWK...",
    "....KWWKWWKWWKKK.",
    ".KK.KWWKWWKWWKWWK",
    "KWWKKWWKWWKWWKWWK",
    "KWWWKWWGWWGWWGWWK",
    ".KWWWWWWWWWWWWWWK",
    ".KWWWWWWWWWWWWWWK",
    "..KWWWWWWWWWWWWWK",
    "..KWWWWWWWWWWWWK.",
    "...KWWWWWWWWWWWK.",
    "....KWWWWWWWWWK..",
    "....KWWWWWWWWWK..",
    "....KWWWWWWWWWK..",
    "....KKKKKKKKKKK..",
]
HAND_ORIGIN = (6, 1)
HAND_TIP = (5, 0)

# The arrow of the drag pointer, tip at the top-left corner of the icon.
ARROW = [
    "K...........",
    "KK..........",
    "KWK.........",
    "KWWK........",
    "KWWWK.......",
    "KWWWWK......",
    "KWWWWWK.....",
    "KWWWWWWK....",
    "KWWWWWWWK...",
    "KWWWWWWWWK..",
    "KWWWWWWWWWK.",
    "KWWWWWWKKKKK",
    "KWWWKWWK....",
    "KWWKKWWK....",
    "KWK..KWWK...",
    "KK...KWWK...",
    "K.....KWWK..",
    "......KWWK..",
    ".......KK...",
]

# The page of rows the arrow carries, with a folded corner.
PAGE = [
    "KKKKKKKKK...",
    "KWWWWWWWKK..",
    "KWWWWWWWKWK.",
    "KWWWWWWWKKKK",
    "KWBBBBBBBBWK",
    "KWWWWWWWWWWK",
    "KWBBBBBBBBWK",
    "KWWWWWWWWWWK",
    "KWBBBBBBBBWK",
    "KWWWWWWWWWWK",
    "KWBBBBBBWWWK",
    "KWWWWWWWWWWK",
    "KKKKKKKKKKKK",
]
PAGE_ORIGIN = (12, 13)


def blank():
    return [[None] * SIZE for _ in range(SIZE)]


def stamp(canvas, drawing, origin):
    ox, oy = origin
    for y, line in enumerate(drawing):
        for x, key in enumerate(line):
            if key == ".":
                continue
            if key not in PALETTE:
                raise ValueError("unknown pixel key %r" % key)
            px, py = ox + x, oy + y
            if not (0 <= px < SIZE and 0 <= py < SIZE):
                raise ValueError("drawing leaves the %dx%d square at (%d, %d)" % (SIZE, SIZE, px, py))
            canvas[py][px] = PALETTE[key]


def dib(canvas):
    """One 32-bit image of an icon or cursor: header, colour rows and AND-mask rows, bottom-up."""
    colour = bytearray()
    mask = bytearray()
    for row in reversed(canvas):
        bits = 0
        for x, pixel in enumerate(row):
            if pixel is None:
                colour += b"\x00\x00\x00\x00"
                bits |= 1 << (31 - x)  # 1 in the AND mask: the screen shows through
            else:
                r, g, b = pixel
                colour += bytes((b, g, r, 255))
        mask += struct.pack(">I", bits)  # each mask row is 32 bits, leftmost pixel first
    # The height counts the colour rows and the mask rows together.
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def container(kind, image, hotspot=None):
    """A one-image .ICO (kind 1) or .CUR (kind 2) file. A cursor keeps its hotspot where an icon
    keeps its planes and bit count."""
    if kind == 2:
        field1, field2 = hotspot
    else:
        field1, field2 = 1, 32
    directory = struct.pack("<HHH", 0, kind, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, field1, field2, len(image), 6 + 16)
    return directory + entry + image


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    print("wrote %s (%d bytes)" % (path, len(data)))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    out = argv[1] if len(argv) > 1 else os.path.join(here, os.pardir, "resources")
    out = os.path.normpath(out)
    os.makedirs(out, exist_ok=True)

    hand = blank()
    stamp(hand, HAND, HAND_ORIGIN)
    tip = (HAND_ORIGIN[0] + HAND_TIP[0], HAND_ORIGIN[1] + HAND_TIP[1])
    if hand[tip[1]][tip[0]] is None:
        raise ValueError("the hotspot must lie on the fingertip")
    write(os.path.join(out, "HAND-M.CUR"), container(2, dib(hand), tip))

    drag = blank()
    stamp(drag, ARROW, (0, 0))
    stamp(drag, PAGE, PAGE_ORIGIN)
    write(os.path.join(out, "drag.ico"), container(1, dib(drag)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
