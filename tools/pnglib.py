"""Writes 8-bit RGBA or RGB PNG files from rows of pixel bytes, with the standard library only; the picture
tools share it. Deterministic: the same rows always give the same bytes."""
import struct
import zlib

RGB = 2  # PNG colour types
RGBA = 6


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def encode_png(width, height, rows, colour_type=RGBA):
    """The PNG file's bytes; `rows` holds `height` byte rows of `width` pixels each, top row first."""
    raw = b"".join(b"\x00" + bytes(row) for row in rows)  # each row unfiltered
    png = b"\x89PNG\r\n\x1a\n"
    png += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += _chunk(b"IDAT", zlib.compress(raw, 9))
    png += _chunk(b"IEND", b"")
    return png


def write_png(path, width, height, rows, colour_type=RGBA):
    """Writes the PNG of `rows` (see encode_png) to `path`."""
    with open(path, "wb") as f:
        f.write(encode_png(width, height, rows, colour_type))


def pixel_rows(width, height, pixel):
    """Rows for write_png from `pixel(x, y)`, which returns one pixel's channel values 0..255."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            row.extend(pixel(x, y))
        rows.append(row)
    return rows
