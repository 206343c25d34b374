"""The colour files of the Python package against liborvi-colour's own reading of them."""

import math
import os
import tempfile
import unittest

import orvi
from orvi import colour, colour_files


def ccss_text(display="Panel 1", bands=36, first=380, step=10):
    fields = " ".join("SPEC_%d" % (first + i * step) for i in range(bands))
    rows = "".join("S%d %s\n" % (s + 1, " ".join("%.17g" % (0.001 * (1 + (s * i) % 7))
                                                 for i in range(bands))) for s in range(3))
    return ("CCSS\nDESCRIPTOR \"Test panel\"\nTECHNOLOGY \"LCD\"\nDISPLAY '%s'\n"
            "SPECTRAL_BANDS \"%d\"\nSPECTRAL_START_NM \"%d\"\nSPECTRAL_END_NM \"%d\"\n"
            "NUMBER_OF_FIELDS %d\nBEGIN_DATA_FORMAT\nSAMPLE_ID %s\nEND_DATA_FORMAT\n"
            "NUMBER_OF_SETS 3\nBEGIN_DATA\n%sEND_DATA\n"
            % (display, bands, first, first + (bands - 1) * step, bands + 1, fields, rows))


class CcssTest(unittest.TestCase):
    def test_samples_become_display_data(self):
        ccss = colour_files.read_ccss(ccss_text('Office 27"'), "panel.ccss")
        self.assertEqual(len(ccss.display_data), 600 + 3 * (128 + 28 + 351 * 8))
        self.assertEqual(ccss.display_data[:9], b"EDR DATA1")
        self.assertEqual([name for name, _ in ccss.samples], ["S1", "S2", "S3"])
        self.assertEqual(len(ccss.samples[0][1]), 351)
        self.assertEqual(ccss.samples[1][1][0], 0.001)
        self.assertEqual((ccss.display_name, ccss.label_prefix, ccss.label_suffix),
                         ("Test panel", "LCD ", 'Office 27"'))
        self.assertEqual(ccss.warnings, [])

    def test_its_display_data_calibrates_an_instrument_for_its_display(self):
        ccss = colour_files.read_ccss(ccss_text(), "panel.ccss")
        white = ccss.samples[2][1]
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.noise(0.0)
            light.spectrum(white)
            with orvi.Instrument() as instrument:
                instrument.calibrate_from_buffer(ccss.display_data)
                xyz = instrument.measure_xyz()
        truth = colour.spectrum_xyz(white)
        for measured, expected in zip(xyz, truth):
            self.assertAlmostEqual(measured, expected, delta=0.01 * expected)

    def test_names_that_contradict_the_keywords_are_refused_with_both(self):
        text = ccss_text().replace('SPECTRAL_END_NM "730"', 'SPECTRAL_END_NM "780"')
        with self.assertRaises(colour_files.FileError) as caught:
            colour_files.read_ccss(text, "panel.ccss")
        self.assertEqual(str(caught.exception),
                         "panel.ccss: the fields run SPEC_380 to SPEC_730 (380 to 730 nm) but "
                         "SPECTRAL_START_NM and SPECTRAL_END_NM say 380 to 780 nm")
        self.assertEqual(caught.exception.name, "OrvcErrFileContent")

    def test_a_file_is_read_and_a_malformed_one_names_its_line(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "panel.ccss")
            with open(path, "w") as file:
                file.write(ccss_text())
            self.assertEqual(len(colour_files.read_ccss_file(path).samples), 3)
            with open(path, "w") as file:
                file.write("CCSS\nDISPLAY \"Office\n")
            with self.assertRaises(colour_files.FileError) as caught:
                colour_files.read_ccss_file(path)
            self.assertEqual(caught.exception.why,
                             path + ": line 2: a quote that is not closed on its line")


class CcmxAndCgatsTest(unittest.TestCase):
    def test_a_correction_round_trips_exactly_and_applies(self):
        ccmx = colour_files.Ccmx((1.1, 0.02, 0.0, 0.0, 0.95, 1.0 / 3.0, 0.01, 0.0, 1.2),
                                 descriptor="fit", display='Office 27"')
        back = colour_files.read_ccmx(colour_files.write_ccmx(ccmx), "m.ccmx")
        self.assertEqual(back, ccmx)
        corrected = colour_files.apply_ccmx(back, (40.0, 50.0, 60.0))
        self.assertEqual(corrected.Y, 0.95 * 50.0 + 60.0 / 3.0)
        with self.assertRaises(colour_files.FileError):
            colour_files.write_ccmx(ccmx._replace(display="two\nlines"))

    def test_tables_round_trip_cell_for_cell(self):
        table = colour_files.CgatsTable(
            "CTI3", [("DESCRIPTOR", "it's here"), ("NOTE", "")], ["SAMPLE_ID", "XYZ_Y", "NAME"],
            [["007", colour_files.format_number(0.1 + 0.2), "two words"],
             ["2", colour_files.format_number(math.inf), ""]])
        [back] = colour_files.read_cgats(colour_files.write_cgats([table]))
        self.assertEqual(back, table)
        self.assertEqual(float(back.sets[0][1]), 0.1 + 0.2)
        self.assertEqual(back.keyword("descriptor"), "it's here")
        self.assertEqual(back.field("xyz_y"), 1)


if __name__ == "__main__":
    unittest.main()
