#!/usr/bin/env python3
"""Fails when two levels are one puzzle: the same domino run with the same winning route or the same
opening shot, up to a mirror image, a shift and a turn. Compares every pair of the levels that
tools/scenes/levels.py describes (the geometry it writes into the templates).

    python3 tools/scenes/check_copies.py          lists the near-copies; exit 1 when there is any

- Run: every domino (both lines of a fork too), placed relative to the run's head and heading, with and
  without a flip across the head's line. Two runs are the same when nine in ten of their dominoes have a
  partner in the other within RUN_TOLERANCE (under the 0.3 between neighbouring dominoes), so one domino
  more or less, or a bend a little wider, still counts as the same run.
- Route: the headings of the winning shot's legs, from the ball through each mirror to the run's head. Two
  routes are the same with as many legs, each within ROUTE_DEGREES, or each within it once flipped.
- Opening: the end of the first leg (the first mirror, or the head of a straight shot) relative to the ball,
  the same within OPENING_TOLERANCE, or once flipped across the ball's line.

A near-copy is a pair whose run is the same and whose route or opening is the same. Props do not make a new
puzzle of one: walls, shadows and sliders put around the same shot leave the player solving it the same
way. A level may revisit an earlier run on purpose when a new idea is its point: ALLOWED holds at most two
such pairs, and docs/levels.md names each ("LevelNN revisits LevelMM") with its reason.
"""

import math
import os
import re
import sys
from collections import namedtuple

RUN_TOLERANCE = 0.25  # world units between a domino and its partner
RUN_SHARE = 0.9  # the share of both runs' dominoes that must have a partner
ROUTE_DEGREES = 10.0
OPENING_TOLERANCE = 0.5

# Deliberate revisits, (earlier, later): the reason is in docs/levels.md.
ALLOWED = {
    (10, 11): "the slider, alone on a shot the player has just made",
}
MOST_ALLOWED = 2

DOCS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                                     "levels.md"))

# run: [(x, z, heading)] with the head first; route: [(x, z)] from the ball to the head.
Layout = namedtuple("Layout", "index note run route")


def heading_of(dx, dz):
    return math.degrees(math.atan2(dx, dz))


def in_frame(points, origin, heading, flip):
    """`points` relative to `origin`, turned so that `heading` points along +z, x negated when flipped."""
    c, s = math.cos(math.radians(heading)), math.sin(math.radians(heading))
    out = []
    for x, z in points:
        dx, dz = x - origin[0], z - origin[1]
        fx, fz = dx * c - dz * s, dx * s + dz * c
        out.append((-fx if flip else fx, fz))
    return out


def partnered(points, others, tolerance):
    return sum(1 for p in points if any(math.hypot(p[0] - q[0], p[1] - q[1]) <= tolerance for q in others))


def same_run(a, b):
    """Whether two runs [(x, z, heading)], head first, are one run up to a shift, a turn and a mirror."""
    if not a or not b:
        return False
    na = in_frame([p[:2] for p in a], a[0][:2], a[0][2], False)
    for flip in (False, True):
        nb = in_frame([p[:2] for p in b], b[0][:2], b[0][2], flip)
        matched = partnered(na, nb, RUN_TOLERANCE) + partnered(nb, na, RUN_TOLERANCE)
        if matched >= RUN_SHARE * (len(na) + len(nb)):
            return True
    return False


def leg_headings(route):
    return [heading_of(b[0] - a[0], b[1] - a[1]) for a, b in zip(route, route[1:])]


def same_route(a, b):
    ha, hb = leg_headings(a), leg_headings(b)
    if len(ha) != len(hb):
        return False
    for sign in (1, -1):
        if all(abs((x - sign * y + 180) % 360 - 180) <= ROUTE_DEGREES for x, y in zip(ha, hb)):
            return True
    return False


def same_opening(a, b):
    (ax, az), (bx, bz) = (a[1][0] - a[0][0], a[1][1] - a[0][1]), (b[1][0] - b[0][0], b[1][1] - b[0][1])
    return min(math.hypot(ax - bx, az - bz), math.hypot(ax + bx, az - bz)) <= OPENING_TOLERANCE


def compare(a, b):
    """What two layouts share, or None when they are different puzzles: "run and route", "run and opening"
    or "run, route and opening"."""
    if not same_run(a.run, b.run):
        return None
    route, opening = same_route(a.route, b.route), same_opening(a.route, b.route)
    if route and opening:
        return "run, route and opening"
    if route:
        return "run and route"
    if opening:
        return "run and opening"
    return None


def near_copies(layouts):
    """Every pair (a, b, what) of near-copies, a earlier than b."""
    out = []
    for i, a in enumerate(layouts):
        for b in layouts[i + 1:]:
            what = compare(a, b)
            if what:
                out.append((a, b, what))
    return out


def check(layouts, allowed, docs_text):
    """The problems as lines of text: near-copies that are not allowed, and allowed revisits that are too
    many, no longer copies, or not named in the docs."""
    problems = []
    found = set()
    for a, b, what in near_copies(layouts):
        found.add((a.index, b.index))
        if (a.index, b.index) not in allowed:
            problems.append("Level%02d and Level%02d are one puzzle (the same %s): %s / %s" % (
                a.index, b.index, what, a.note, b.note))
    if len(allowed) > MOST_ALLOWED:
        problems.append("%d revisits are allowed; at most %d may be" % (len(allowed), MOST_ALLOWED))
    for earlier, later in sorted(allowed):
        if (earlier, later) not in found:
            problems.append("Level%02d no longer revisits Level%02d: take it off the allowed list" % (
                later, earlier))
        if not re.search(r"Level%02d revisits Level%02d" % (later, earlier), docs_text):
            problems.append("docs/levels.md does not say why Level%02d revisits Level%02d" % (later, earlier))
    return problems


def layouts_of(levels):
    return [Layout(lv.index, lv.note, lv.dominoes + lv.source + lv.mirror_line, list(lv.route)) for lv in levels]


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import levels  # noqa: E402

    layouts = layouts_of(levels.levels())
    with open(DOCS, encoding="utf-8") as f:
        docs_text = f.read()
    problems = check(layouts, ALLOWED, docs_text)
    for line in problems:
        print("check_copies: " + line, file=sys.stderr)
    if problems:
        return 1
    print("check_copies: %d levels, no two alike (%d deliberate revisits)" % (len(layouts), len(ALLOWED)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
