#!/usr/bin/env python3
"""tools/scenes/make_hints.py on small solver tables: the winning aim it takes from each level's runs, the
tables it reads (with the pixel column and without, notes after the runs, levels not won) and the ones it
refuses."""

import importlib.util
import tempfile
import textwrap
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "tools" / "scenes" / "make_hints.py"
_spec = importlib.util.spec_from_file_location("make_hints", SCRIPT)
make_hints = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(make_hints)


def read(text):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(textwrap.dedent(text))
    try:
        return make_hints.read_table(f.name)
    finally:
        Path(f.name).unlink()


class AimTest(unittest.TestCase):
    def test_the_centre_of_the_widest_run_nearest_the_start_of_equals(self):
        cases = [
            ([(-10, 10)], 0.0),
            ([(-33, -31), (-30, -17)], -23.5),
            ([(3, 8), (36, 36), (38.5, 51)], 44.75),
            ([(-80, -80), (-76.5, -71.5)], -74.0),
            ([(60, 60)], 60.0),
            ([(-44, -40), (40, 44), (10, 14)], 12.0),
        ]
        for runs, turn in cases:
            with self.subTest(runs=runs):
                self.assertEqual(make_hints.aim(runs), turn)


class TableTest(unittest.TestCase):
    def test_both_layouts_of_the_table_notes_and_levels_not_won(self):
        old = read("""\
            Turns are degrees from the ball's start.
            level  won   share  degrees  plays  winning turns
                0  yes    5.7%     20.5    118  -10..10
                1  yes    5.3%     19.0    135  15.5..34
            2 levels, 0 cannot be won; 253 plays in 1.0 s
            """)
        self.assertEqual(old, {0: [(-10, 10)], 1: [(15.5, 34)]})
        new = read("""\
            level  won   share  degrees  plays    px  winning turns
                0  yes    5.7%     20.5    118   300  -10..10
                1  no        -        -      -     -  not played: no such template
                2  no     0.0%      0.0     72     -  none won; at best 3 of 20 dominoes fell
                3  yes    0.4%      1.5     82    30  -42, -40.5..-40; window under the least
                4  yes    0.4%      1.5     82    30  40..41 (refinement cut short at 400 aims); off the screen: 90
            5 levels, 2 cannot be won
            """)
        self.assertEqual(new, {0: [(-10, 10)], 3: [(-42, -42), (-40.5, -40)], 4: [(40, 41)]})

    def test_a_table_it_cannot_read_stops_it_with_the_reason(self):
        for name, text, reason in [
            ("no header", "0  yes  5.7%  20.5  118  -10..10\n", "no header line"),
            ("nothing won", "level  won  share  degrees  plays  winning turns\n  0  no  -  -  -  none won\n",
             "no level is won"),
            ("a broken run", "level  won  share  degrees  plays  winning turns\n  0  yes  1%  1  1  -10..x\n",
             "level 0: \"-10..x\" is not a run"),
        ]:
            with self.subTest(name):
                with self.assertRaises(SystemExit) as stop:
                    read(text)
                self.assertIn(reason, str(stop.exception))


if __name__ == "__main__":
    unittest.main()
