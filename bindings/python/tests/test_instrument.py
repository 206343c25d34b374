"""The Python interface against the virtual instrument, checked against the C interface."""

import ctypes
import math
import os
import re
import sys
import tempfile
import unittest

import orvi
from orvi import _library

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "docs"))
import make_samples  # noqa: E402  (the guides' sample display data)


def c_last(instrument, kind):
    """The last measurement as the C interface reports it."""
    values = (ctypes.c_double * 3)()
    status = _library.core().OrviGetLastMeasurement(instrument.handle, kind, 0, values)
    assert status == 0
    return list(values)


class MeasurementTest(unittest.TestCase):
    def test_reading_is_the_c_interfaces_own(self):
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.noise(0.0)
            light.blackbody(2856.0, 100.0)
            with orvi.Instrument() as instrument:
                reading = instrument.measure()
                self.assertIsInstance(reading, orvi.Yxy)
                self.assertEqual(list(reading[:3]), c_last(instrument, 0))
                self.assertEqual(list(instrument.last_xyz()), c_last(instrument, 1))
                self.assertEqual(list(instrument.last_rgb()), c_last(instrument, 2))
                self.assertAlmostEqual(reading.Y, 100.0, delta=1.0)
                self.assertAlmostEqual(reading.x, 0.44757, delta=0.002)
                self.assertAlmostEqual(reading.y, 0.40745, delta=0.002)

    def test_modes_and_kinds_of_result(self):
        with orvi.VirtualBus() as bus:
            bus.add().display(1.0, 1.0, 1.0, 80.0)
            with orvi.Instrument() as instrument:
                for mode in (orvi.MODE_FREQUENCY, orvi.MODE_ADAPTIVE_PERIOD, orvi.MODE_AIO):
                    self.assertAlmostEqual(instrument.measure(mode).Y, 80.0, delta=2.0)
                xyz = instrument.measure_xyz()
                rgb = instrument.last_rgb()
                self.assertGreater(min(rgb), 0.0)
                self.assertAlmostEqual(xyz.Y, 80.0, delta=2.0)
                self.assertAlmostEqual(instrument.measure_ambient().Y, 80.0, delta=40.0)

    def test_choosing_the_identity_calibration(self):
        with orvi.VirtualBus() as bus:
            bus.add().d65(50.0)
            with orvi.Instrument() as instrument:
                catalogue = instrument.calibrations()
                self.assertEqual([c.label for c in catalogue if c.current], ["__Generic CMF__"])
                instrument.choose_calibration("__IDENTITY__")
                xyz = instrument.measure_xyz()
                self.assertEqual(list(xyz), list(instrument.last_rgb()))
                with self.assertRaises(orvi.OrviError) as raised:
                    instrument.choose_calibration("no such calibration")
                self.assertEqual(raised.exception.code, -517)

    def test_flicker(self):
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.display(1.0, 1.0, 1.0, 100.0)
            light.flicker(orvi.SINE, 120.0, 0.5)
            with orvi.Instrument() as instrument:
                self.assertEqual(instrument.backlight_frequency(), 120)
                # A capture every 2.5 ms, integrated over each: 0.3 periods of 120 Hz per sample,
                # so the samples swing around the mean of 50 counts (100 cd/m² at 0.5 per cd/m²).
                light.capture_model(orvi.CAPTURE_INTEGRATED)
                samples = instrument.capture_backlight(25)
                self.assertEqual(len(samples), 256)
                self.assertAlmostEqual(sum(samples) / 256, 50, delta=1.5)
                self.assertGreater(max(samples) - min(samples), 20)
                with self.assertRaises(orvi.OrviError) as raised:
                    instrument.capture_backlight(0)
                self.assertEqual(raised.exception.code, -517)


class StatusTest(unittest.TestCase):
    def test_refused_unlock_raises_with_name_and_code(self):
        with orvi.VirtualBus() as bus:
            bus.add().unlock_key(b"01234567")
            instrument = orvi.Instrument()
            with self.assertRaises(orvi.OrviError) as raised:
                instrument.open()
            self.assertEqual(raised.exception.code, -505)
            self.assertEqual(raised.exception.name, "OrviErrInstrumentLocked")
            self.assertTrue(instrument.locked)

    def test_settings_and_their_refusals(self):
        with orvi.VirtualBus() as bus:
            bus.add()
            with orvi.Instrument() as instrument:
                instrument.integration_time = 0.5
                self.assertEqual(instrument.integration_time, 0.5)
                with self.assertRaises(orvi.OrviError) as raised:
                    instrument.integration_time = -1.0
                self.assertEqual(raised.exception.name, "OrviErrInvalidArgument")
                self.assertEqual(instrument.integration_time, 0.5)
                instrument.measurement_mode = orvi.MODE_AIO
                self.assertEqual(instrument.measurement_mode, orvi.MODE_AIO)
            with self.assertRaises(orvi.OrviError) as raised:
                instrument.measure()
            self.assertEqual(raised.exception.code, -509)

    def test_no_instrument_on_an_empty_bus(self):
        with orvi.VirtualBus():
            self.assertEqual(orvi.count(), 0)
            with self.assertRaises(orvi.OrviError) as raised:
                orvi.Instrument()
            self.assertEqual(raised.exception.name, "OrviErrNoDeviceFound")

    def test_status_names_and_texts_are_the_librarys(self):
        self.assertEqual(orvi.status_name(-523), "OrviErrCommandFailed")
        self.assertEqual(orvi.status_name(0x42), "OrviInstrumentStatus")
        self.assertEqual(orvi.status_name(-2), "OrviUnknownStatus")
        self.assertEqual(orvi.status_text(-102), "no instrument was found")
        error = orvi.OrviError(-505, "OrviDeviceOpen")
        self.assertEqual(str(error), "OrviDeviceOpen failed: the instrument is locked: the unlock "
                         "key was refused (OrviErrInstrumentLocked, -505)")
        self.assertTrue(orvi.toolkit_version().startswith("Orvi SDK"))


class ApiTest(unittest.TestCase):
    def test_a_new_virtual_instrument_sees_the_tools_white(self):
        with orvi.VirtualBus() as bus:
            bus.add().noise(0.0)
            with orvi.Instrument() as instrument:
                reading = instrument.measure()
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.noise(0.0)
            light.display(1.0, 1.0, 1.0, 100.0)
            with orvi.Instrument() as instrument:
                self.assertEqual(instrument.measure(), reading)
        self.assertAlmostEqual(reading.Y, 100.0, delta=2.0)

    def test_listing_instruments_with_their_identity(self):
        with orvi.VirtualBus() as bus:
            bus.add()
            bus.add()
            found = orvi.list_instruments()
            self.assertEqual([i.index for i in found], [0, 1])
            for info in found:
                self.assertIsInstance(info, orvi.InstrumentInfo)
                self.assertTrue(info.serial_number)
                self.assertEqual(info.firmware_version, 540)
                self.assertEqual(info.hardware_revision, "2.0")
                self.assertNotEqual(found[0].path, found[1].path)
        with orvi.VirtualBus():
            self.assertEqual(orvi.list_instruments(), [])

    def test_fit_needs_no_instrument_and_refuses_dependent_rows(self):
        # Samples made with X = 2R, Y = 3G, Z = 4B.
        matrix = orvi.fit_matrix([(30, 0.2, 0.6), (30, 0.3, 0.3), (30, 0.4, 0.3)],
                                 [(5, 10, 2.5), (15, 10, 10), (20, 10, 7.5)])
        expected = ((2, 0, 0), (0, 3, 0), (0, 0, 4))
        for row, want in zip(matrix, expected):
            for value, target in zip(row, want):
                self.assertAlmostEqual(value, target, places=9)
        with self.assertRaises(orvi.OrviError) as raised:
            orvi.fit_matrix([(30, 0.3, 0.3)] * 4, [(15, 10, 10)] * 4)
        self.assertEqual(raised.exception.name, "OrviErrInvalidArgument")
        with self.assertRaises(ValueError):
            orvi.fit_matrix([(30, 0.3, 0.3)] * 3, [(15, 10, 10)] * 2)

    def test_enums_name_the_c_values(self):
        self.assertEqual(orvi.MeasurementMode.AIO, 8)
        self.assertIs(orvi.MODE_AIO, orvi.MeasurementMode.AIO)
        self.assertEqual(orvi.LEDMode.SLOW_BLINK, 3)
        self.assertEqual(orvi.CMFTarget.BOTH, 3)
        with orvi.VirtualBus() as bus:
            bus.add()
            with orvi.Instrument() as instrument:
                instrument.measurement_mode = orvi.MeasurementMode.ESTIMATED_PERIOD
                self.assertIs(instrument.measurement_mode, orvi.MeasurementMode.ESTIMATED_PERIOD)
                instrument.luminance_units = orvi.LuminanceUnits.FOOT_LAMBERT
                self.assertIs(instrument.luminance_units, orvi.LuminanceUnits.FOOT_LAMBERT)
                instrument.set_led(orvi.LEDMode.SINGLE, 0.2)
                with self.assertRaises(orvi.OrviError):
                    instrument.set_led(orvi.LEDMode.BLINK, 100.0)

    def test_cmf_file_and_support_folder(self):
        with orvi.VirtualBus() as bus, tempfile.TemporaryDirectory() as folder:
            bus.add().noise(0.0)
            with orvi.Instrument() as instrument:
                readings = []
                for scale in (1.0, 0.5):
                    path = os.path.join(folder, "cmf%g.txt" % scale)
                    _write_cmf_file(path, scale)
                    instrument.load_cmf_file(path, orvi.CMFTarget.EMISSIVE)
                    readings.append(instrument.measure().Y)
                self.assertGreater(readings[0], 0.0)
                self.assertAlmostEqual(readings[1], 0.5 * readings[0], delta=1e-9 * readings[0])
                with self.assertRaises(orvi.OrviError) as raised:
                    instrument.load_cmf_file(os.path.join(folder, "missing.txt"))
                self.assertEqual(raised.exception.name, "OrviErrCMFFileOpen")
                instrument.set_support_folder(folder)
                self.assertIn("__Generic CMF__", [c.label for c in instrument.calibrations()])

    def test_ambient_through_the_virtual_diffuser_is_lux(self):
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.blackbody(2856.0, 100.0)
            light.diffuser(True)
            with orvi.Instrument() as instrument:
                reading = instrument.measure_ambient()
        self.assertAlmostEqual(reading.Y, 314.16, delta=5.0)
        self.assertAlmostEqual(reading.x, 0.4476, delta=0.004)

    def test_an_instrument_on_the_virtual_display_reads_its_truth_once_settled(self):
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.noise(0.0)
            display = bus.add_display()
            display.response_time(50.0)
            light.place_on(display)
            with orvi.Instrument() as instrument:
                display.show(0.8, 0.4, 0.2)
                early = instrument.measure(orvi.MODE_FREQUENCY)
                bus.advance(50000)
                settled = instrument.measure(orvi.MODE_FREQUENCY)
            truth = display.true_xyz(0.8, 0.4, 0.2)
        self.assertAlmostEqual(settled.Y, truth[1], delta=0.02 * truth[1])
        self.assertLess(early.Y, 0.95 * truth[1])

    def test_verdict_carries_the_uncertainty_and_none_where_undefined(self):
        with orvi.VirtualBus() as bus:
            light = bus.add()
            light.noise(0.0)
            with orvi.Instrument() as instrument:
                self.assertIsNone(instrument.reading_verdict())
                reading = instrument.measure()
                verdict = instrument.reading_verdict()
                self.assertIs(verdict.kind, orvi.ReadingKind.EMISSIVE)
                self.assertIs(verdict.range, orvi.Range.OK)
                self.assertEqual(verdict.Y.value, reading.Y)
                self.assertEqual(verdict.x.value, reading.x)
                self.assertGreater(verdict.Y.uncertainty, 0.0)
                self.assertLessEqual(verdict.y.uncertainty, 0.01)
                self.assertIs(verdict.channels[0].range, orvi.Range.OK)
                light.dark()
                instrument.measure()
                dark = instrument.reading_verdict()
                self.assertIs(dark.range, orvi.Range.UNDER)
                self.assertIsNone(dark.x)
                instrument.measure_ambient()
                self.assertIs(instrument.reading_verdict().kind, orvi.ReadingKind.AMBIENT)

    def test_memory_backup_and_restore_go_through_the_librarys_checks(self):
        with orvi.VirtualBus() as bus, tempfile.TemporaryDirectory() as folder:
            bus.add()
            with orvi.Instrument() as instrument:
                path = os.path.join(folder, "external.bin")
                image = instrument.backup_memory(orvi.Memory.EXTERNAL, path)
                self.assertEqual(len(image), 8192)
                with self.assertRaises(FileExistsError):
                    instrument.backup_memory(orvi.Memory.EXTERNAL, path)
                self.assertTrue(instrument.check_memory_image(orvi.Memory.EXTERNAL, image).fits)
                damaged = bytearray(image)
                damaged[100] ^= 1
                found = instrument.check_memory_image(orvi.Memory.EXTERNAL, damaged)
                self.assertIs(found.rule, orvi.ImageRule.CHECKSUM)
                self.assertEqual(found.stored_checksum, image[2] | image[3] << 8)
                with self.assertRaises(orvi.OrviError) as raised:
                    instrument.write_memory(orvi.Memory.EXTERNAL, damaged)
                self.assertEqual(raised.exception.name, "OrviErrCalibrationChecksum")
                self.assertEqual(instrument.read_memory(orvi.Memory.EXTERNAL), image)
                with self.assertRaises(orvi.OrviError):
                    instrument.write_memory(orvi.Memory.INTERNAL, image[:255], False)
                # Unchecked, the damaged image is written; the backup puts the memory back.
                instrument.write_memory(orvi.Memory.EXTERNAL, damaged, False)
                self.assertEqual(instrument.read_memory(orvi.Memory.EXTERNAL), bytes(damaged))
                instrument.restore_memory(orvi.Memory.EXTERNAL, path)
                self.assertEqual(instrument.read_memory(orvi.Memory.EXTERNAL), image)

    def test_calibration_from_a_buffer_equals_the_file(self):
        data = make_samples.display_data()
        with orvi.VirtualBus() as bus, tempfile.TemporaryDirectory() as folder:
            bus.add().noise(0.0)
            path = os.path.join(folder, "display.edr")
            with open(path, "wb") as edr:
                edr.write(data)
            with orvi.Instrument() as instrument:
                instrument.calibrate_from_file(path)
                from_file = instrument.measure()
                instrument.choose_calibration("__IDENTITY__")
                self.assertNotEqual(instrument.measure(), from_file)
                instrument.calibrate_from_buffer(data)
                self.assertEqual(instrument.measure(), from_file)
                with self.assertRaises(orvi.OrviError) as raised:
                    instrument.calibrate_from_buffer(b"")
                self.assertEqual(raised.exception.name, "OrviErrDisplayDataUnreadable")

    def test_version_is_the_projects(self):
        with open(os.path.join(os.path.dirname(__file__), "..", "VERSION")) as version:
            self.assertEqual(orvi.__version__, version.read().strip())


class HeaderTest(unittest.TestCase):
    HEADER = os.path.join(os.path.dirname(__file__), "..", "..", "..", "include", "orvi.h")

    def test_enums_and_records_follow_orvi_h(self):
        with open(self.HEADER, encoding="utf-8") as header:
            text = header.read()
        values = {name: int(value) for name, value in
                  re.findall(r"\b(Orvi\w+)\s*=\s*(-?\d+)", text)}
        # Each member's C name: the prefix and its words capitalised (AIO as the header spells it).
        cases = [(orvi.MeasurementMode, "OrviMeasurementMode"), (orvi.LEDMode, "OrviLEDMode"),
                 (orvi.CMFTarget, "OrviCMFTarget"), (orvi.LuminanceUnits, "OrviLuminanceUnits"),
                 (orvi.Range, "OrviRange"), (orvi.ReadingKind, "OrviReading"),
                 (orvi.Memory, "OrviMemory"), (orvi.ImageRule, "OrviImage")]
        for enum, prefix in cases:
            c_names = set()
            for member in enum:
                words = "".join(part.capitalize() for part in member.name.split("_"))
                c_name = prefix + words.replace("Aio", "AIO")
                c_names.add(c_name)
                with self.subTest(c_name):
                    self.assertEqual(values.get(c_name), member.value)
            # Every enumerator of the header has its member: none added to orvi.h alone.
            with self.subTest(prefix):
                self.assertEqual({name for name in values if name.startswith(prefix)}, c_names)
        record = re.search(r"typedef struct OrviReadingVerdict_t \{(.*?)\}", text, re.S).group(1)
        fields = re.findall(r"^\s*\w+\s+(\w+)(?:\[\d\])?;", record, re.M)
        self.assertEqual(fields, [name for name, _ in _library.ReadingVerdict._fields_])


def _write_cmf_file(path, scale):
    """Three bell curves near x-bar, y-bar and z-bar (y-bar 683 at its peak), times `scale`."""
    curves = ((599.8, 37.9, 1.056), (555.0, 40.0, 1.0), (446.8, 19.4, 1.78))
    values = [scale * 683.002 * height * math.exp(-0.5 * ((nm - centre) / width) ** 2)
              for centre, width, height in curves for nm in range(380, 731)]
    with open(path, "w") as cmf:
        cmf.write("<CMFDATA>\n" + "\n".join(repr(v) for v in values) + "\n<CMFDATA>\n")


if __name__ == "__main__":
    unittest.main()
