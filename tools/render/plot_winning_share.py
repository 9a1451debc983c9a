#!/usr/bin/env python3
"""Draws docs/winning-share.png from the solver's table: the measures of each level along the list, one
panel each. The degrees of the ball's turn that win it (with a line at the 1-degree floor); the narrowest
winning window in pixels of finger travel on a phone (with a line at the 24-px least); the mirrors on the
winning route and the decoy mirrors; and, for levels with moving parts, how many of the release moments
win at the best aim. The table is what `chainshot solve` prints.

    chainshot solve > docs/levels-solve.txt
    python3 tools/render/plot_winning_share.py [docs/levels-solve.txt]
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from sheetlib import Canvas, text_width  # noqa: E402

# level, won, share, degrees, plays, px, bounces, decoys, timing ("-" or "wins/moments")
ROW = re.compile(r"^\s*(\d+)\s+(yes|no)\s+([\d.]+)%\s+([\d.]+)\s+(\d+)\s+(\d+|-)\s+(\d+|-)\s+(\d+|-)\s+(\d+/\d+|-)\s")
BAR, STEP = 14, 20  # bar width and spacing, pixels
LEFT, RIGHT, TOP, BOTTOM = 90, 30, 60, 70
PANEL, GAP = 220, 70  # height of a panel and the space above each one's title
BACKGROUND, AXIS, GRID = (250, 250, 252), (40, 44, 60), (214, 218, 228)
BAR_COLOURS = [(74, 143, 245), (255, 143, 51)]  # alternate colours per group of five levels
LOST = (226, 70, 80)
FLOOR = (226, 70, 80)
DECOY = (150, 96, 220)
NO_TIMING = (200, 204, 214)


def number(text):
    return None if text == "-" else int(text)


def read_table(path):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line)
            if m:
                timing = None
                if m.group(9) != "-":
                    wins, moments = m.group(9).split("/")
                    timing = (int(wins), int(moments))
                rows[int(m.group(1))] = {
                    "won": m.group(2) == "yes",
                    "degrees": float(m.group(4)),
                    "px": number(m.group(6)),
                    "bounces": number(m.group(7)),
                    "decoys": number(m.group(8)),
                    "timing": timing,
                }
    if not rows:
        raise SystemExit(path + ": no rows of a solver table")
    return [rows[k] for k in sorted(rows)]


class Panel:
    """One chart of values along the levels, from `top` down to the canvas's shared level axis."""

    def __init__(self, canvas, levels, top, title, highest, tick):
        self.canvas, self.levels, self.top, self.highest = canvas, levels, top, highest
        for v in range(0, int(highest) + 1, tick):
            canvas.box(LEFT, self.y_of(v), levels * STEP, 1, GRID)
            label = "%d" % v
            canvas.text(LEFT - 12 - text_width(label, 2), self.y_of(v) - 7, label, 2, AXIS)
        canvas.text(LEFT, top - 40, title, 3, AXIS)

    def y_of(self, value):
        return self.top + PANEL - round(min(value, self.highest) / self.highest * PANEL)

    def line(self, value, colour):
        self.canvas.box(LEFT, self.y_of(value), self.levels * STEP, 2, colour)

    def bar(self, level, value, colour, width=BAR, offset=0):
        x = LEFT + level * STEP + (STEP - BAR) // 2 + offset
        y = self.y_of(value)
        self.canvas.box(x, y, width, self.top + PANEL - y, colour)

    def axes(self):
        self.canvas.box(LEFT, self.top, 2, PANEL, AXIS)
        self.canvas.box(LEFT, self.top + PANEL, self.levels * STEP, 2, AXIS)


def ceiling(value, step):
    return float(int(value + step - 0.001) // step * step)


def main(argv):
    table = read_table(argv[1] if len(argv) > 1 else os.path.join(ROOT, "docs", "levels-solve.txt"))
    levels = len(table)
    width = LEFT + levels * STEP + RIGHT
    panels = 4
    height = TOP + panels * PANEL + (panels - 1) * GAP + BOTTOM
    canvas = Canvas(width, height, BACKGROUND)
    colour = lambda i, row: BAR_COLOURS[(i // 5) % 2] if row["won"] else LOST  # noqa: E731
    top = TOP

    degrees = Panel(canvas, levels, top, "WINNING DEGREES PER LEVEL (OF 360)",
                    ceiling(max(5.0, max(r["degrees"] for r in table)), 5), 5)
    degrees.line(1, FLOOR)
    for i, row in enumerate(table):
        degrees.bar(i, row["degrees"], colour(i, row))
    degrees.axes()
    top += PANEL + GAP

    pixels = [r["px"] or 0 for r in table]
    window = Panel(canvas, levels, top, "NARROWEST WINNING WINDOW, PX OF FINGER TRAVEL (CAPPED AT 400)",
                   ceiling(min(400, max(100, max(pixels))), 100), 100)
    window.line(24, FLOOR)
    for i, row in enumerate(table):
        window.bar(i, row["px"] or 0, colour(i, row))
    window.axes()
    top += PANEL + GAP

    route = Panel(canvas, levels, top, "MIRRORS ON THE WINNING ROUTE (BLUE) AND DECOYS (PURPLE)",
                  max(3, max((r["bounces"] or 0) + 0 for r in table), max(r["decoys"] or 0 for r in table)), 1)
    for i, row in enumerate(table):
        route.bar(i, row["bounces"] or 0, colour(i, row), BAR // 2)
        route.bar(i, row["decoys"] or 0, DECOY, BAR // 2, BAR // 2)
    route.axes()
    top += PANEL + GAP

    timing = Panel(canvas, levels, top, "MOVING PARTS: RELEASE MOMENTS THAT WIN AT THE BEST AIM (OF 8)", 8, 2)
    for i, row in enumerate(table):
        if row["timing"]:
            wins, moments = row["timing"]
            timing.bar(i, wins * 8 / moments, colour(i, row))
        else:
            timing.bar(i, 0.15, NO_TIMING)
    timing.axes()

    for i in range(0, levels, 5):
        label = "%d" % i
        canvas.text(LEFT + i * STEP + STEP // 2 - text_width(label, 2) // 2, top + PANEL + 10, label, 2, AXIS)
    canvas.text(LEFT + levels * STEP // 2 - text_width("LEVEL", 2) // 2, top + PANEL + 40, "LEVEL", 2, AXIS)
    out = os.path.join(ROOT, "docs", "winning-share.png")
    canvas.save(out)
    print("wrote docs/winning-share.png: %d levels" % levels)


if __name__ == "__main__":
    main(sys.argv)
