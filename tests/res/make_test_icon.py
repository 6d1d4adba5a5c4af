#!/usr/bin/env python3
"""Writes test_icon.ico: one image for every bit depth the icon reader decodes,
plus a PNG-compressed image it must skip. Pixel colours follow simple formulas
that the tests recompute, so every bit of the packing is checked.

  32 x 32, 32 bits  colour (x*8, y*8, 0x40), alpha 0 (transparent) where x < 4 and y < 4
  32 x 32,  4 bits  palette index (x + y) % 16, transparent where x == y
  16 x 16,  8 bits  palette index (x * 16 + y) % 256, transparent where x == 0
  24 x 24,  1 bit   index (x // 3 + y) % 2, transparent where y == 23
  20 x 20, 24 bits  colour (x*12, 0x80, y*12), transparent where x + y < 3
  64 x 64, PNG      (not decoded)

Run it again after changing the formulas; the .ico it writes is committed."""

import struct
import sys
import zlib


def palette(bits):
    n = 1 << bits
    # Index i has colour (i*7 & 255, i*13 & 255, i*29 & 255), as (red, green, blue).
    return [((i * 7) & 255, (i * 13) & 255, (i * 29) & 255) for i in range(n)]


def stride(width, bits):
    return ((width * bits + 31) // 32) * 4


def pack_indices(row, bits):
    out = bytearray()
    acc, n = 0, 0
    for v in row:
        acc = (acc << bits) | v
        n += bits
        if n == 8:
            out.append(acc)
            acc, n = 0, 0
    if n:
        out.append(acc << (8 - n))
    return bytes(out)


def mask_rows(size, transparent):
    rows = []
    for y in reversed(range(size)):
        bits = bytearray(stride(size, 1))
        for x in range(size):
            if transparent(x, y):
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(bits))
    return b"".join(rows)


def header(size, bits, colours):
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, colours, 0)


def paletted(size, bits, index, transparent):
    pal = palette(bits)
    data = header(size, bits, len(pal))
    data += b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in pal)
    for y in reversed(range(size)):
        data += pack_indices([index(x, y) for x in range(size)], bits).ljust(stride(size, bits), b"\0")
    return data + mask_rows(size, transparent)


def direct(size, bits, colour, alpha, transparent):
    data = header(size, bits, 0)
    for y in reversed(range(size)):
        row = bytearray()
        for x in range(size):
            r, g, b = colour(x, y)
            row += bytes((b, g, r)) + (bytes((alpha(x, y),)) if bits == 32 else b"")
        data += bytes(row).ljust(stride(size, bits), b"\0")
    return data + mask_rows(size, transparent)


def png(size):
    raw = b"".join(b"\0" + bytes((0x20, 0x40, 0x60, 0xFF)) * size for _ in range(size))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def main(path):
    images = [
        (32, 0, 32, direct(32, 32, lambda x, y: (x * 8, y * 8, 0x40),
                           lambda x, y: 0 if x < 4 and y < 4 else 255,
                           lambda x, y: x < 4 and y < 4)),
        (32, 16, 4, paletted(32, 4, lambda x, y: (x + y) % 16, lambda x, y: x == y)),
        (16, 0, 8, paletted(16, 8, lambda x, y: (x * 16 + y) % 256, lambda x, y: x == 0)),
        (24, 2, 1, paletted(24, 1, lambda x, y: (x // 3 + y) % 2, lambda x, y: y == 23)),
        (20, 0, 24, direct(20, 24, lambda x, y: (x * 12, 0x80, y * 12), lambda x, y: 0,
                           lambda x, y: x + y < 3)),
        (64, 0, 32, png(64)),
    ]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, colours, bits, data in images:
        out += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, _, _, data in images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "test_icon.ico")
