#!/usr/bin/env python3
"""Draws docs/winning-share.png from the solver's table: one bar per level, the degrees of the ball's turn
that win it, with a line at the 1-degree floor. The table is what `chainshot solve` prints.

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

ROW = re.compile(r"^\s*(\d+)\s+(yes|no)\s+([\d.]+)%\s+([\d.]+)\s")
BAR, STEP = 14, 20  # bar width and spacing, pixels
LEFT, RIGHT, TOP, BOTTOM = 90, 30, 60, 70
HEIGHT = 420
BACKGROUND, AXIS, GRID = (250, 250, 252), (40, 44, 60), (214, 218, 228)
BAR_COLOURS = [(74, 143, 245), (255, 143, 51)]  # alternate colours per group of five levels
LOST = (226, 70, 80)
FLOOR = (226, 70, 80)


def read_table(path):
    rows = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = ROW.match(line)
            if m:
                rows[int(m.group(1))] = (m.group(2) == "yes", float(m.group(4)))
    if not rows:
        raise SystemExit(path + ": no rows of a solver table")
    return [rows[k] for k in sorted(rows)]


def main(argv):
    table = read_table(argv[1] if len(argv) > 1 else os.path.join(ROOT, "docs", "levels-solve.txt"))
    top = max(5.0, max(d for _, d in table))
    top = float(int(top + 4.999) // 5 * 5)
    width = LEFT + len(table) * STEP + RIGHT
    canvas = Canvas(width, TOP + HEIGHT + BOTTOM, BACKGROUND)

    def y_of(degrees):
        return TOP + HEIGHT - round(degrees / top * HEIGHT)

    tick = 5 if top > 10 else 1
    for v in range(0, int(top) + 1, tick):
        canvas.box(LEFT, y_of(v), len(table) * STEP, 1, GRID)
        label = "%d" % v
        canvas.text(LEFT - 12 - text_width(label, 2), y_of(v) - 7, label, 2, AXIS)
    canvas.box(LEFT, y_of(1), len(table) * STEP, 2, FLOOR)
    for i, (won, degrees) in enumerate(table):
        x = LEFT + i * STEP + (STEP - BAR) // 2
        y = y_of(degrees)
        canvas.box(x, y, BAR, TOP + HEIGHT - y, BAR_COLOURS[(i // 5) % 2] if won else LOST)
        if i % 5 == 0:
            label = "%d" % i
            canvas.text(LEFT + i * STEP + STEP // 2 - text_width(label, 2) // 2, TOP + HEIGHT + 10, label, 2, AXIS)
    canvas.box(LEFT, TOP, 2, HEIGHT, AXIS)
    canvas.box(LEFT, TOP + HEIGHT, len(table) * STEP, 2, AXIS)
    canvas.text(LEFT, 18, "WINNING DEGREES PER LEVEL (OF 360)", 3, AXIS)
    canvas.text(LEFT + len(table) * STEP // 2 - text_width("LEVEL", 2) // 2, TOP + HEIGHT + 40, "LEVEL", 2, AXIS)
    out = os.path.join(ROOT, "docs", "winning-share.png")
    canvas.save(out)
    print("wrote docs/winning-share.png: %d levels" % len(table))


if __name__ == "__main__":
    main(sys.argv)
