"""The patch loop from Python: the virtual display's source and a source of Python's own, with
the readings against the display's truth and a failing source's sentence."""

import unittest

import orvi
from orvi import patches


class PatchLoopTest(unittest.TestCase):
    COLOURS = [(1.0, 1.0, 1.0), (0.0, 0.0, 0.0), (0.8, 0.3, 0.1)]

    def test_the_virtual_display_is_measured_within_the_instruments_accuracy(self):
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.noise(0.0)
            display = bus.add_display()
            light.place_on(display)
            saved = []
            with orvi.Instrument() as instrument:
                readings = patches.measure_patches(
                    instrument, display, self.COLOURS, settle_ms=20, bus=bus,
                    on_patch=lambda index, reading: saved.append((index, reading)))
            truth = [display.true_xyz(*rgb) for rgb in self.COLOURS]
        self.assertEqual([index for index, _ in saved], [0, 1, 2])
        self.assertEqual([reading for _, reading in saved], readings)
        for reading, exact in zip(readings, truth):
            self.assertAlmostEqual(reading.xyz.Y, exact[1], delta=0.02 * exact[1] + 0.005)

    def test_a_source_of_pythons_own_and_its_failure(self):
        with orvi.VirtualBus() as bus:
            light = bus.add()
            display = bus.add_display()
            light.place_on(display)
            shown = []

            def show(rgb, index, count):
                if index == 2:
                    raise RuntimeError("the window was closed")
                shown.append((rgb, index, count))
                display.show(*rgb)

            with orvi.Instrument() as instrument:
                with self.assertRaises(patches.PatchError) as raised:
                    patches.measure_patches(instrument, show, self.COLOURS, settle_ms=20,
                                            bus=bus)
        self.assertEqual(shown, [(self.COLOURS[0], 0, 3), (self.COLOURS[1], 1, 3)])
        self.assertEqual(raised.exception.name, "OrvcErrPatchSource")
        self.assertIn("patch 3 of 3", str(raised.exception))
        self.assertIn("the window was closed", str(raised.exception))
        self.assertEqual(len(raised.exception.readings), 2)

    def test_windows_and_cells_light_only_their_part_of_the_virtual_display(self):
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.noise(0.0)
            display = bus.add_display()
            display.response_time(0.0)
            with orvi.Instrument() as instrument:
                light.place_on(display, 0.9, 0.1)
                display.show(1, 1, 1, grid=(3, 3), cell=(2, 0))
                lit = instrument.measure_xyz().Y
                display.show(1, 1, 1, window_percent=10)
                dark = instrument.measure_xyz().Y
            truth = display.true_xyz(1, 1, 1, 0.9, 0.1)[1]
        self.assertAlmostEqual(lit, truth, delta=0.02 * lit)
        self.assertLess(dark, 0.01 * lit)


if __name__ == "__main__":
    unittest.main()
