#!/usr/bin/env python3
"""Draws the interface pictures of the game from code and writes them as PNG files into
assets/pictures/ui/: the lock of a closed level, the settings gear, the speaker and music icons (on and
off), a rounded button and a rounded panel for sliced images, a round slider handle, a star, the pause bars and a fading shade.

Every picture is white on transparent, so an Image's colour tints it. Shapes are tested per sample at
4 x 4 samples a pixel, which gives smooth edges. Deterministic: the same script writes the same bytes."""
import math
import os

from pnglib import write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "pictures", "ui")
SAMPLES = 4


def render(size, shade):
    """Rows of RGBA bytes for a picture `size` pixels square (or (w, h)). `shade(x, y)` gets a point in
    picture units (0..1 across the width, y up from the bottom) and returns None outside the shape, a grey
    level 0..1 inside it, or a pair (grey, opacity)."""
    w, h = (size, size) if isinstance(size, int) else size
    rows = []
    for py in range(h):
        row = bytearray()
        for px in range(w):
            covered = 0.0
            grey = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / w
                    # PNG rows run top to bottom; shapes are drawn with y up.
                    y = 1.0 - (py + (sy + 0.5) / SAMPLES) / h
                    g = shade(x, y)
                    if g is not None:
                        g, opacity = g if isinstance(g, tuple) else (g, 1.0)
                        covered += opacity
                        grey += g * opacity
            n = SAMPLES * SAMPLES
            if covered:
                v = int(round(255 * grey / covered))
                row.extend((v, v, v, int(round(255 * covered / n))))
            else:
                row.extend((255, 255, 255, 0))
        rows.append(row)
    return w, h, rows


# --- shape tests (all in picture units, y up) ----------------------------------------------------------

def in_circle(x, y, cx, cy, r):
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_ring(x, y, cx, cy, r_in, r_out):
    d = (x - cx) ** 2 + (y - cy) ** 2
    return r_in * r_in <= d <= r_out * r_out


def in_rounded_rect(x, y, x0, y0, x1, y1, r):
    if not (x0 <= x <= x1 and y0 <= y <= y1):
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_polygon(x, y, points):
    inside = False
    n = len(points)
    for i in range(n):
        x0, y0 = points[i]
        x1, y1 = points[(i + 1) % n]
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            inside = not inside
    return inside


def near_segment(x, y, ax, ay, bx, by, half_width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half_width * half_width


def in_ellipse(x, y, cx, cy, rx, ry, angle):
    c, s = math.cos(angle), math.sin(angle)
    u = (x - cx) * c + (y - cy) * s
    v = -(x - cx) * s + (y - cy) * c
    return (u / rx) ** 2 + (v / ry) ** 2 <= 1


# --- pictures ---------------------------------------------------------------------------------------

def lock(x, y):
    body = in_rounded_rect(x, y, 0.18, 0.08, 0.82, 0.56, 0.09)
    shackle = in_ring(x, y, 0.5, 0.58, 0.15, 0.25) and y >= 0.5
    legs = (0.25 <= x <= 0.35 or 0.65 <= x <= 0.75) and 0.48 <= y <= 0.6
    keyhole = in_circle(x, y, 0.5, 0.36, 0.07) or in_polygon(x, y, [(0.46, 0.34), (0.54, 0.34),
                                                                      (0.565, 0.17), (0.435, 0.17)])
    if body and not keyhole:
        # A little lighter at the top: the body reads as a solid piece.
        return 0.9 + 0.1 * min(1.0, (y - 0.08) / 0.48)
    if shackle or legs:
        return 0.92
    return None


def gear(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r < 0.14:
        return None  # the hole
    a = math.atan2(dy, dx)
    teeth = 8
    # Where we are between two teeth, 0 at a tooth's middle and 0.5 in a gap.
    phase = abs(((a * teeth / (2 * math.pi)) % 1.0) - 0.5)
    tooth = phase > 0.22
    outer = 0.46 if tooth else 0.36
    if r <= outer:
        return 1.0
    return None


def speaker_base(x, y):
    box = 0.12 <= x <= 0.3 and 0.36 <= y <= 0.64
    cone = in_polygon(x, y, [(0.28, 0.36), (0.28, 0.64), (0.52, 0.84), (0.52, 0.16)])
    return box or cone


def speaker_on(x, y):
    if speaker_base(x, y):
        return 1.0
    if x > 0.56:
        for r in (0.14, 0.27):
            if in_ring(x, y, 0.5, 0.5, r, r + 0.065) and abs(math.atan2(y - 0.5, x - 0.5)) < 0.85:
                return 1.0
    return None


def speaker_off(x, y):
    if speaker_base(x, y):
        return 1.0
    if near_segment(x, y, 0.62, 0.36, 0.88, 0.64, 0.04) or near_segment(x, y, 0.62, 0.64, 0.88, 0.36, 0.04):
        return 1.0
    return None


def music_note(x, y):
    heads = in_ellipse(x, y, 0.3, 0.24, 0.11, 0.08, 0.4) or in_ellipse(x, y, 0.7, 0.32, 0.11, 0.08, 0.4)
    stems = (0.36 <= x <= 0.41 and 0.26 <= y <= 0.78) or (0.76 <= x <= 0.81 and 0.34 <= y <= 0.86)
    # The beam slopes up from the left stem's top to the right one's.
    beam = 0.36 <= x <= 0.81 and abs(y - (0.74 + (x - 0.36) * 0.2)) <= 0.055
    return heads or stems or beam


def music_on(x, y):
    return 1.0 if music_note(x, y) else None


def music_off(x, y):
    slash = near_segment(x, y, 0.12, 0.88, 0.88, 0.12, 0.05)
    gap = near_segment(x, y, 0.12, 0.88, 0.88, 0.12, 0.1)
    if slash:
        return 1.0
    if music_note(x, y) and not gap:
        return 1.0
    return None


def rounded_button(x, y):
    """64 px square, corner radius 24 px; a darker rim at the bottom gives the button some depth."""
    if not in_rounded_rect(x, y, 0.0, 0.0, 1.0, 1.0, 0.375):
        return None
    face = in_rounded_rect(x, y, 0.0, 0.1, 1.0, 1.0, 0.375)
    if not face:
        return 0.72
    # A soft light band across the upper half.
    return 0.9 + 0.1 * min(1.0, max(0.0, (y - 0.3) / 0.5))


def rounded_panel(x, y):
    """64 px square, corner radius 24 px, flat."""
    return 1.0 if in_rounded_rect(x, y, 0.0, 0.0, 1.0, 1.0, 0.375) else None


def circle(x, y):
    return 1.0 if in_circle(x, y, 0.5, 0.5, 0.48) else None


def fade(x, y):
    """A shade that thins out downwards, for the top of the home screen."""
    return (1.0, min(1.0, y * y * 1.15))


def star(x, y):
    points = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = 0.47 if i % 2 == 0 else 0.2
        points.append((0.5 + r * math.cos(a), 0.47 + r * math.sin(a)))
    return 1.0 if in_polygon(x, y, points) else None


def pause(x, y):
    """Two rounded bars."""
    left = in_rounded_rect(x, y, 0.22, 0.16, 0.42, 0.84, 0.06)
    right = in_rounded_rect(x, y, 0.58, 0.16, 0.78, 0.84, 0.06)
    return 1.0 if left or right else None


PICTURES = [
    ("lock.png", 128, lock),
    ("gear.png", 128, gear),
    ("speaker_on.png", 128, speaker_on),
    ("speaker_off.png", 128, speaker_off),
    ("music_on.png", 128, music_on),
    ("music_off.png", 128, music_off),
    ("button.png", 64, rounded_button),
    ("panel.png", 64, rounded_panel),
    ("circle.png", 64, circle),
    ("star.png", 128, star),
    ("pause.png", 128, pause),
    ("fade.png", (4, 128), fade),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, size, shade in PICTURES:
        w, h, rows = render(size, shade)
        write_png(os.path.join(OUT, name), w, h, rows)
        print("wrote assets/pictures/ui/" + name)


if __name__ == "__main__":
    main()
