#!/usr/bin/env python3
"""Generates the textures under assets/textures: small tiling images drawn from seeded noise, and
the soft screen-effect masks of the fight's feedback, so that running this again gives the same
bytes. Needs only Python's standard library.

    tools/make_textures.py [OUTPUT_FOLDER]     (default: assets/textures of the repository)
"""
import math
import os
import random
import struct
import sys
import zlib


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b) or (r, g, b, a) tuples, top row first."""
    channels = len(pixels[0][0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for pixel in row:
            raw += bytes(pixel)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if channels == 4 else 2, 0, 0, 0))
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


def image(size, pixel):
    """Rows of pixel(x, y) for a size-by-size image, top row first."""
    return [[pixel(x, y) for x in range(size)] for y in range(size)]


def ground(size=64):
    noise = Noise(11, 32)
    grass = (86, 112, 62)
    dirt = (112, 98, 74)

    def pixel(x, y):
        n = noise.fractal(x / size, y / size, cells=2) * 0.6 + noise.fractal(x / size, y / size, octaves=2, cells=16) * 0.4
        t = max(0.0, min(1.0, (n - 0.45) * 3.0))
        c = tuple(g * (1 - t) + d * t for g, d in zip(grass, dirt))
        return shade(c, 0.82 + 0.36 * n)

    return image(size, pixel)


def crate(size=64):
    noise = Noise(23, 16)
    wood = (150, 110, 66)

    def pixel(x, y):
        grain = noise.at(x / size * 16, y / size * 4, 16, 4) * 0.25 + 0.85
        border = min(x, y, size - 1 - x, size - 1 - y)
        if border < 5:
            c = shade((120, 84, 48), grain)
            return shade(c, 0.6) if border == 0 else c
        if abs(x - y) <= 2 or abs(x - (size - 1 - y)) <= 2:  # the diagonal brace
            return shade((128, 90, 52), grain)
        c = shade(wood, grain)
        return shade(c, 0.65) if y % 16 == 0 else c  # plank seams

    return image(size, pixel)


def concrete(size=64):
    noise = Noise(37, 32)

    def pixel(x, y):
        c = shade((150, 150, 146), 0.85 + 0.3 * noise.fractal(x / size, y / size))
        # Block joints: two courses of blocks offset by half a block.
        course = y // 32
        bx = (x + (16 if course % 2 else 0)) % 32
        return shade(c, 0.72) if y % 32 in (0, 31) or bx in (0, 31) else c

    return image(size, pixel)


def metal(size=32):
    noise = Noise(41, 16)

    def pixel(x, y):
        c = shade((120, 128, 136), 0.9 + 0.2 * noise.at(x / size * 16, y / size * 2, 16, 2))
        return shade(c, 1.35) if x % 16 in (3, 12) and y % 16 in (3, 12) else c  # rivets

    return image(size, pixel)


def asphalt(size=64):
    noise = Noise(53, 32)

    def pixel(x, y):
        n = noise.fractal(x / size, y / size, octaves=3, cells=8)
        grit = noise.at(x * 0.97, y * 1.03, 32) * 0.18
        return shade((74, 76, 80), 0.8 + 0.3 * n + grit)

    return image(size, pixel)


def water(size=64):
    noise = Noise(61, 32)

    def pixel(x, y):
        # Long low swells across the image, broken up by finer ripples.
        swell = 0.5 + 0.5 * math.sin(2 * math.pi * (y / size * 3 + noise.fractal(x / size, y / size, cells=2) * 0.8))
        ripple = noise.fractal(x / size, y / size, octaves=3, cells=8)
        c = tuple(a * (1 - swell) + b * swell for a, b in zip((30, 58, 72), (52, 88, 102)))
        return shade(c, 0.85 + 0.3 * ripple)

    return image(size, pixel)


def corrugated(size=64):
    """Ribbed sheet metal, ribs running up the image: container sides and shed walls."""
    noise = Noise(67, 16)

    def pixel(x, y):
        rib = 0.5 + 0.5 * math.cos(2 * math.pi * x / 8)
        dirt = noise.fractal(x / size, y / size, octaves=3, cells=2)
        return shade((200, 200, 200), 0.62 + 0.3 * rib + 0.2 * dirt)

    return image(size, pixel)


def brick(size=64):
    noise = Noise(71, 32)

    def pixel(x, y):
        course = y // 8
        offset = 8 if course % 2 else 0
        n = noise.fractal(x / size, y / size, octaves=3, cells=4)
        if y % 8 == 7 or (x + offset) % 16 == 15:
            return shade((168, 160, 146), 0.8 + 0.2 * n)  # mortar
        tone = noise.at(((x + offset) // 16) % 4 + 0.5, course % 8 + 0.5, 4, 8)
        return shade((150, 72, 52), 0.78 + 0.35 * tone + 0.1 * n)

    return image(size, pixel)


def planks(size=64):
    noise = Noise(79, 32)

    def pixel(x, y):
        board = y // 16
        grain = noise.at(x / size * 32, (y % 16) / 16 * 2 + board * 3, 32, 16)
        c = shade((128, 96, 64), 0.75 + 0.35 * grain)
        return shade(c, 0.55) if y % 16 == 15 or (x + board * 24) % 64 == 0 else c

    return image(size, pixel)


def bullet_hole(size=64):
    """A bullet's mark, with transparency round it: a black hole, a ring of chipped dark grey and
    a fading scorch whose edge is ragged; drawn on walls, floors and crates."""
    noise = Noise(91, 8)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            dx, dy = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
            r = math.hypot(dx, dy) * 2  # 0 at the centre, 1 at the edge's middle
            angle = math.atan2(dy, dx)
            rough = noise.at((angle / (2 * math.pi) + 0.5) * 8, r * 3, 8, 8) - 0.5
            core = r + rough * 0.06
            scorch = r + rough * 0.3
            if core < 0.3:
                value, alpha = 6, 255
            elif core < 0.45:
                value, alpha = 24 + int(40 * (core - 0.3) / 0.15), 245
            else:
                value = 45
                alpha = int(230 * min(1.0, max(0.0, 1 - (scorch - 0.45) / 0.5)) ** 1.4)
            row.append((value, value, value, alpha))
        rows.append(row)
    return rows


def smoothstep(lo, hi, x):
    t = min(1.0, max(0.0, (x - lo) / (hi - lo)))
    return t * t * (3 - 2 * t)


def vignette(width=256, height=144):
    """White, clear in the middle and thickening toward the edges and most in the corners: the
    low-health frame, tinted when drawn."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            u, v = (x + 0.5) / width * 2 - 1, (y + 0.5) / height * 2 - 1
            alpha = smoothstep(0.6, 1.4, math.hypot(u, v))
            row.append((255, 255, 255, int(255 * alpha)))
        rows.append(row)
    return rows


def edge_glow(side, length=128, depth=64):
    """White, strongest along one edge (left, right, top or bottom) and fading inward and toward
    both ends: the flash on the side damage came from, tinted when drawn."""
    across = side in ("left", "right")
    width, height = (depth, length) if across else (length, depth)
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            u, v = (x + 0.5) / width, (y + 0.5) / height
            inward = {"left": u, "right": 1 - u, "top": v, "bottom": 1 - v}[side]
            along = v if across else u
            alpha = (1 - inward) ** 2 * math.sin(math.pi * along) ** 0.8
            row.append((255, 255, 255, int(255 * alpha)))
        rows.append(row)
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "textures")
    os.makedirs(out, exist_ok=True)
    textures = (("Ground", ground()), ("Crate", crate()), ("Concrete", concrete()), ("Metal", metal()),
                ("Asphalt", asphalt()), ("Water", water()), ("Corrugated", corrugated()), ("Brick", brick()),
                ("Planks", planks()), ("BulletHole", bullet_hole()), ("fx_vignette", vignette()),
                ("fx_edge_left", edge_glow("left")), ("fx_edge_right", edge_glow("right")),
                ("fx_edge_top", edge_glow("top")), ("fx_edge_bottom", edge_glow("bottom")))
    for name, rows in textures:
        write_png(os.path.join(out, name + ".png"), len(rows[0]), len(rows), rows)
        print("wrote", os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
