"""The colorimetry of the Python package against liborvi-colour's C functions and a reading of
the virtual instrument."""

import ctypes
import math
import os
import tempfile
import unittest

import orvi
from orvi import _library, colour


class ColorimetryTest(unittest.TestCase):
    def test_a_reading_gets_its_chromaticity_and_temperature_from_the_c_library(self):
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.noise(0.0)
            light.blackbody(2856.0, 100.0)
            with orvi.Instrument() as instrument:
                reading = instrument.measure()
                xyz = instrument.last_xyz()
        xy = colour.chromaticity(xyz)
        self.assertAlmostEqual(xy.x, reading.x, places=12)
        self.assertAlmostEqual(xy.y, reading.y, places=12)
        c_result = _library.OrvcCCT()
        status = _library.colour().OrvcCorrelatedColourTemperature(
            ctypes.byref(_library.OrvcxyY(xy.x, xy.y, 1.0)), ctypes.byref(c_result))
        self.assertEqual(status, 0)
        self.assertEqual(colour.correlated_colour_temperature(xy),
                         (c_result.kelvin, c_result.duv))
        self.assertAlmostEqual(c_result.kelvin, 2856.0, delta=60.0)

    def test_conversions_round_trip(self):
        d65 = colour.Chromaticity(0.31271, 0.32902)
        upvp = colour.uv(d65)
        self.assertAlmostEqual(upvp.u, 0.1978, places=4)
        self.assertAlmostEqual(upvp.v, 0.4683, places=4)
        back = colour.chromaticity_of_uv(upvp)
        self.assertAlmostEqual(back.x, d65.x, places=14)
        xyz = colour.tristimulus(d65, 100.0)
        self.assertIsInstance(xyz, orvi.XYZ)
        self.assertAlmostEqual(colour.chromaticity(xyz).y, d65.y, places=14)
        white = (95.047, 100.0, 108.883)
        self.assertEqual(colour.lab(white, white), (100.0, 0.0, 0.0))
        self.assertAlmostEqual(colour.delta_e2000((50.0, 2.6772, -79.7751),
                                                  (50.0, 0.0, -82.7485)), 2.0425, places=4)

    def test_undefined_results_are_none_and_bad_arguments_raise(self):
        self.assertIsNone(colour.chromaticity((0.0, 0.0, 0.0)))
        self.assertIsNone(colour.tristimulus((0.3, 0.0), 10.0))
        self.assertIsNone(colour.correlated_colour_temperature(colour.planckian_locus(900.0)))
        self.assertIsNone(colour.correlated_colour_temperature((0.7, 0.5)))
        with self.assertRaises(colour.ColourError) as raised:
            colour.chromaticity((math.nan, 1.0, 1.0))
        self.assertEqual(raised.exception.name, "OrvcErrInvalidArgument")
        with self.assertRaises(colour.ColourError):
            colour.lab((1.0, 1.0, 1.0), (1.0, 0.0, 1.0))

    def test_numbers_are_read_as_the_sdk_reads_them(self):
        self.assertEqual(colour.parse_number("3.28e-310"), 3.28e-310)
        self.assertEqual(colour.parse_number("-7.25"), -7.25)
        for text in ("0,5", " 1", "inf", "nan", "1e400", ""):
            self.assertIsNone(colour.parse_number(text), text)
        self.assertEqual(colour.status_name(-2), "OrvcErrUndefined")


class SpectrumTest(unittest.TestCase):
    def test_a_relative_spectrum_becomes_a_light_of_the_luminance_asked(self):
        d65 = colour.illuminant_d65()
        self.assertEqual(d65[560 - colour.SPECTRUM_FIRST_NM], 100.0)
        light = colour.scale_spectrum(d65, 80.0)
        self.assertAlmostEqual(colour.spectrum_xyz(light).Y, 80.0, places=9)
        with orvi.VirtualBus() as bus:
            bus.add().spectrum(light)
            with orvi.Instrument() as instrument:
                self.assertAlmostEqual(instrument.measure().Y, 80.0, delta=1.5)
        self.assertIsNone(colour.scale_spectrum([0.0] * colour.SPECTRUM_SAMPLES, 80.0))
        self.assertAlmostEqual(colour.spectral_locus(700).x, 0.7347, places=4)

    def test_spectrum_texts_and_files_are_read_or_refused_with_the_line(self):
        spectrum = colour.read_spectrum_text("380 1\n730 2\n")
        self.assertEqual((spectrum[0], spectrum[-1]), (1.0, 2.0))
        with self.assertRaises(colour.ColourError) as raised:
            colour.read_spectrum_text("380 1\n390 0,5\n", "lamp.txt")
        self.assertEqual(raised.exception.name, "OrvcErrFileSyntax")
        self.assertIn("lamp.txt:2: expected two numbers", raised.exception.why)
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "lamp.txt")
            with open(path, "w") as file:
                file.write("380 3.28e-310\n730 1\n")
            self.assertEqual(colour.read_spectrum_file(path)[0], 3.28e-310)
            with self.assertRaises(colour.ColourError) as raised:
                colour.read_spectrum_file(os.path.join(folder, "missing.txt"))
            self.assertEqual(raised.exception.name, "OrvcErrFileOpen")


if __name__ == "__main__":
    unittest.main()


class FlickerTest(unittest.TestCase):
    def test_measured_and_analysed_flicker_of_the_virtual_backlight(self):
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.d65(100.0)
            light.flicker(orvi.SQUARE, 144.0, 0.8)
            with orvi.Instrument() as instrument:
                measured = colour.measure_flicker(instrument)
                capture = (7, instrument.capture_backlight(7))
        self.assertEqual(measured.verdict, colour.FLICKER_MEASURED)
        self.assertAlmostEqual(measured.frequency, 144.0, delta=0.7)
        self.assertAlmostEqual(measured.flicker_index, 1.0 / 3.0, delta=0.02)
        self.assertEqual(measured.ieee1789, colour.IEEE1789_RISK)
        analysed = colour.analyse_flicker([capture])
        self.assertEqual(analysed.verdict, colour.FLICKER_MEASURED)
        self.assertAlmostEqual(analysed.frequency, 144.0, delta=0.7)
        with self.assertRaises(colour.ColourError) as raised:
            colour.analyse_flicker([])
        self.assertEqual(raised.exception.code, -1)

    def test_metrics_a_grid_locked_period_cannot_show_are_none(self):
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.d65(100.0)
            light.flicker(orvi.SQUARE, 2000.0, 0.8)
            with orvi.Instrument() as instrument:
                measured = colour.measure_flicker(instrument)
        self.assertEqual(measured.verdict, colour.FLICKER_MEASURED)
        self.assertAlmostEqual(measured.frequency, 2000.0, delta=10.0)
        self.assertEqual(measured.phases_met, 5)
        self.assertAlmostEqual(measured.percent_flicker, 200.0 / 3.0, delta=1.0)
        self.assertIsNone(measured.flicker_index)
        self.assertIsNone(measured.rms_percent)
        self.assertIsNone(measured.contrast_percent)
