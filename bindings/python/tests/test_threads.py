"""Instruments shared by threads: a measuring thread beside threads reading its identity and
catalogue gets readings, and the readers get what the instrument holds, also when they come
through another Instrument object for the same instrument."""

import sys
import tempfile
import threading
import unittest

import orvi

MEASUREMENTS = 100
READS = 100


class OftenSwitchingTest(unittest.TestCase):
    def setUp(self):
        # Threads hand the interpreter on after every few instructions, so their library calls
        # overlap as often as they can.
        self.switch_interval = sys.getswitchinterval()
        sys.setswitchinterval(1e-6)

    def tearDown(self):
        sys.setswitchinterval(self.switch_interval)


class SharedInstrumentTest(OftenSwitchingTest):
    def test_measuring_beside_identity_and_catalogue_readers(self):
        with orvi.VirtualBus() as bus:
            bus.add().blackbody(5000.0, 100.0)
            with orvi.Instrument() as instrument:
                serial = instrument.serial_number
                calibrations = instrument.calibrations()
                readings, seen, errors = [], [], []

                def measure():
                    try:
                        readings.extend(instrument.measure() for _ in range(MEASUREMENTS))
                    except orvi.OrviError as error:
                        errors.append(error)

                def read():
                    try:
                        for _ in range(READS):
                            seen.append((instrument.serial_number, instrument.firmware_version,
                                         instrument.calibrations()))
                    except orvi.OrviError as error:
                        errors.append(error)

                threads = [threading.Thread(target=measure)]
                threads += [threading.Thread(target=read) for _ in range(3)]
                for thread in threads:
                    thread.start()
                for thread in threads:
                    thread.join()
        self.assertEqual(errors, [])
        self.assertEqual(len(readings), MEASUREMENTS)
        for reading in readings:
            self.assertAlmostEqual(reading.Y, 100.0, delta=3.0)
        self.assertEqual(seen, [(serial, 540, calibrations)] * (3 * READS))


class TwoObjectsForOneInstrumentTest(OftenSwitchingTest):
    def test_catalogue_readers_beside_rebuilds_through_another_object(self):
        with orvi.VirtualBus() as bus, tempfile.TemporaryDirectory() as folder:
            bus.add().blackbody(5000.0, 100.0)
            reader = orvi.Instrument(0)
            with orvi.Instrument(0) as rebuilder:
                labels = [c.label for c in rebuilder.calibrations()]
                seen, errors = [], []

                def rebuild():
                    try:
                        for _ in range(READS):
                            rebuilder.set_support_folder(folder)  # rebuilds the catalogue
                    except orvi.OrviError as error:
                        errors.append(error)

                def read():
                    try:
                        for i in range(READS):
                            reader.choose_calibration(labels[i % len(labels)])
                            seen.append([c.label for c in reader.calibrations()])
                    except orvi.OrviError as error:
                        errors.append(error)

                threads = [threading.Thread(target=rebuild), threading.Thread(target=read)]
                for thread in threads:
                    thread.start()
                for thread in threads:
                    thread.join()
                # One lock for the instrument, whichever object a call comes through.
                self.assertIs(reader._lock, rebuilder._lock)
        self.assertEqual(errors, [])
        self.assertEqual(seen, [labels] * READS)


if __name__ == "__main__":
    unittest.main()
