#!/usr/bin/env python3
"""Writes the Android app's launcher icons from the desktop icon's drawing (tools/make_app_icon.py, which
makes packaging/icons/*/chainshot.png): the adaptive icon of Android 8 and later (the gradient as a background
drawable, the dominoes and the ball as a foreground picture per density, the same shapes in white as the
themed-icon layer), square and round pictures for older launchers, and the 512-pixel icon of the Play
listing. Standard library only, deterministic; run from the repository root."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import make_app_icon as icon  # noqa: E402
from pnglib import write_png  # noqa: E402

RES = os.path.join("android", "app", "src", "main", "res")
STORE_ICON = os.path.join("android", "store", "play_icon_512.png")
# Pixels per dp of each density folder.
DENSITIES = {"mdpi": 1.0, "hdpi": 1.5, "xhdpi": 2.0, "xxhdpi": 3.0, "xxxhdpi": 4.0}
LEGACY_DP = 48  # a launcher icon before adaptive icons
CANVAS_DP = 108  # an adaptive icon's layers; launchers show the middle 72 dp through their mask
VISIBLE_DP = 72
SAFE_RADIUS_DP = 30  # every mask shape shows at least the circle of 33 dp around the middle; a margin inside it
SUBSAMPLES = 4  # per side of a pixel


def content_box():
    """The bounds (left, top, right, bottom) of the foreground in the desktop icon's pixels."""
    xs, ys = [], []
    for y in range(icon.SIZE):
        for x in range(icon.SIZE):
            if icon.foreground(x + 0.5, y + 0.5):
                xs.append(x)
                ys.append(y)
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


BOX = content_box()
BOX_CENTRE = ((BOX[0] + BOX[2]) / 2, (BOX[1] + BOX[3]) / 2)
# Desktop-icon pixels per dp: the content's corners touch the safe circle.
HALF_DIAGONAL = (((BOX[2] - BOX[0]) / 2) ** 2 + ((BOX[3] - BOX[1]) / 2) ** 2) ** 0.5
SOURCE_PER_DP = HALF_DIAGONAL / SAFE_RADIUS_DP


def layered_foreground(dp_x, dp_y):
    """The foreground at a point of the 108 dp canvas, or None: the content centred, scaled into the safe
    circle."""
    x = BOX_CENTRE[0] + (dp_x - CANVAS_DP / 2) * SOURCE_PER_DP
    y = BOX_CENTRE[1] + (dp_y - CANVAS_DP / 2) * SOURCE_PER_DP
    if not (BOX[0] - 1 <= x <= BOX[2] + 1 and BOX[1] - 1 <= y <= BOX[3] + 1):
        return None
    return icon.foreground(x, y)


def layered_background(dp_y):
    """The background gradient across the whole canvas, top to bottom, as the drawable of background()."""
    return icon.mix(icon.BACK_TOP, icon.BACK_BOTTOM, dp_y / CANVAS_DP)


def render(size, sample):
    """Rows of a size x size RGBA picture; sample(u, v) gives an (r, g, b, a) colour at a point of the unit
    square, averaged over SUBSAMPLES x SUBSAMPLES points per pixel."""
    rows = []
    count = SUBSAMPLES * SUBSAMPLES
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0
            for sy in range(SUBSAMPLES):
                v = (py + (sy + 0.5) / SUBSAMPLES) / size
                for sx in range(SUBSAMPLES):
                    u = (px + (sx + 0.5) / SUBSAMPLES) / size
                    cr, cg, cb, ca = sample(u, v)
                    r += cr * ca
                    g += cg * ca
                    b += cb * ca
                    a += ca
            if a == 0:
                row.extend((0, 0, 0, 0))
            else:
                row.extend((round(r / a), round(g / a), round(b / a), round(a / count)))
        rows.append(row)
    return rows


def foreground_sample(u, v):
    colour = layered_foreground(u * CANVAS_DP, v * CANVAS_DP)
    return (*colour, 255) if colour else (0, 0, 0, 0)


def monochrome_sample(u, v):
    return (255, 255, 255, 255) if layered_foreground(u * CANVAS_DP, v * CANVAS_DP) else (0, 0, 0, 0)


def visible_sample(u, v, round_mask):
    """The middle 72 dp of both layers together, as a launcher shows them; in a circle when round_mask."""
    if round_mask and (u - 0.5) ** 2 + (v - 0.5) ** 2 > 0.25:
        return (0, 0, 0, 0)
    margin = (CANVAS_DP - VISIBLE_DP) / 2
    dp_x, dp_y = margin + u * VISIBLE_DP, margin + v * VISIBLE_DP
    colour = layered_foreground(dp_x, dp_y) or layered_background(dp_y)
    return (*colour, 255)


def legacy_sample(u, v):
    """The desktop icon itself, its rounded tile and all."""
    return icon.pixel(u * icon.SIZE, v * icon.SIZE)


def hex_colour(rgb):
    return "#FF%02X%02X%02X" % rgb


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def write_picture(path, size, sample):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    write_png(path, size, size, render(size, sample))


GENERATED = "<!-- Written by tools/render/make_android_icons.py; change the script, not this file. -->\n"


def main():
    write_text(
        os.path.join(RES, "drawable", "ic_launcher_background.xml"),
        '<?xml version="1.0" encoding="utf-8"?>\n' + GENERATED +
        '<shape xmlns:android="http://schemas.android.com/apk/res/android" android:shape="rectangle">\n'
        '    <gradient android:angle="270" android:startColor="%s" android:endColor="%s" />\n'
        "</shape>\n" % (hex_colour(icon.BACK_TOP), hex_colour(icon.BACK_BOTTOM)))
    adaptive = ('<?xml version="1.0" encoding="utf-8"?>\n' + GENERATED +
                '<adaptive-icon xmlns:android="http://schemas.android.com/apk/res/android">\n'
                '    <background android:drawable="@drawable/ic_launcher_background" />\n'
                '    <foreground android:drawable="@mipmap/ic_launcher_foreground" />\n'
                '    <monochrome android:drawable="@mipmap/ic_launcher_monochrome" />\n'
                "</adaptive-icon>\n")
    for name in ("ic_launcher", "ic_launcher_round"):
        write_text(os.path.join(RES, "mipmap-anydpi-v26", name + ".xml"), adaptive)
    for density, scale in DENSITIES.items():
        folder = os.path.join(RES, "mipmap-" + density)
        layer = round(CANVAS_DP * scale)
        legacy = round(LEGACY_DP * scale)
        write_picture(os.path.join(folder, "ic_launcher_foreground.png"), layer, foreground_sample)
        write_picture(os.path.join(folder, "ic_launcher_monochrome.png"), layer, monochrome_sample)
        write_picture(os.path.join(folder, "ic_launcher.png"), legacy, legacy_sample)
        write_picture(os.path.join(folder, "ic_launcher_round.png"), legacy,
                      lambda u, v: visible_sample(u, v, True))
    # Play's listing icon: a full square, which Play rounds itself.
    write_picture(STORE_ICON, 512, lambda u, v: visible_sample(u, v, False))
    print("wrote the Android launcher icons under", RES, "and", STORE_ICON)


if __name__ == "__main__":
    main()
