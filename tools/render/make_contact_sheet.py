#!/usr/bin/env python3
"""Draws docs/levels.png: every level template as the game's own camera shows it when play begins, numbered
as its file (LevelNN.json, the number `chainshot solve --level N` takes), ten to a row.

    python3 tools/render/make_contact_sheet.py [build folder]

The game takes each picture itself: a scenario opens the "Game" scene on that level and `--screenshot`
draws it offscreen (under xvfb-run when there is no display), six at a time.
"""

import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor, ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
from sheetlib import Canvas, read_png, shrink, text_width  # noqa: E402

PLAY_BEGINS = 2.3  # seconds: the wipe has opened and the camera has come down over the board
COLUMNS = 10
SHRINK = 5  # 720 x 1280 screenshots become 144 x 256 tiles
GAP = 8
BACKGROUND = (22, 24, 40)
LABEL_BOX = (16, 18, 34)
WHITE = (255, 255, 255)
WORKERS = 6


def scenario(level):
    return {"scene": "Game", "settings": {"current_level": level, "FIRST_ENTRY": 1}, "seed": 5,
            "frameTime": 1 / 60, "webServer": "http://invalid.", "steps": [], "stop": {"at": PLAY_BEGINS + 0.2}}


def shoot(args):
    binary, folder, level = args
    scenario_file = os.path.join(folder, "level%02d.json" % level)
    picture = os.path.join(folder, "level%02d.png" % level)
    with open(scenario_file, "w", encoding="utf-8") as f:
        json.dump(scenario(level), f)
    # Four samples a pixel, as a phone draws it (a software renderer would otherwise take none).
    command = [binary, "--headless", "--samples", "4", "--scenario", scenario_file, "--screenshot", picture,
               "--at", str(PLAY_BEGINS), "--data-dir", os.path.join(folder, "data%02d" % level)]
    if not os.environ.get("DISPLAY"):
        command = ["xvfb-run", "-a", "-s", "-screen 0 720x1280x24"] + command
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0 or not os.path.exists(picture):
        raise SystemExit("level %d: the screenshot failed: %s" % (level, done.stderr.strip()[-400:]))
    return picture


def tile(picture):
    return shrink(*read_png(picture), SHRINK)


def main(argv):
    build = argv[1] if len(argv) > 1 else os.path.join(ROOT, "build")
    binary = os.path.join(build, "chainshot")
    count = len(glob.glob(os.path.join(ROOT, "assets", "prefabs", "levels", "Level*.json")))
    folder = tempfile.mkdtemp(prefix="chainshot-sheet-")
    try:
        with ThreadPoolExecutor(WORKERS) as pool:
            pictures = list(pool.map(shoot, [(binary, folder, level) for level in range(count)]))
        with ProcessPoolExecutor(WORKERS) as pool:
            tiles = list(pool.map(tile, pictures))
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    w, h, _ = tiles[0]
    rows = (count + COLUMNS - 1) // COLUMNS
    sheet = Canvas(GAP + COLUMNS * (w + GAP), GAP + rows * (h + GAP), BACKGROUND)
    for level, (_, _, pixels) in enumerate(tiles):
        x, y = GAP + (level % COLUMNS) * (w + GAP), GAP + (level // COLUMNS) * (h + GAP)
        sheet.paste(x, y, w, pixels)
        label = "%02d" % level
        sheet.box(x, y, text_width(label, 3) + 8, 7 * 3 + 8, LABEL_BOX)
        sheet.text(x + 5, y + 4, label, 3, WHITE)
    out = os.path.join(ROOT, "docs", "levels.png")
    sheet.save(out)
    print("wrote docs/levels.png: %d levels" % count)


if __name__ == "__main__":
    main(sys.argv)
