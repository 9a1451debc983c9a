#!/usr/bin/env python3
"""Makes the six colour themes of the game: a tileable floor texture per theme
(assets/pictures/themes/themeN.png) and the matching border colours (assets/pictures/themes/colors.json).

Standard library only: every pixel is computed here and tools/pnglib.py packs the PNG."""

import json
import math
import os
import random

from pnglib import RGB, write_png

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), ".."))
OUT = os.path.join(ROOT, "assets", "pictures", "themes")
SIZE = 256


def mix(a, b, t):
    t = min(1.0, max(0.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def smooth(edge, width, x):
    """0 below edge - width, 1 above edge + width, smooth between (soft, anti-aliased edges)."""
    t = (x - edge + width) / (2 * width)
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def render(shade):
    """shade(u, v) -> (r, g, b) in 0..1 for u, v in [0, 1); returns PNG rows."""
    rows = []
    for y in range(SIZE):
        row = bytearray()
        v = (y + 0.5) / SIZE
        for x in range(SIZE):
            r, g, b = shade((x + 0.5) / SIZE, v)
            row += bytes((int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5)))
        rows.append(row)
    return rows


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) / 255 for i in (1, 3, 5))


# --- the six patterns (all periodic over the tile, so the floor repeats without seams) ---

def checker(light, dark):
    cells = 4

    def shade(u, v):
        cu, cv = u * cells, v * cells
        # Distance to the nearest cell edge softens the squares' borders.
        fu, fv = cu - math.floor(cu), cv - math.floor(cv)
        edge = min(fu, 1 - fu, fv, 1 - fv)
        parity = (int(math.floor(cu)) + int(math.floor(cv))) % 2
        base = light if parity == 0 else dark
        return mix(mix(light, dark, 0.5), base, smooth(0.0, 0.01, edge - 0.005))

    return shade


def stripes(light, dark):
    bands = 6

    def shade(u, v):
        s = math.sin(2 * math.pi * bands * (u + v) / 2)  # diagonal, periodic: bands/2 turns per axis
        return mix(dark, light, smooth(0.0, 0.12, s))

    return shade


def dots(light, dark):
    cells = 8

    def shade(u, v):
        cu, cv = u * cells, v * cells
        du, dv = cu - math.floor(cu) - 0.5, cv - math.floor(cv) - 0.5
        # A second, offset grid of smaller dots between the big ones.
        eu, ev = (cu + 0.5) - math.floor(cu + 0.5) - 0.5, (cv + 0.5) - math.floor(cv + 0.5) - 0.5
        big = 1 - smooth(0.28, 0.03, math.hypot(du, dv))
        small = 1 - smooth(0.12, 0.03, math.hypot(eu, ev))
        return mix(light, dark, max(big, small * 0.6))

    return shade


def waves(light, dark):
    def shade(u, v):
        y = v * 8 + 0.35 * math.sin(2 * math.pi * u * 2)
        s = math.sin(2 * math.pi * y)
        return mix(dark, light, 0.5 + 0.5 * s)

    return shade


def hexes(light, dark):
    # A hexagon grid that repeats exactly over the square tile: 4 columns by 4 rows of cells,
    # stretched slightly so the lattice fits.
    cols, rows = 4, 4

    def shade(u, v):
        x, y = u * cols * math.sqrt(3), v * rows * 3 / 2 * 1.0
        # Nearest of the lattice points (centres of the cells), including wrapped ones.
        best, second = 9.0, 9.0
        for j in range(-1, rows + 2):
            cy = j * 1.5
            off = (math.sqrt(3) / 2) if j % 2 else 0.0
            for i in range(-1, cols + 2):
                cx = i * math.sqrt(3) + off
                d = math.hypot(x - cx, y - cy)
                if d < best:
                    best, second = d, best
                elif d < second:
                    second = d
        # Near the border between two cells the two distances are equal: draw a soft grout line.
        edge = second - best
        return mix(dark, light, smooth(0.12, 0.05, edge))

    return shade


def noise(light, dark, seed=7):
    rng = random.Random(seed)
    grid = 16
    values = [[rng.random() for _ in range(grid)] for _ in range(grid)]

    def lattice(x, y, period):
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

        def at(i, j):
            return values[(j % period) * (grid // period) % grid][(i % period) * (grid // period) % grid]

        a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx
        b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx
        return a + (b - a) * fy

    def shade(u, v):
        n = 0.0
        amp, total = 1.0, 0.0
        for period in (4, 8, 16):
            n += amp * lattice(u * period, v * period, period)
            total += amp
            amp *= 0.5
        return mix(dark, light, n / total)

    return shade


# Soft floor colours per theme (light, dark) and the border colour that goes with each.
THEMES = [
    ("checker", checker, "#F3E9DC", "#E2CDB4", "#E07A5F"),  # sand and terracotta
    ("stripes", stripes, "#E4F1EE", "#C8E3DC", "#3D9A8B"),  # mint and teal
    ("dots", dots, "#F6E6EE", "#E8C4D6", "#C45A8E"),        # blush and raspberry
    ("waves", waves, "#E3ECF8", "#C3D5EF", "#4A72C4"),      # sky and cobalt
    ("hexes", hexes, "#F4F0DA", "#E4DAA8", "#D39B2A"),      # cream and mustard
    ("noise", noise, "#ECE6F5", "#D2C6E8", "#7D5BB5"),      # lilac and violet
]


def main():
    os.makedirs(OUT, exist_ok=True)
    colors = []
    for index, (name, pattern, light, dark, border) in enumerate(THEMES):
        rows = render(pattern(hex_rgb(light), hex_rgb(dark)))
        write_png(os.path.join(OUT, "theme%d.png" % index), SIZE, SIZE, rows, RGB)
        colors.append([round(c, 4) for c in hex_rgb(border)] + [1.0])
        print("theme%d.png  %-8s border %s" % (index, name, colors[-1]))
    with open(os.path.join(OUT, "colors.json"), "w", encoding="utf-8") as f:
        f.write(json.dumps(colors) + "\n")
    print("wrote", os.path.join(OUT, "colors.json"))


if __name__ == "__main__":
    main()
