#!/usr/bin/env python3
"""The factory calibration's rule for a level, on a model of the renderer:
loudness and peak follow the output gain exactly and are read to 0.01 dB, as
velmora-render prints them. From wherever a level starts, one pass lands it
and every later pass leaves it there."""

import importlib.util
import os
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
_spec = importlib.util.spec_from_file_location(
    "generate_factory_content", os.path.join(ROOT, "scripts", "generate-factory-content.py"))
content = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(content)

CEILING = -1.0


def reading(gain, ideal, peak_bound):
    """(loudness, peak) the renderer prints for a sound at `gain` whose ideal
    level is `ideal`, set by its loudness or by its peaks."""
    offset = gain - ideal
    if peak_bound:
        return round(content.TARGET_LUFS - 6.0 + offset, 2), round(CEILING + content.PEAK_BOUND_REDUCTION_DB + offset, 2)
    return round(content.TARGET_LUFS + offset, 2), round(CEILING - 12.0 + offset, 2)


def calibrated(gain, ideal, peak_bound):
    return content.settled_level(gain, *reading(gain, ideal, peak_bound), CEILING)[0]


def starts_around(ideal):
    """Every 0.1 dB level within 2 dB of `ideal`, inside the gain's range."""
    centre = round(ideal, 1)
    low, high = content.OUTPUT_GAIN_RANGE
    return [round(centre + k / 10, 1) for k in range(-20, 21) if low <= round(centre + k / 10, 1) <= high]


# Ideal levels half-way between two steps (the ones that used to flip), on a
# step, just off one, and beyond the top of the range.
IDEALS = [-8.45, 5.85, -0.15, 0.15, -11.65, -3.0, 2.02, -0.98, 7.3]


class SettledLevel(unittest.TestCase):
    def test_a_second_pass_keeps_every_level_the_first_set(self):
        for peak_bound in (False, True):
            for ideal in IDEALS:
                for start in starts_around(ideal):
                    with self.subTest(ideal=ideal, start=start, peak_bound=peak_bound):
                        first = calibrated(start, ideal, peak_bound)
                        self.assertEqual(calibrated(first, ideal, peak_bound), first)
                        self.assertLess(abs(first - min(ideal, content.OUTPUT_GAIN_RANGE[1])), 0.1 + 1e-9)

    def test_both_steps_around_a_half_way_ideal_stay(self):
        for ideal, below, above in ((-8.45, -8.5, -8.4), (5.85, 5.8, 5.9), (-0.15, -0.2, -0.1)):
            for peak_bound in (False, True):
                with self.subTest(ideal=ideal, peak_bound=peak_bound):
                    self.assertEqual(calibrated(below, ideal, peak_bound), below)
                    self.assertEqual(calibrated(above, ideal, peak_bound), above)

    def test_a_level_a_step_or_more_away_moves_to_the_nearest_step_a_tie_to_the_quieter(self):
        cases = [  # (start, ideal, peak-bound, level after a pass)
            (-6.0, -8.45, False, -8.5),
            (-10.0, -8.45, False, -8.5),
            (5.4, 5.85, True, 5.8),
            (-8.3, -8.45, False, -8.5),
            (-6.0, 2.02, False, 2.0),
            (-6.0, -0.98, True, -1.0),
            (-6.0, 7.3, False, 6.0),
            (-59.0, -70.0, False, -60.0),
        ]
        for start, ideal, peak_bound, level in cases:
            with self.subTest(start=start, ideal=ideal):
                self.assertEqual(calibrated(start, ideal, peak_bound), level)

    def test_the_tighter_of_loudness_and_peaks_sets_the_level(self):
        # Loud enough already, but the peaks would make the limiter reduce by 1.5 dB.
        level, peak_bound = content.settled_level(0.0, content.TARGET_LUFS, CEILING + 1.5, CEILING)
        self.assertEqual((level, peak_bound), (-1.0, True))
        # 3 LU short of the target with the peaks 4 dB under the bound.
        level, peak_bound = content.settled_level(0.0, content.TARGET_LUFS - 3.0, CEILING - 3.5, CEILING)
        self.assertEqual((level, peak_bound), (3.0, False))


if __name__ == "__main__":
    unittest.main()
