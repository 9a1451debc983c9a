#!/usr/bin/env python3
"""Makes the game's pictures from code, written as PNG files into assets/pictures/: the floor tile (a
light square with a soft darker seam, tinted by the floor material). Deterministic: the same script always
writes the same bytes."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from pnglib import pixel_rows, write_png  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "pictures")


def floor_tile(x, y, size=64):
    # Distance to the nearest tile edge, in pixels; the seam darkens over three pixels.
    d = min(x, y, size - 1 - x, size - 1 - y)
    shade = 0.86 + 0.14 * min(1.0, d / 3.0)
    # A faint bevel: the top left edges catch a little light.
    if (x < 2 or y < 2) and d < 2:
        shade = 1.0
    v = int(round(255 * shade))
    return (v, v, v, 255)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "floor_tile.png"), 64, 64, pixel_rows(64, 64, floor_tile))


if __name__ == "__main__":
    main()
