#!/usr/bin/env python3
"""Makes the game's pictures from code, written as PNG files into assets/pictures/: the floor tile (a
light square with a soft darker seam, tinted by the floor material). Deterministic: the same script always
writes the same bytes."""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "pictures")


def write_png(name, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rows.extend(pixel(x, y))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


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
    write_png("floor_tile.png", 64, 64, floor_tile)


if __name__ == "__main__":
    main()
