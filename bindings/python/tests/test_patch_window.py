"""The patch window from Python without a browser: its address, and failures as ColourError with
the library's name and reason (the browser itself is tested in tests/colourlib)."""

import re
import unittest

import orvi


class PatchWindowTest(unittest.TestCase):
    def test_serves_the_loopback_under_a_token(self):
        with orvi.PatchWindow() as window, orvi.PatchWindow() as other:
            self.assertRegex(window.url, r"^http://127\.0\.0\.1:\d+/[0-9a-f]{32}/$")
            self.assertNotEqual(re.sub(r":\d+", "", window.url), re.sub(r":\d+", "", other.url))

    def test_failures_carry_the_librarys_name_and_reason(self):
        cases = [  # patch, status name, a part of the reason
            ({"rgb": (0, 2, 0)}, "OrvcErrInvalidArgument", "G value 2 is outside 0..1"),
            ({"rgb": (1, 1, 1), "grid": (2, 2), "cell": (2, 0)}, "OrvcErrInvalidArgument",
             "is not in a grid of 2 x 2"),
            ({"rgb": (1, 1, 1)}, "OrvcErrPatchWindowNotOpened", "within 100 ms"),
        ]
        with orvi.PatchWindow(open_timeout_ms=100) as window:
            for patch, name, why in cases:
                rgb = patch.pop("rgb")
                with self.subTest(patch=patch):
                    with self.assertRaises(orvi.colour.ColourError) as raised:
                        window.show(rgb, **patch)
                    self.assertEqual(raised.exception.name, name)
                    self.assertIn(why, raised.exception.why)

    def test_a_poll_time_out_below_the_shortest_is_refused(self):
        with self.assertRaises(orvi.colour.ColourError) as raised:
            orvi.PatchWindow(poll_timeout_ms=10)
        self.assertEqual(raised.exception.name, "OrvcErrInvalidArgument")
        self.assertIn("shorter than the shortest, 50 ms", raised.exception.why)

    def test_a_closed_window_refuses_calls(self):
        window = orvi.PatchWindow()
        window.close()
        window.close()
        with self.assertRaises(ValueError):
            window.show((0, 0, 0))


if __name__ == "__main__":
    unittest.main()
