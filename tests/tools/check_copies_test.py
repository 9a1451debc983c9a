#!/usr/bin/env python3
"""tools/scenes/check_copies.py on tiny levels: a run copied with a flip, a shift, a turn and a domino more is
caught, different puzzles pass, and the allowed revisits must be few, real and named in the docs."""

import importlib.util
import math
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "tools" / "scenes" / "check_copies.py"
_spec = importlib.util.spec_from_file_location("check_copies", SCRIPT)
check_copies = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(check_copies)
Layout = check_copies.Layout


def run(start, heading, turns):
    """Dominoes 0.3 apart from `start`, turning by each of `turns` degrees (one per domino) from `heading`."""
    x, z = start
    poses = [(x, z, heading)]
    for turn in turns:
        heading += turn
        x += 0.3 * math.sin(math.radians(heading))
        z += 0.3 * math.cos(math.radians(heading))
        poses.append((x, z, heading))
    return poses


def moved(poses, dx, dz, degrees, flip=False):
    """The poses flipped across x = 0, then turned about the origin and shifted."""
    c, s = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    out = []
    for x, z, h in poses:
        if flip:
            x, h = -x, -h
        out.append((x * c + z * s + dx, -x * s + z * c + dz, h + degrees))
    return out


BALL = (0.0, -4.0)
BEND = run((-1.0, 1.0), 60, [0] * 3 + [-10] * 9 + [0] * 4)
ORIGINAL = Layout(3, "one bounce into a bend", BEND, [BALL, (-2.5, -2.0), (-1.0, 1.0)])
# The same run flipped, turned by 30 degrees, shifted and one domino longer; the shot mirrored.
COPY = Layout(7, "the same, mirrored", moved(BEND, 2.0, 0.5, 30, flip=True) + [(9, 9, 0)],
              [BALL, (2.5, -2.0), (1.0, 1.0)])


class CompareLevels(unittest.TestCase):
    def test_copies_up_to_a_flip_a_shift_and_a_turn_are_caught(self):
        self.assertEqual(check_copies.compare(ORIGINAL, COPY), "run, route and opening")
        # The same run behind a different first mirror, whose route still follows the same headings.
        longer = Layout(8, "the same route, from further off", moved(BEND, -0.5, 0.4, 0),
                        [BALL, (-3.0, -1.6), (-1.5, 1.4)])
        self.assertEqual(check_copies.compare(ORIGINAL, longer), "run and route")

    def test_different_puzzles_pass(self):
        cases = {
            "another run, the same shot": Layout(4, "a U-turn", run((-1.0, 1.0), 60, [0, 0] + [-20] * 10),
                                                 ORIGINAL.route),
            "the same run, another shot": Layout(5, "two bounces", BEND, [BALL, (2.8, -3.0), (2.8, 2.0), (-1.0, 1.0)]),
            "the same run, straight at it": Layout(6, "no mirror", BEND, [BALL, (-1.0, 1.0)]),
        }
        for name, other in cases.items():
            with self.subTest(name):
                self.assertIsNone(check_copies.compare(ORIGINAL, other))

    def test_the_check_lists_copies_and_keeps_the_allowed_list_honest(self):
        other = Layout(9, "straight at a line", run((0, -1), 0, [0] * 8), [BALL, (0, -1)])
        layouts = [ORIGINAL, other, COPY]
        named = "Level07 revisits Level03: the slider is its point."
        cases = {
            "a copy": ({}, named, ["Level03 and Level07 are one puzzle (the same run, route and opening)"]),
            "an allowed revisit": ({(3, 7): "slider"}, named, []),
            "an allowed revisit not in the docs": ({(3, 7): "slider"}, "", ["does not say why Level07 revisits"]),
            "an allowed pair that is no copy": ({(3, 7): "", (3, 9): ""}, named + " Level09 revisits Level03",
                                                ["Level09 no longer revisits Level03"]),
            "too many allowed": ({(3, 7): "", (1, 2): "", (4, 5): ""}, named, ["3 revisits are allowed; at most 2"]),
        }
        for name, (allowed, docs, expected) in cases.items():
            with self.subTest(name):
                problems = check_copies.check(layouts, allowed, docs)
                for text in expected:
                    self.assertTrue(any(text in line for line in problems), (text, problems))
                if not expected:
                    self.assertEqual(problems, [])


if __name__ == "__main__":
    unittest.main()
