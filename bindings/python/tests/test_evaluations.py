"""The display evaluations of the Python package give what liborvi-colour's C functions give:
an unread black as a bound, a greyscale's undefined figures as None, a refused ramp as a
ColourError with the library's reason."""

import unittest

from orvi import colour, evaluations


class EvaluationsTest(unittest.TestCase):
    def test_contrast_keeps_an_unread_black_as_a_bound(self):
        result = evaluations.contrast((120.0, 0.6, True), (0.0, 0.002, False))
        self.assertFalse(result.black_resolved)
        self.assertAlmostEqual(result.black_Y, 0.002)
        self.assertAlmostEqual(result.ratio, 60000.0)
        self.assertEqual(result.ratio_high, 0.0)
        self.assertIsNone(evaluations.contrast((120.0, 0.6, False), (0.1, 0.01, True)))
        with self.assertRaises(colour.ColourError):
            evaluations.contrast((120.0, 0.6, True), (float("nan"), 0.0, True))

    def test_greyscale_steps_and_summary(self):
        levels = [0.0, 0.5, 1.0]
        measured = [colour.tristimulus((0.3127, 0.3290), 0.2 + 99.8 * level ** 2.4)
                    for level in levels]
        steps, summary = evaluations.evaluate_greyscale(levels, measured, "power", 2.4)
        self.assertIsNone(steps[0].gamma)
        self.assertAlmostEqual(steps[1].gamma, 2.4, places=10)
        self.assertAlmostEqual(steps[1].delta_e2000, 0.0, places=8)
        self.assertAlmostEqual(steps[1].target_Y,
                               evaluations.tone_target_luminance("power", 0.5, 100.0, 0.2, 2.4))
        self.assertAlmostEqual(summary.average_gamma, 2.4, places=10)
        self.assertAlmostEqual(steps[2].cct[0], 6504.0, delta=5.0)
        with self.assertRaises(colour.ColourError) as refused:
            evaluations.evaluate_greyscale([0.0, 0.5, 0.9], measured)
        self.assertEqual(refused.exception.why, "no step is at level 1 (the white)")
        with self.assertRaises(ValueError):
            evaluations.evaluate_greyscale(levels, measured, "gamma")

    def test_verification_figures(self):
        X, Y, Z = evaluations.colour_space_xyz("srgb", (1.0, 0.0, 0.0), 100.0)
        self.assertAlmostEqual(Y, 21.26, delta=0.01)
        summary = evaluations.summarise_delta_e([0.2, 0.4, 3.0], 1.5, 2.0)
        self.assertEqual((summary.count, summary.worst, summary.passed), (3, 2, False))
        self.assertAlmostEqual(summary.average, 1.2)

    def test_a_profile_predicts_the_display_it_was_built_from(self):
        levels = [0.0, 0.25, 0.5, 0.75, 1.0]

        def show(r, g, b):
            return evaluations.colour_space_xyz("srgb", (r, g, b), 100.0)

        ramps = [[show(v, 0, 0) for v in levels], [show(0, v, 0) for v in levels],
                 [show(0, 0, v) for v in levels]]
        profile = evaluations.build_display_profile(
            show(1, 1, 1), show(0, 0, 0), [show(1, 0, 0), show(0, 1, 0), show(0, 0, 1)],
            levels, ramps, version=2, description="Python display")
        self.assertEqual(profile[36:40], b"acsp")
        self.assertEqual(profile[8], 2)
        (grey,) = evaluations.display_profile_xyz(profile, [(0.5, 0.5, 0.5)])
        self.assertAlmostEqual(grey[1], show(0.5, 0.5, 0.5)[1], delta=0.05)
        with self.assertRaises(colour.ColourError) as refused:
            evaluations.build_display_profile(show(1, 1, 1), show(0, 0, 0), [show(1, 0, 0)] * 3,
                                              levels, ramps)
        self.assertEqual(refused.exception.code, -2)

    def test_uniformity_against_the_centre(self):
        white = colour.tristimulus((0.3127, 0.3290), 100.0)
        cells = [white] * 9
        cells[0] = colour.tristimulus((0.3127, 0.3290), 85.0)
        result, passed = evaluations.evaluate_uniformity(cells, 3, 3)
        self.assertFalse(passed)
        self.assertAlmostEqual(result[0].luminance_deviation_percent, -15.0)
        self.assertEqual([c.passed for c in result].count(False), 1)
        self.assertTrue(evaluations.evaluate_uniformity(cells, 3, 3, luminance_percent=15.0)[1])
        with self.assertRaises(colour.ColourError):
            evaluations.evaluate_uniformity(cells[:4], 2, 2)

    def test_white_point_guidance(self):
        d65 = evaluations.daylight_locus(6504.0)
        advice = evaluations.white_point_guidance(colour.tristimulus((0.30, 0.31), 100.0), d65)
        self.assertLess(advice.change_percent[2], 0.0)
        self.assertGreater(advice.delta_upvp, 0.005)
        self.assertIsNone(evaluations.white_point_guidance((0.0, 0.0, 0.0), d65))


if __name__ == "__main__":
    unittest.main()
