#!/usr/bin/env python3
"""Writes the desktop icon packaging/icons/SIZExSIZE/chainshot.png in the sizes of the hicolor theme: a
rounded tile with a falling row of dominoes and the ball that struck them, drawn on a 256-pixel design and
sampled down or up to each size (packaging/icons/scalable/chainshot.svg is the same drawing by hand). The
Android launcher icons are drawn from the same two layers (tools/render/make_android_icons.py).
Deterministic; run from the repository root."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from pnglib import pixel_rows, write_png  # noqa: E402

SIZE = 256
BACK_TOP, BACK_BOTTOM = (38, 70, 120), (18, 30, 60)
DOMINO, DOMINO_EDGE = (245, 240, 225), (150, 140, 120)
BALL, BALL_LIGHT = (230, 70, 60), (255, 200, 180)
DOMINO_ANGLES = (0.95, 0.7, 0.4, 0.12, 0.0)  # how far each domino of the row has tipped, in radians


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def inside_rounded(x, y, radius):
    cx = min(max(x, radius), SIZE - 1 - radius)
    cy = min(max(y, radius), SIZE - 1 - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def in_domino(x, y, base_x, angle):
    # A domino standing on y = 200 with its foot at base_x, tipped over by `angle` radians to the right.
    dx, dy = x - base_x, 200 - y
    u = dx * math.cos(angle) - dy * math.sin(angle)
    v = dx * math.sin(angle) + dy * math.cos(angle)
    if 0 <= u <= 22 and 0 <= v <= 92:
        edge = u < 3 or u > 19 or v < 3 or v > 89
        return DOMINO_EDGE if edge else DOMINO
    return None


def background(x, y):
    """The tile's colour at (x, y): a gradient from top to bottom."""
    return mix(BACK_TOP, BACK_BOTTOM, y / SIZE)


def foreground(x, y):
    """The dominoes, the ball and the floor line at (x, y), or None where the background shows."""
    colour = None
    for i, angle in enumerate(DOMINO_ANGLES):
        hit = in_domino(x, y, 84 + i * 30, angle)
        if hit:
            colour = hit
    dx, dy = x - 52, y - 182
    if dx * dx + dy * dy <= 18 * 18:
        shine = max(0.0, 1 - math.hypot(dx + 6, dy + 6) / 12)
        colour = mix(BALL, BALL_LIGHT, shine)
    if 200 <= y <= 204 and 30 <= x <= 226:
        colour = (90, 120, 170)
    return colour


def pixel(x, y):
    if not inside_rounded(x, y, 44):
        return (0, 0, 0, 0)
    return (*(foreground(x, y) or background(x, y)), 255)


SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)


def sampled(size):
    """pixel() for a picture of `size` pixels: the 256-pixel design averaged over n x n points of each
    pixel, colours weighted by their cover; at 256 the design itself."""
    if size == SIZE:
        return pixel
    n = 2 if size > SIZE else 8
    scale = SIZE / size

    def average(x, y):
        totals, cover = [0, 0, 0], 0
        for i in range(n):
            for j in range(n):
                r, g, b, a = pixel((x + (i + 0.5) / n) * scale - 0.5, (y + (j + 0.5) / n) * scale - 0.5)
                totals = [totals[0] + r * a, totals[1] + g * a, totals[2] + b * a]
                cover += a
        if cover == 0:
            return (0, 0, 0, 0)
        return (*(round(t / cover) for t in totals), round(cover / (n * n)))

    return average


def main():
    for size in SIZES:
        folder = os.path.join("packaging", "icons", f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        out = os.path.join(folder, "chainshot.png")
        write_png(out, size, size, pixel_rows(size, size, sampled(size)))
        print("wrote", out)


if __name__ == "__main__":
    main()
