#!/usr/bin/env python3
"""Draws the pictures of the app promoted by the built-in promotion record and writes them as PNG files
into assets/pictures/spread/: the icon (promo_icon.png) and the Chinese and English covers
(promo_cover_zh.png, promo_cover_en.png). The promoted app is a marble maze: the pictures show a maze of
walls with a glossy marble rolling through it. The covers differ in their colours.

Edges are smoothed with 3 x 3 samples a pixel. Deterministic: the same script writes the same bytes."""
import math
import os

from pnglib import write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "pictures", "spread")
SAMPLES = 3


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def rounded_box(x, y, half_w, half_h, radius):
    """Signed distance from (x, y) to a rounded box centred at the origin."""
    qx = abs(x) - half_w + radius
    qy = abs(y) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


# The maze: walls on a grid of cells, as (column, row, horizontal) segments; the same on every picture.
MAZE_WALLS = [
    (0, 1, True), (1, 1, True), (3, 1, True), (1, 2, False), (2, 0, False), (2, 2, True), (3, 2, True),
    (0, 3, True), (2, 3, False), (3, 3, True), (1, 4, True), (2, 4, True), (4, 1, False), (4, 3, False),
    (1, 3, False), (3, 4, False),
]
MAZE_CELLS = 5


def maze_wall(u, v, thickness):
    """Whether (u, v), in maze units 0..MAZE_CELLS, lies on a wall or the outer frame."""
    if u < thickness or v < thickness or u > MAZE_CELLS - thickness or v > MAZE_CELLS - thickness:
        return True
    for col, row, horizontal in MAZE_WALLS:
        if horizontal:
            if abs(v - row) < thickness and col - thickness <= u <= col + 1 + thickness:
                return True
        elif abs(u - col) < thickness and row - thickness <= v <= row + 1 + thickness:
            return True
    return False


def marble(dx, dy, radius, base):
    """The marble's colour at an offset from its centre, or None outside it: shaded with a highlight."""
    d = math.hypot(dx, dy)
    if d > radius:
        return None
    light = 0.55 + 0.45 * max(0.0, 1 - math.hypot(dx + radius * 0.35, dy - radius * 0.35) / (radius * 1.3))
    colour = tuple(min(1.0, c * light) for c in base)
    shine = max(0.0, 1 - math.hypot(dx + radius * 0.4, dy - radius * 0.4) / (radius * 0.28))
    return mix(colour, (1.0, 1.0, 1.0), shine * 0.9)


def render(width, height, shade):
    """Rows of RGBA bytes; `shade(x, y)` takes a point in pixels (y down) and returns (r, g, b, a) in 0..1."""
    rows = []
    step = 1.0 / SAMPLES
    for py in range(height):
        row = bytearray()
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = shade(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if alpha > 0:
                colour = [acc[i] / acc[3] for i in range(3)]
            else:
                colour = [0.0, 0.0, 0.0]
            row.extend(int(round(max(0.0, min(1.0, c)) * 255)) for c in colour + [alpha])
        rows.append(row)
    return rows


def icon(size=128):
    top, bottom = (0.25, 0.55, 0.95), (0.10, 0.22, 0.55)
    wall = (0.92, 0.95, 1.0)
    ball = (0.98, 0.45, 0.20)

    def shade(x, y):
        cx, cy = x - size / 2, y - size / 2
        if rounded_box(cx, cy, size / 2, size / 2, size * 0.22) > 0:
            return (0, 0, 0, 0)
        colour = mix(top, bottom, y / size)
        margin = size * 0.16
        u = (x - margin) / (size - 2 * margin) * MAZE_CELLS
        v = (y - margin) / (size - 2 * margin) * MAZE_CELLS
        if 0 <= u <= MAZE_CELLS and 0 <= v <= MAZE_CELLS and maze_wall(u, v, 0.12):
            colour = wall
        m = marble(x - size * 0.5, y - size * 0.5, size * 0.13, ball)
        if m:
            colour = m
        return colour + (1.0,)

    return render(size, size, shade)


def cover(width, height, top, bottom, wall, ball):
    maze_size = width * 0.8
    left = (width - maze_size) / 2
    upper = height * 0.3

    def shade(x, y):
        colour = mix(top, bottom, y / height)
        # Soft rings behind the maze.
        ring = 0.5 + 0.5 * math.cos(math.hypot(x - width / 2, y - height * 0.5) / (width * 0.06))
        colour = mix(colour, bottom, 0.12 * ring)
        u = (x - left) / maze_size * MAZE_CELLS
        v = (y - upper) / maze_size * MAZE_CELLS
        if 0 <= u <= MAZE_CELLS and 0 <= v <= MAZE_CELLS:
            colour = mix(colour, (0, 0, 0), 0.18)
            if maze_wall(u, v, 0.09):
                colour = wall
        m = marble(x - (left + maze_size * 0.3), y - (upper + maze_size * 0.5), maze_size * 0.07, ball)
        if m:
            colour = m
        # A band at the bottom where the store button goes.
        if y > height * 0.84:
            colour = mix(colour, (1, 1, 1), 0.15)
        return colour + (1.0,)

    return render(width, height, shade)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "promo_icon.png"), 128, 128, icon(128))
    w, h = 270, 480
    write_png(os.path.join(OUT, "promo_cover_zh.png"), w, h,
              cover(w, h, (0.85, 0.16, 0.14), (0.45, 0.05, 0.08), (1.0, 0.84, 0.35), (0.98, 0.92, 0.55)))
    write_png(os.path.join(OUT, "promo_cover_en.png"), w, h,
              cover(w, h, (0.16, 0.55, 0.85), (0.05, 0.18, 0.40), (0.90, 0.97, 1.0), (0.98, 0.45, 0.20)))


if __name__ == "__main__":
    main()
