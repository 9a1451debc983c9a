"""Pictures for the level sheets, with the standard library only: reads the game's PNG screenshots, shrinks
them, and draws filled boxes and numbers in a small built-in pixel font onto an RGB canvas."""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from pnglib import RGB, write_png  # noqa: E402


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(path + ": only 8-bit RGB or RGBA pictures without interlacing are read")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        rows.append(line if channels == 3 else bytearray(v for i, v in enumerate(line) if i % 4 != 3))
    return width, height, rows


def shrink(width, height, rows, factor):
    """The picture made `factor` times smaller by averaging each factor x factor block."""
    w, h = width // factor, height // factor
    out = []
    area = factor * factor
    for y in range(h):
        block = rows[y * factor:(y + 1) * factor]
        line = bytearray(w * 3)
        for x in range(w):
            for c in range(3):
                total = 0
                for row in block:
                    total += sum(row[(x * factor + i) * 3 + c] for i in range(factor))
                line[x * 3 + c] = total // area
        out.append(line)
    return w, h, out


class Canvas:
    """An RGB picture to draw on."""

    def __init__(self, width, height, colour):
        self.width, self.height = width, height
        self.rows = [bytearray(bytes(colour) * width) for _ in range(height)]

    def paste(self, x, y, width, rows):
        for j, row in enumerate(rows):
            if 0 <= y + j < self.height:
                self.rows[y + j][x * 3:(x + width) * 3] = row[:width * 3]

    def box(self, x, y, width, height, colour):
        for j in range(max(0, y), min(self.height, y + height)):
            x0, x1 = max(0, x), min(self.width, x + width)
            self.rows[j][x0 * 3:x1 * 3] = bytes(colour) * (x1 - x0)

    def text(self, x, y, text, scale, colour):
        """Digits, a few letters and signs in the pixel font; returns the width drawn."""
        cursor = x
        for ch in text:
            glyph = FONT.get(ch.upper(), FONT[" "])
            for j, bits in enumerate(glyph):
                for i in range(5):
                    if bits & (16 >> i):
                        self.box(cursor + i * scale, y + j * scale, scale, scale, colour)
            cursor += 6 * scale
        return cursor - x

    def save(self, path):
        write_png(path, self.width, self.height, self.rows, RGB)


def text_width(text, scale):
    return len(text) * 6 * scale


# A 5 x 7 pixel font: one number per row, the high bit on the left.
FONT = {
    " ": [0, 0, 0, 0, 0, 0, 0],
    "0": [14, 17, 19, 21, 25, 17, 14], "1": [4, 12, 4, 4, 4, 4, 14], "2": [14, 17, 1, 2, 4, 8, 31],
    "3": [31, 2, 4, 2, 1, 17, 14], "4": [2, 6, 10, 18, 31, 2, 2], "5": [31, 16, 30, 1, 1, 17, 14],
    "6": [6, 8, 16, 30, 17, 17, 14], "7": [31, 1, 2, 4, 8, 8, 8], "8": [14, 17, 17, 14, 17, 17, 14],
    "9": [14, 17, 17, 15, 1, 2, 12], ".": [0, 0, 0, 0, 0, 12, 12], "%": [24, 25, 2, 4, 8, 19, 3],
    "-": [0, 0, 0, 31, 0, 0, 0], "/": [1, 1, 2, 4, 8, 16, 16],
    "A": [14, 17, 17, 31, 17, 17, 17], "D": [30, 17, 17, 17, 17, 17, 30], "E": [31, 16, 16, 30, 16, 16, 31],
    "G": [14, 17, 16, 23, 17, 17, 15], "I": [14, 4, 4, 4, 4, 4, 14], "L": [16, 16, 16, 16, 16, 16, 31],
    "N": [17, 25, 21, 19, 17, 17, 17], "R": [30, 17, 17, 30, 20, 18, 17], "S": [15, 16, 16, 14, 1, 1, 30],
    "V": [17, 17, 17, 17, 17, 10, 4], "W": [17, 17, 17, 21, 21, 21, 10], "H": [17, 17, 17, 31, 17, 17, 17],
    "O": [14, 17, 17, 17, 17, 17, 14], "T": [31, 4, 4, 4, 4, 4, 4], "U": [17, 17, 17, 17, 17, 17, 14],
    "F": [31, 16, 16, 30, 16, 16, 16], "P": [30, 17, 17, 30, 16, 16, 16], "B": [30, 17, 17, 30, 17, 17, 30],
    "C": [14, 17, 16, 16, 16, 17, 14], "M": [17, 27, 21, 21, 17, 17, 17], "Y": [17, 17, 10, 4, 4, 4, 4],
    "K": [17, 18, 20, 24, 20, 18, 17], "X": [17, 17, 10, 4, 10, 17, 17], "Z": [31, 1, 2, 4, 8, 16, 31],
    "J": [7, 2, 2, 2, 2, 18, 12], "Q": [14, 17, 17, 17, 21, 18, 13], "(": [2, 4, 8, 8, 8, 4, 2],
    ")": [8, 4, 2, 2, 2, 4, 8], ":": [0, 12, 12, 0, 12, 12, 0], ",": [0, 0, 0, 0, 12, 4, 8],
}
