#!/usr/bin/env python3
"""Draws Quendrel's application icon: a small monitor showing a white trace on a
dark-blue screen, in the 16 standard colours, at 32 x 32 and 16 x 16 pixels.
Writes quendrel.ico (4-bit images with their transparency masks), and beside
it the same picture for the desktop's icon theme as PNG files, at 16, 32, 48
and 256 pixels: hicolor/<N>x<N>/apps/quendrel.png. The window, the taskbar and
the menu then all show one icon.

Run it again after changing the picture; the files it writes are committed.

    make_icon.py [path/to/quendrel.ico]"""

import os
import struct
import sys
import zlib

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, SILVER, GRAY, AQUA, WHITE = 0, 4, 7, 8, 14, 15
CLEAR = None  # transparent


def draw(size):
    """Returns rows of palette indices (or CLEAR), top row first."""
    s = size / 32.0
    img = [[CLEAR] * size for _ in range(size)]

    def box(x0, y0, x1, y1, colour):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                img[y][x] = colour

    # Monitor case with a raised edge, screen, neck and foot.
    box(1, 1, 31, 25, SILVER)
    box(1, 1, 31, 2, WHITE)
    box(1, 1, 2, 25, WHITE)
    box(1, 24, 31, 25, GRAY)
    box(30, 1, 31, 25, GRAY)
    box(4, 4, 28, 21, NAVY)
    box(12, 25, 20, 27, GRAY)
    box(6, 27, 26, 30, SILVER)
    box(6, 29, 26, 30, GRAY)

    # The scale: a light frame line along the bottom of the screen and dotted grid.
    for x in range(int(5 * s), int(27 * s), 2 if size >= 32 else 3):
        img[int(12.5 * s)][x] = AQUA if size >= 32 else img[int(12.5 * s)][x]
    for x in range(int(5 * s), int(27 * s)):
        img[int(19 * s)][x] = AQUA

    # The trace: a white line through a few points, drawn by plain stepping.
    points = [(5, 14), (9, 9), (12, 15), (16, 7), (19, 13), (23, 10), (26, 12)]
    for (xa, ya), (xb, yb) in zip(points, points[1:]):
        xa, ya, xb, yb = xa * s, ya * s, xb * s, yb * s
        steps = int(max(abs(xb - xa), abs(yb - ya))) + 1
        for i in range(steps + 1):
            x = int(round(xa + (xb - xa) * i / steps))
            y = int(round(ya + (yb - ya) * i / steps))
            img[y][x] = WHITE
    return img


def dib(img):
    size = len(img)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    xor_stride = ((size * 4 + 31) // 32) * 4
    and_stride = ((size + 31) // 32) * 4
    xor_rows, and_rows = [], []
    for row in reversed(img):  # bottom-up
        nibbles = [0 if p is CLEAR else p for p in row]
        packed = bytearray()
        for i in range(0, size, 2):
            packed.append((nibbles[i] << 4) | nibbles[i + 1])
        xor_rows.append(bytes(packed).ljust(xor_stride, b"\0"))
        bits = bytearray(and_stride)
        for x, p in enumerate(row):
            if p is CLEAR:
                bits[x // 8] |= 0x80 >> (x % 8)
        and_rows.append(bytes(bits))
    return header + palette + b"".join(xor_rows) + b"".join(and_rows)


def scale_up(img, factor):
    """Each pixel becomes a factor x factor block: the hard pixels of a
    16-colour icon are its look, and at 256 pixels a one-pixel trace drawn
    afresh would be lost."""
    return [[p for p in row for _ in range(factor)] for row in img for _ in range(factor)]


# The theme's sizes and how each is drawn: 16, 32 and 48 by the drawing itself
# at that size, 256 from the 32-pixel picture.
THEME_IMAGES = {
    16: lambda: draw(16),
    32: lambda: draw(32),
    48: lambda: draw(48),
    256: lambda: scale_up(draw(32), 8),
}


def png(img):
    """A truecolour PNG with alpha, without a time stamp, so that the same
    picture always gives the same bytes."""
    size = len(img)
    raw = bytearray()
    for row in img:
        raw.append(0)  # no filter
        for p in row:
            raw += bytes((0, 0, 0, 0)) if p is CLEAR else bytes(PALETTE[p]) + b"\xff"

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def write_theme_icons(root):
    for size, render in THEME_IMAGES.items():
        folder = os.path.join(root, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "quendrel.png"), "wb") as f:
            f.write(png(render()))


def main(path):
    write_ico(path)
    write_theme_icons(os.path.dirname(os.path.abspath(path)))


def write_ico(path):
    images = [dib(draw(32)), dib(draw(16))]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip((32, 16), images):
        out += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "quendrel.ico")
