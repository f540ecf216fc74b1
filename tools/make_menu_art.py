#!/usr/bin/env python3
"""Generates the menu pictures under assets/textures: the menu backdrop, one picture per level
of the level-select grid, and the small icons (padlock, play, skulls). Each picture is drawn
from flat shapes and seeded noise, so running this again gives the same bytes. Needs only
Python's standard library.

    tools/make_menu_art.py [OUTPUT_FOLDER]     (default: assets/textures of the repository)
"""
import math
import os
import random
import struct
import sys
import zlib


def write_png(path, width, height, rgba):
    """rgba: bytearray of width * height * 4 bytes, top row first."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


class Canvas:
    """Floating-point RGBA pixels (0..1) with painter's-order shape drawing."""

    def __init__(self, width, height, color=(0, 0, 0, 0)):
        self.w, self.h = width, height
        self.px = [list(color) for _ in range(width * height)]

    def blend(self, x, y, color, alpha=1.0):
        if 0 <= x < self.w and 0 <= y < self.h:
            a = (color[3] if len(color) > 3 else 1.0) * alpha
            p = self.px[y * self.w + x]
            for i in range(3):
                p[i] = p[i] * (1 - a) + color[i] * a
            p[3] = p[3] + (1 - p[3]) * a

    def vgradient(self, top, bottom, y0=0, y1=None):
        y1 = self.h if y1 is None else y1
        for y in range(max(0, y0), min(self.h, y1)):
            c = mix(top, bottom, (y - y0) / max(1, y1 - y0 - 1))
            for x in range(self.w):
                self.blend(x, y, c)

    def rect(self, x0, y0, x1, y1, color):
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                self.blend(x, y, color)

    def poly(self, points, color):
        ys = [p[1] for p in points]
        for y in range(max(0, int(min(ys))), min(self.h, int(math.ceil(max(ys))) + 1)):
            cy = y + 0.5
            xs = []
            n = len(points)
            for i in range(n):
                (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
                if (ay <= cy < by) or (by <= cy < ay):
                    xs.append(ax + (cy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                for x in range(max(0, int(round(xs[i]))), min(self.w, int(round(xs[i + 1])))):
                    self.blend(x, y, color)

    def circle(self, cx, cy, r, color, ring=None):
        for y in range(max(0, int(cy - r - 1)), min(self.h, int(cy + r + 2))):
            for x in range(max(0, int(cx - r - 1)), min(self.w, int(cx + r + 2))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                cover = max(0.0, min(1.0, r - d + 0.5))
                if ring is not None:
                    cover = min(cover, max(0.0, min(1.0, d - (r - ring) + 0.5)))
                if cover > 0:
                    self.blend(x, y, color, cover)

    def line(self, x0, y0, x1, y1, width, color):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], color)

    def noise(self, amount, seed):
        rng = random.Random(seed)
        for p in self.px:
            n = (rng.random() - 0.5) * amount
            for i in range(3):
                p[i] = min(1.0, max(0.0, p[i] + n))

    def vignette(self, strength):
        for y in range(self.h):
            for x in range(self.w):
                u, v = (x + 0.5) / self.w - 0.5, (y + 0.5) / self.h - 0.5
                k = 1 - strength * (u * u + v * v) * 2
                p = self.px[y * self.w + x]
                for i in range(3):
                    p[i] *= max(0.0, k)

    def save(self, path):
        out = bytearray()
        for p in self.px:
            out += bytes(int(max(0.0, min(1.0, c)) * 255 + 0.5) for c in p)
        write_png(path, self.w, self.h, out)


def rgb(hex_text, a=1.0):
    v = int(hex_text, 16)
    return ((v >> 16 & 255) / 255, (v >> 8 & 255) / 255, (v & 255) / 255, a)


# ---- Scenery pieces ---------------------------------------------------------------------------

def crane(c, x, base, height, arm, color):
    c.rect(x - 3, base - height, x + 3, base, color)
    c.line(x - 14, base, x, base - height * 0.6, 2, color)
    c.line(x + 14, base, x, base - height * 0.6, 2, color)
    c.rect(x - arm * 0.3, base - height - 4, x + arm, base - height + 2, color)
    c.line(x, base - height - 16, x + arm, base - height - 2, 1.5, color)
    c.line(x + arm * 0.7, base - height + 2, x + arm * 0.7, base - height * 0.55, 1, color)


def containers(c, x, base, rng, count, palette, w=22, h=11):
    for i in range(count):
        col = palette[rng.randrange(len(palette))]
        stack = rng.randrange(1, 4)
        for s in range(stack):
            c.rect(x + i * (w + 2), base - (s + 1) * h, x + i * (w + 2) + w, base - s * h - 1, col)


def rain(c, rng, count, color, length=10):
    for _ in range(count):
        x, y = rng.uniform(0, c.w), rng.uniform(0, c.h)
        c.line(x, y, x - length * 0.3, y + length, 0.8, color)


def harbor(w, h, seed):
    rng = random.Random(seed)
    c = Canvas(w, h)
    c.vgradient(rgb("2b3550"), rgb("e08a4a"), 0, int(h * 0.62))
    c.circle(w * 0.72, h * 0.5, h * 0.09, rgb("ffd89a", 0.9))
    c.vgradient(rgb("2e4660"), rgb("15202e"), int(h * 0.62), h)
    for i in range(14):
        y = h * 0.64 + i * 3.2
        c.rect(rng.uniform(0, w), y, rng.uniform(0, w), y + 1, rgb("f0a060", 0.25))
    dark = rgb("141820")
    crane(c, w * 0.18, h * 0.64, h * 0.40, w * 0.20, dark)
    crane(c, w * 0.52, h * 0.64, h * 0.34, w * 0.16, dark)
    c.rect(0, h * 0.64, w, h * 0.70, rgb("20252c"))
    containers(c, w * 0.30, h * 0.64, rng, 6, [rgb("8c3226"), rgb("2a4f7a"), rgb("3c6e45"), rgb("9a7a2c")])
    c.noise(0.05, seed)
    c.vignette(0.6)
    return c


def warehouse(w, h, seed):
    rng = random.Random(seed)
    c = Canvas(w, h)
    c.vgradient(rgb("3a3f46"), rgb("1d2025"))
    for i in range(5):
        x = w * (0.08 + i * 0.19)
        c.rect(x, h * 0.10, x + w * 0.12, h * 0.30, rgb("b8d0e0", 0.55))
        c.poly([(x, h * 0.30), (x + w * 0.12, h * 0.30), (x + w * 0.20, h * 0.95), (x - w * 0.04, h * 0.95)], rgb("c8dcea", 0.08))
    for row in range(2):
        y = h * (0.55 + row * 0.2)
        c.rect(w * 0.05, y, w * 0.95, y + 3, rgb("6a5230"))
        for i in range(10):
            x = w * 0.06 + i * w * 0.09
            if rng.random() < 0.8:
                bh = rng.uniform(h * 0.06, h * 0.15)
                c.rect(x, y - bh, x + w * 0.07, y, rgb("a0784a"))
                c.rect(x, y - bh, x + w * 0.07, y - bh + 2, rgb("c09a64"))
    c.rect(0, h * 0.92, w, h, rgb("2a2c30"))
    c.noise(0.06, seed)
    c.vignette(0.7)
    return c


def checkpoint(w, h, seed):
    c = Canvas(w, h)
    c.vgradient(rgb("9fb3c6"), rgb("d9d2c2"), 0, int(h * 0.55))
    c.rect(0, h * 0.55, w, h, rgb("6f6a5e"))
    c.poly([(w * 0.42, h * 0.55), (w * 0.58, h * 0.55), (w * 0.95, h), (w * 0.05, h)], rgb("3a3b3e"))
    c.poly([(w * 0.495, h * 0.58), (w * 0.505, h * 0.58), (w * 0.52, h * 0.98), (w * 0.48, h * 0.98)], rgb("e6e0c8"))
    c.rect(w * 0.64, h * 0.36, w * 0.84, h * 0.70, rgb("5a6b52"))
    c.rect(w * 0.66, h * 0.40, w * 0.82, h * 0.50, rgb("b8d4e8", 0.8))
    c.rect(w * 0.62, h * 0.33, w * 0.86, h * 0.37, rgb("3e4a38"))
    for i in range(8):
        x0 = w * 0.12 + i * w * 0.06
        c.rect(x0, h * 0.60, x0 + w * 0.06, h * 0.64, rgb("d62e26") if i % 2 == 0 else rgb("f2f2f2"))
    c.rect(w * 0.10, h * 0.58, w * 0.13, h * 0.78, rgb("2a2a2a"))
    for i in range(4):
        c.rect(w * (0.02 + i * 0.05), h * 0.78, w * (0.05 + i * 0.05), h * 0.86, rgb("8c7a52"))
    c.noise(0.05, seed)
    c.vignette(0.5)
    return c


def pumpstation(w, h, seed):
    c = Canvas(w, h)
    c.vgradient(rgb("4c5f5a"), rgb("a8b39a"), 0, int(h * 0.6))
    c.rect(0, h * 0.6, w, h, rgb("4a4a3c"))
    c.rect(w * 0.30, h * 0.28, w * 0.70, h * 0.62, rgb("7a5c48"))
    c.poly([(w * 0.27, h * 0.30), (w * 0.50, h * 0.14), (w * 0.73, h * 0.30)], rgb("4a3a30"))
    c.rect(w * 0.58, h * 0.06, w * 0.63, h * 0.22, rgb("3a3430"))
    c.rect(w * 0.44, h * 0.44, w * 0.56, h * 0.62, rgb("2a2420"))
    for y in (0.70, 0.80):
        c.rect(0, h * y, w, h * y + 7, rgb("7d8a90"))
        c.rect(0, h * y + 5, w, h * y + 7, rgb("4a5458"))
        for x in range(0, w, 34):
            c.rect(x, h * y - 2, x + 5, h * y + 9, rgb("5d686e"))
    c.rect(w * 0.08, h * 0.40, w * 0.16, h * 0.70, rgb("6c7a80"))
    c.circle(w * 0.12, h * 0.40, w * 0.04, rgb("6c7a80"))
    c.noise(0.06, seed)
    c.vignette(0.6)
    return c


def rooftops(w, h, seed):
    rng = random.Random(seed)
    c = Canvas(w, h)
    c.vgradient(rgb("0d1426"), rgb("3a3050"), 0, h)
    for layer, (shade, top) in enumerate([(rgb("1a1e2e"), 0.30), (rgb("10131e"), 0.45)]):
        x = 0
        while x < w:
            bw = rng.uniform(w * 0.06, w * 0.14)
            by = h * rng.uniform(top, top + 0.2)
            c.rect(x, by, x + bw, h, shade)
            for wy in range(int(by) + 4, h - 4, 7):
                for wx in range(int(x) + 3, int(x + bw) - 3, 6):
                    if rng.random() < 0.25:
                        c.rect(wx, wy, wx + 3, wy + 4, rgb("f2c46a", 0.85 - layer * 0.2))
            x += bw + 2
    c.rect(0, h * 0.82, w, h, rgb("07080c"))
    c.rect(w * 0.1, h * 0.74, w * 0.14, h * 0.82, rgb("07080c"))
    c.circle(w * 0.82, h * 0.16, h * 0.06, rgb("e8ecf4", 0.9))
    c.noise(0.04, seed)
    return c


def tunnels(w, h, seed):
    c = Canvas(w, h)
    c.vgradient(rgb("1a1c1e"), rgb("0a0a0b"))
    for i in range(6, 0, -1):
        k = i / 6
        cw, ch = w * 0.9 * k, h * 0.9 * k
        cx, base = w / 2, h * 0.5 + ch * 0.45
        shade = mix(rgb("050506"), rgb("3a3c3e"), k)
        c.circle(cx, base - ch * 0.45, cw * 0.5, shade)
        c.rect(cx - cw * 0.5, base - ch * 0.45, cx + cw * 0.5, base, shade)
        c.circle(cx - cw * 0.42, base - ch * 0.78, 2 + 3 * k, rgb("ffdc8c", 0.9))
        c.circle(cx + cw * 0.42, base - ch * 0.78, 2 + 3 * k, rgb("ffdc8c", 0.9))
    c.poly([(w * 0.46, h * 0.55), (w * 0.54, h * 0.55), (w * 0.8, h), (w * 0.2, h)], rgb("2a2b2c"))
    c.line(w * 0.38, h, w * 0.49, h * 0.56, 2, rgb("8a8a88"))
    c.line(w * 0.62, h, w * 0.51, h * 0.56, 2, rgb("8a8a88"))
    c.noise(0.05, seed)
    c.vignette(0.8)
    return c


def outskirts(w, h, seed):
    rng = random.Random(seed)
    c = Canvas(w, h)
    c.vgradient(rgb("7f8d99"), rgb("c8ccc4"), 0, int(h * 0.58))
    c.rect(0, h * 0.58, w, h, rgb("6e7a48"))
    for i in range(7):
        y = h * (0.6 + i * 0.06)
        c.rect(0, y, w, y + 2, rgb("5a6638", 0.6))
    for _ in range(9):
        x, y = rng.uniform(0, w), h * rng.uniform(0.45, 0.58)
        c.rect(x - 1.5, y, x + 1.5, y + h * 0.12, rgb("3a3020"))
        c.circle(x, y, rng.uniform(h * 0.06, h * 0.1), rgb("3d5230"))
    for x in range(0, w, 18):
        c.rect(x, h * 0.74, x + 2, h * 0.86, rgb("5a4a34"))
    c.rect(0, h * 0.77, w, h * 0.78, rgb("5a4a34"))
    c.rect(w * 0.62, h * 0.40, w * 0.82, h * 0.60, rgb("8a8478"))
    c.poly([(w * 0.60, h * 0.42), (w * 0.72, h * 0.30), (w * 0.84, h * 0.42)], rgb("6a4034"))
    c.noise(0.06, seed)
    c.vignette(0.5)
    return c


def bunker(w, h, seed):
    c = Canvas(w, h)
    c.vgradient(rgb("59605a"), rgb("9aa096"), 0, int(h * 0.6))
    c.rect(0, h * 0.6, w, h, rgb("4e5340"))
    c.poly([(w * 0.15, h * 0.72), (w * 0.25, h * 0.38), (w * 0.75, h * 0.38), (w * 0.85, h * 0.72)], rgb("8a8c84"))
    c.rect(w * 0.25, h * 0.36, w * 0.75, h * 0.40, rgb("a4a69e"))
    c.rect(w * 0.35, h * 0.50, w * 0.65, h * 0.56, rgb("101210"))
    c.rect(w * 0.44, h * 0.58, w * 0.56, h * 0.72, rgb("2c2e2a"))
    for i in range(12):
        x = w * (0.02 + i * 0.085)
        c.circle(x, h * 0.78, h * 0.05, rgb("c8b890"))
    c.noise(0.07, seed)
    c.vignette(0.6)
    return c


def target_range(w, h, seed):
    c = Canvas(w, h)
    c.vgradient(rgb("5a6e84"), rgb("c4ccd2"), 0, int(h * 0.58))
    c.rect(0, h * 0.58, w, h, rgb("8a7a60"))
    for i, x in enumerate((0.22, 0.5, 0.78)):
        cx, cy, r = w * x, h * (0.42 + 0.04 * (i % 2)), h * (0.20 if i == 1 else 0.15)
        c.rect(cx - 2, cy, cx + 2, h * 0.72, rgb("3a3028"))
        for k, col in enumerate((rgb("f2f2f2"), rgb("d63a2a"), rgb("f2f2f2"), rgb("d63a2a"))):
            c.circle(cx, cy, r * (1 - k * 0.24), col)
    c.noise(0.05, seed)
    c.vignette(0.5)
    return c


def survival(w, h, seed):
    rng = random.Random(seed)
    c = Canvas(w, h)
    c.vgradient(rgb("3a0e0c"), rgb("c2502a"), 0, int(h * 0.65))
    c.rect(0, h * 0.65, w, h, rgb("1a0e0a"))
    for _ in range(18):
        x = rng.uniform(0, w)
        s = rng.uniform(0.6, 1.0)
        c.circle(x, h * 0.62, h * 0.03 * s, rgb("120806"))
        c.rect(x - h * 0.02 * s, h * 0.62, x + h * 0.02 * s, h * (0.62 + 0.1 * s), rgb("120806"))
    c.circle(w / 2, h * 0.42, h * 0.22, rgb("ffffff", 0.85), ring=3)
    c.rect(w / 2 - 1.5, h * 0.12, w / 2 + 1.5, h * 0.72, rgb("ffffff", 0.85))
    c.rect(w / 2 - h * 0.3, h * 0.42 - 1.5, w / 2 + h * 0.3, h * 0.42 + 1.5, rgb("ffffff", 0.85))
    c.noise(0.06, seed)
    c.vignette(0.6)
    return c


def card_soon(w, h, seed):
    c = Canvas(w, h)
    c.vgradient(rgb("20242c"), rgb("14171c"))
    for i in range(-h, w, 24):
        c.line(i, h, i + h, 0, 9, rgb("2a2f38"))
    c.circle(w / 2, h * 0.44, h * 0.22, rgb("f0a030", 0.9), ring=5)
    c.rect(w / 2 - 3, h * 0.30, w / 2 + 3, h * 0.46, rgb("f0a030", 0.9))
    c.rect(w / 2 - 3, h * 0.44 - 3, w / 2 + h * 0.12, h * 0.44 + 3, rgb("f0a030", 0.9))
    return c


def padlock(c, cx, cy, size, color):
    body_w, body_h = size, size * 0.78
    c.circle(cx, cy - body_h * 0.35, size * 0.36, color, ring=size * 0.11)
    c.rect(cx - size * 0.36, cy - body_h * 0.35, cx - size * 0.25, cy, color)
    c.rect(cx + size * 0.25, cy - body_h * 0.35, cx + size * 0.36, cy, color)
    c.rect(cx - body_w / 2, cy - body_h * 0.1, cx + body_w / 2, cy + body_h * 0.75, color)
    c.circle(cx, cy + body_h * 0.25, size * 0.09, rgb("1a1d22"))
    c.rect(cx - size * 0.035, cy + body_h * 0.25, cx + size * 0.035, cy + body_h * 0.5, rgb("1a1d22"))


def icon_locked(w, h):
    c = Canvas(w, h, rgb("0c0e12", 0.72))
    padlock(c, w / 2, h * 0.36, h * 0.34, rgb("e8eaee"))
    return c


def icon_padlock(size):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size * 0.48, rgb("2a2f38"))
    padlock(c, size / 2, size * 0.42, size * 0.36, rgb("e8eaee"))
    return c


def icon_play(size):
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size * 0.48, rgb("f0a030"))
    s = size * 0.2
    c.poly([(size / 2 - s * 0.8, size / 2 - s), (size / 2 + s * 1.1, size / 2), (size / 2 - s * 0.8, size / 2 + s)], rgb("1a1208"))
    return c


def skull(c, cx, cy, s, color):
    c.circle(cx, cy - s * 0.1, s * 0.5, color)
    c.rect(cx - s * 0.3, cy + s * 0.1, cx + s * 0.3, cy + s * 0.55, color)
    hole = (0, 0, 0, 1)
    for dx in (-0.2, 0.2):
        c.circle(cx + dx * s, cy - s * 0.05, s * 0.14, (0, 0, 0, 0.0))
    # Eyes are cut out by clearing alpha.
    for dx in (-0.2, 0.2):
        ex, ey, r = cx + dx * s, cy - s * 0.05, s * 0.14
        for y in range(int(ey - r - 1), int(ey + r + 2)):
            for x in range(int(ex - r - 1), int(ex + r + 2)):
                if 0 <= x < c.w and 0 <= y < c.h and math.hypot(x + 0.5 - ex, y + 0.5 - ey) < r:
                    c.px[y * c.w + x] = [0, 0, 0, 0]
    del hole


def icon_skulls(w, h):
    c = Canvas(w, h)
    for i in range(5):
        skull(c, w * (i + 0.5) / 5, h * 0.48, h * 0.8, rgb("ffffff"))
    return c


def backdrop(w, h, seed):
    rng = random.Random(seed)
    c = Canvas(w, h)
    c.vgradient(rgb("0e1420"), rgb("4a5666"), 0, int(h * 0.66))
    for _ in range(60):
        x, y = rng.uniform(-50, w), rng.uniform(0, h * 0.45)
        r = rng.uniform(30, 90)
        c.circle(x, y, r, rgb("1c2432", 0.18))
    c.circle(w * 0.80, h * 0.34, h * 0.06, rgb("d8e0ea", 0.5))
    c.vgradient(rgb("1e2834"), rgb("0a0e14"), int(h * 0.66), h)
    for i in range(40):
        y = h * 0.67 + i * 4
        c.rect(rng.uniform(0, w), y, rng.uniform(0, w), y + 1, rgb("6a7a8c", 0.18))
    dark = rgb("080a0e")
    crane(c, w * 0.10, h * 0.67, h * 0.38, w * 0.12, dark)
    crane(c, w * 0.30, h * 0.67, h * 0.30, w * 0.10, dark)
    c.rect(0, h * 0.66, w * 0.62, h * 0.71, dark)
    containers(c, w * 0.36, h * 0.66, rng, 10, [rgb("2a1410"), rgb("10182a"), rgb("142418")], w=28, h=14)
    c.poly([(w * 0.66, h * 0.70), (w * 0.96, h * 0.70), (w * 0.93, h * 0.76), (w * 0.69, h * 0.76)], dark)
    c.rect(w * 0.74, h * 0.62, w * 0.86, h * 0.70, dark)
    c.rect(w * 0.80, h * 0.55, w * 0.82, h * 0.62, dark)
    c.rect(w * 0.97, h * 0.40, w * 0.985, h * 0.68, dark)
    c.poly([(w * 0.985, h * 0.42), (w * 1.2, h * 0.36), (w * 1.2, h * 0.48)], rgb("f4e0a0", 0.18))
    c.circle(w * 0.977, h * 0.41, 4, rgb("ffe8a8", 0.9))
    rain(c, rng, 700, rgb("b8c8da", 0.18), 14)
    c.noise(0.04, seed)
    c.vignette(0.9)
    return c


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "assets", "textures")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "level_harbor": harbor, "level_warehouse": warehouse, "level_checkpoint": checkpoint,
        "level_pumpstation": pumpstation, "level_rooftops": rooftops, "level_tunnels": tunnels,
        "level_outskirts": outskirts, "level_bunker": bunker, "level_range": target_range,
        "level_survival": survival, "card_soon": card_soon,
    }
    for seed, (name, draw) in enumerate(sorted(pictures.items())):
        draw(256, 128, seed + 11).save(os.path.join(out, name + ".png"))
    icon_locked(256, 128).save(os.path.join(out, "icon_locked.png"))
    icon_padlock(128).save(os.path.join(out, "icon_padlock.png"))
    icon_play(128).save(os.path.join(out, "icon_play.png"))
    icon_skulls(128, 32).save(os.path.join(out, "icon_skulls.png"))
    backdrop(1024, 512, 7).save(os.path.join(out, "menu_backdrop.png"))


if __name__ == "__main__":
    main()
