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


if __name__ == "__main__":
    unittest.main()
