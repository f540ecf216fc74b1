#!/usr/bin/env python3
"""Generates the textures under assets/textures: small tiling images drawn from seeded noise, so
that running this again gives the same bytes. Needs only Python's standard library.

    tools/make_textures.py [OUTPUT_FOLDER]     (default: assets/textures of the repository)
"""
import math
import os
import random
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b) tuples, top row first."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Noise:
    """Value noise on a lattice of random values; every octave wraps at a whole number of cells
    across the image, so the image tiles."""

    def __init__(self, seed, period):
        rng = random.Random(seed)
        self.period = period
        self.values = [[rng.random() for _ in range(period)] for _ in range(period)]

    def at(self, x, y, wrap_x=None, wrap_y=None):
        px = wrap_x or self.period
        py = wrap_y or px
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        v = self.values
        a = v[y0 % py][x0 % px]
        b = v[y0 % py][(x0 + 1) % px]
        c = v[(y0 + 1) % py][x0 % px]
        d = v[(y0 + 1) % py][(x0 + 1) % px]
        return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy

    def fractal(self, u, v, octaves=4, cells=4):
        """u, v in 0..1 across the image; octave o has cells * 2**o cells across."""
        total, amplitude, weight = 0.0, 1.0, 0.0
        for o in range(octaves):
            n = min(cells * 2 ** o, self.period)
            total += amplitude * self.at(u * n, v * n, n)
            weight += amplitude
            amplitude *= 0.5
        return total / weight


def clamp(x):
    return max(0, min(255, int(round(x))))


def shade(color, factor):
    return tuple(clamp(c * factor) for c in color)


def ground(size=64):
    noise = Noise(11, 32)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            n = noise.fractal(x / size, y / size, cells=2) * 0.6 + noise.fractal(x / size, y / size, octaves=2, cells=16) * 0.4
            grass = (86, 112, 62)
            dirt = (112, 98, 74)
            t = max(0.0, min(1.0, (n - 0.45) * 3.0))
            c = tuple(g * (1 - t) + d * t for g, d in zip(grass, dirt))
            row.append(shade(c, 0.82 + 0.36 * n))
        rows.append(row)
    return rows


def crate(size=64):
    noise = Noise(23, 16)
    wood = (150, 110, 66)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            grain = noise.at(x / size * 16, y / size * 4, 16, 4) * 0.25 + 0.85
            c = shade(wood, grain)
            border = min(x, y, size - 1 - x, size - 1 - y)
            plank_seam = (y % 16) == 0
            diagonal = abs(x - y) <= 2 or abs(x - (size - 1 - y)) <= 2
            if border < 5:
                c = shade((120, 84, 48), grain)
                if border == 0:
                    c = shade(c, 0.6)
            elif diagonal:
                c = shade((128, 90, 52), grain)
            elif plank_seam:
                c = shade(c, 0.65)
            row.append(c)
        rows.append(row)
    return rows


def concrete(size=64):
    noise = Noise(37, 32)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            n = noise.fractal(x / size, y / size)
            c = shade((150, 150, 146), 0.85 + 0.3 * n)
            # Block joints: two courses of blocks offset by half a block.
            course = y // 32
            bx = (x + (16 if course % 2 else 0)) % 32
            if y % 32 in (0, 31) or bx in (0, 31):
                c = shade(c, 0.72)
            row.append(c)
        rows.append(row)
    return rows


def metal(size=32):
    noise = Noise(41, 16)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            n = noise.at(x / size * 16, y / size * 2, 16, 2)
            c = shade((120, 128, 136), 0.9 + 0.2 * n)
            if (x % 16 in (3, 12)) and (y % 16 in (3, 12)):
                c = shade(c, 1.35)
            row.append(c)
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "textures")
    os.makedirs(out, exist_ok=True)
    for name, rows in (("Ground", ground()), ("Crate", crate()), ("Concrete", concrete()), ("Metal", metal())):
        write_png(os.path.join(out, name + ".png"), len(rows[0]), len(rows), rows)
        print("wrote", os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
