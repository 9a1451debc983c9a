#!/usr/bin/env python3
"""Writes assets/levels/hints.json, what the game tells a player about each level: the turn of a winning aim
(the centre of the widest run of winning turns in the solver's table, docs/levels-solve.txt), which the Hint
button shows as the first leg of that shot, and the tip of a level where an idea first appears (found in the
level templates, assets/prefabs/levels/LevelNN.json).

    python3 tools/scenes/make_hints.py [docs/levels-solve.txt]

Rerun it whenever the solver's table or the templates change; tools/check-generated.sh checks that it was.
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TABLE = os.path.join(ROOT, "docs", "levels-solve.txt")
LEVELS = os.path.join(ROOT, "assets", "prefabs", "levels")
OUT = os.path.join(ROOT, "assets", "levels", "hints.json")

# Ideas the player meets without being told: the component that makes one in a template (and, where one
# component makes two ideas, what its fields must say), and the key of the text tables' line that explains
# it on the first level holding one.
def anything(fields):
    return True


def slides(fields):
    return any(abs(v) > 1e-6 for v in fields.get("travel", [0, 0, 0]))


def swings(fields):
    return abs(fields.get("swing", 0)) > 1e-6 and not slides(fields)


TIPS = [
    ("ShadowLifeTime", anything, "tip_shadow"),
    ("MovingMirror", slides, "tip_sliding_mirror"),
    ("CrackedWall", anything, "tip_cracked_wall"),
    ("AimLegs", anything, "tip_short_aim"),
    ("GateSwitch", anything, "tip_gate"),
    ("MovingMirror", swings, "tip_swinging_mirror"),
]

NUMBER = r"-?\d+(?:\.\d+)?"
RUN = re.compile(r"^(%s)(?:\.\.(%s))?$" % (NUMBER, NUMBER))


def read_table(path):
    """{level: [(low, high), ...]} of the levels the table says are won, read by the header's columns."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    header = next((i for i, line in enumerate(lines) if line.split()[:2] == ["level", "won"]), None)
    if header is None or "winning turns" not in lines[header]:
        raise SystemExit(path + ": no header line \"level  won ... winning turns\" of a solver table")
    columns = lines[header].split("winning turns")[0].split()  # the columns before the turns
    runs = {}
    for number, line in enumerate(lines[header + 1:], header + 2):
        cells = line.split(None, len(columns))
        if len(cells) <= len(columns) or not cells[0].isdigit():
            continue  # the summary line below the rows
        level, won, turns = int(cells[0]), cells[1], cells[len(columns)]
        if won != "yes":
            continue
        # What follows a ";" or a "(" notes something about the runs (aims off the screen, a cut search).
        listed = re.split(r"[;(]", turns)[0]
        found = []
        for text in listed.split(","):
            m = RUN.match(text.strip())
            if not m:
                raise SystemExit("%s:%d: level %d: \"%s\" is not a run of turns like -10..5.5" %
                                 (path, number, level, text.strip()))
            low = float(m.group(1))
            high = float(m.group(2)) if m.group(2) is not None else low
            found.append((min(low, high), max(low, high)))
        runs[level] = found
    if not runs:
        raise SystemExit(path + ": no level is won in the table")
    return runs


def aim(runs):
    """The centre of the widest run; of equally wide ones, the one nearest the ball's start."""
    low, high = min(runs, key=lambda r: (-(r[1] - r[0]), abs(r[0] + r[1])))
    return round((low + high) / 2, 2)


def templates():
    """The level templates from Level00 on, without a gap, as the game scene lists them."""
    found = []
    while os.path.exists(os.path.join(LEVELS, "Level%02d.json" % len(found))):
        with open(os.path.join(LEVELS, "Level%02d.json" % len(found)), encoding="utf-8") as f:
            found.append(json.load(f)["object"])
    return found


def holds(node, component, test=anything):
    if any(c.get("type") == component and test(c.get("fields") or {}) for c in node.get("components", [])):
        return True
    return any(holds(child, component, test) for child in node.get("children", []))


def main(argv):
    runs = read_table(argv[1] if len(argv) > 1 else TABLE)
    levels = templates()
    if not levels:
        raise SystemExit("make_hints: no level templates in " + LEVELS)
    tips = {}
    for component, test, key in TIPS:
        first = next((i for i, level in enumerate(levels) if holds(level, component, test)), None)
        if first is not None:
            tips.setdefault(first, key)
    unsolved = [i for i in range(len(levels)) if i not in runs]
    if unsolved:
        print("make_hints: the solver's table wins no aim of level(s) %s; they get no hint" %
              ", ".join(map(str, unsolved)), file=sys.stderr)

    entries = []
    for i in range(len(levels)):
        entry = {"level": i}
        if i in runs:
            entry["turn"] = aim(runs[i])
        if i in tips:
            entry["tip"] = tips[i]
        entries.append(entry)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        f.write('{"generated": "written by tools/scenes/make_hints.py: change the generator and rerun it",\n')
        f.write(' "levels": [\n')
        f.write(",\n".join("  " + json.dumps(entry) for entry in entries))
        f.write("\n]}\n")
    print("make_hints: wrote %s (%d levels, tips on %s)" % (os.path.relpath(OUT, ROOT), len(entries),
                                                           ", ".join("%d" % i for i in sorted(tips)) or "none"))


if __name__ == "__main__":
    main(sys.argv)
