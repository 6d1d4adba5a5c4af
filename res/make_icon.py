#!/usr/bin/env python3
"""Draws Quendrel's application icon: a small monitor showing a white trace on a
dark-blue screen, in the 16 standard colours, at 32 x 32 and 16 x 16 pixels.
Writes quendrel.ico (4-bit images with their transparency masks).

Run it again after changing the picture; the .ico it writes is committed."""

import struct
import sys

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


def main(path):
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
