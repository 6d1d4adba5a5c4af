#!/usr/bin/env python3
"""Writes the seed corpus of chart_fuzz into fuzz/corpus/.

Each seed is a short script of chart operations encoded the way the fuzz
target reads its input through LLVM's FuzzedDataProvider: numbers are taken
from the end of the input, most significant byte first, and strings from the
front, each ended by a backslash and one other character.
"""

import math
import os
import struct

OPS = ["limits", "htitle", "vtitle", "back", "scale", "trace", "move", "push", "burst", "paint"]
SPECIAL = [0.0, -0.0, 1.0, -1.0, 10.0, -10.0, 1e300, -1e300, 1e308, -1e308,
           "max", "lowest", "min", "denorm", "-denorm", math.inf, -math.inf, "nan", "-nan",
           2147483647.0, -2147483648.0, 4.5e15]


class Seed:
    def __init__(self):
        self.front = bytearray()
        self.back = bytearray()  # in the order the target consumes them

    def integer(self, value, low, high):
        span = high - low
        count = 0
        while count < 8 and (span >> (8 * count)) > 0:
            count += 1
        self.back += (value - low).to_bytes(count, "big") if count else b""

    def raw(self, value, size):
        self.back += value.to_bytes(size, "big")

    def double(self, value):
        key = value if isinstance(value, str) else value
        for i, special in enumerate(SPECIAL):
            if special == key and (isinstance(key, str) or
                                   math.copysign(1, special) == math.copysign(1, key)):
                self.integer(i, 0, 2 * len(SPECIAL))
                return
        self.integer(len(SPECIAL) + 1, 0, 2 * len(SPECIAL))
        self.raw(struct.unpack("<Q", struct.pack("<d", value))[0], 8)

    def text(self, data):
        self.front += data.replace(b"\\", b"\\\\") + b"\\."

    def op(self, name):
        self.integer(OPS.index(name), 0, len(OPS) - 1)

    def size(self, width, height):
        large = width > 400 or height > 200
        self.integer(0 if large else 1, 0, 3)
        self.integer(width, 0, 2000 if large else 400)
        self.integer(height, 0, 1200 if large else 200)

    def bytes(self):
        return bytes(self.front) + bytes(reversed(self.back))


def demo():
    s = Seed()
    s.size(345, 106)
    s.op("limits"); s.double(-10.0); s.double(10.0); s.integer(1, -100000, 100000)
    s.op("vtitle"); s.text(b"Volts")
    s.op("back"); s.raw(0x400000, 4)
    s.op("scale"); s.raw(0xFFC0C0, 4)
    s.op("trace"); s.raw(0xFFFFFF, 4)
    for value in (1.0, -1.0, 10.0, -10.0, 2.5, -3.75):
        s.op("burst"); s.integer(12, 1, 64); s.double(value)
        s.op("paint")
    return s


def far_out():
    s = Seed()
    s.size(345, 106)
    for value in (1e300, -1e300, "nan", math.inf, -math.inf, "denorm", 1e308, "lowest", 0.0):
        s.op("push"); s.double(value)
    s.op("paint")
    return s


def resizes():
    s = Seed()
    s.size(345, 106)
    for width, height in ((0, 0), (2000, 1200), (30, 20), (5, 500), (800, 34)):
        s.op("move"); s.integer(3, 0, 100); s.integer(4, 0, 100); s.size(width, height)
        s.integer(1, 0, 1)
        s.op("burst"); s.integer(5, 1, 64); s.double(1.0)
        s.op("paint")
    return s


def odd_limits():
    s = Seed()
    s.size(400, 200)
    for lower, upper, decimals in ((5.0, 5.0, 0), ("nan", math.inf, -5), (10.0, -10.0, 64),
                                   ("denorm", "min", 100000), (-1e308, 1e308, -100000)):
        s.op("limits"); s.double(lower); s.double(upper); s.integer(decimals, -100000, 100000)
        s.op("burst"); s.integer(3, 1, 64); s.double(4.5e15)
        s.op("push"); s.double(-10.0)
        s.op("paint")
    return s


def odd_titles():
    s = Seed()
    s.size(500, 150)
    for title in (b"", b"\xff\xfe\x80 bytes", b"nul\x00inside", "Grüße ↑".encode(), b"W" * 60):
        s.op("htitle"); s.text(title)
        s.op("vtitle"); s.text(title)
        s.op("paint")
    return s


def empty_chart():
    s = Seed()
    s.size(0, 0)
    s.op("burst"); s.integer(20, 1, 64); s.double(1.0)
    s.op("move"); s.integer(0, 0, 100); s.integer(0, 0, 100); s.size(600, 300); s.integer(0, 0, 1)
    s.op("push"); s.double(5.0)
    s.op("paint")
    return s


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(out, exist_ok=True)
    for make in (demo, far_out, resizes, odd_limits, odd_titles, empty_chart):
        with open(os.path.join(out, make.__name__), "wb") as f:
            f.write(make().bytes())


if __name__ == "__main__":
    main()
