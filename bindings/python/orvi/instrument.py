"""Instruments: found by index, used as context managers that open and close them."""

import ctypes

from . import _library
from .errors import check, OrviError
from .results import Calibration, RGB, XYZ, Yxy

# External measurement modes.
MODE_AUTOMATIC = 5
MODE_ADAPTIVE_PERIOD = 1
MODE_FREQUENCY = 4
MODE_FIXED_PERIOD = 6
MODE_ESTIMATED_PERIOD = 7
MODE_AIO = 8


def toolkit_version():
    return _library.core().OrviGetToolkitVersion(None).decode()


def count():
    """Register the attached instruments and return how many there are (0 when none)."""
    lib = _library.core()
    status = lib.OrviInitialize()
    if status not in (0, -102):
        check(status, "OrviInitialize")
    return lib.OrviGetNumberOfDevices()


def release_all():
    """Close and forget every registered instrument (their handles become invalid)."""
    check(_library.core().OrviDestroy(), "OrviDestroy")


class Instrument:
    """One registered instrument. `with Instrument() as inst:` opens it fully and closes it."""

    def __init__(self, index=0):
        lib = _library.core()
        status = lib.OrviInitialize()
        if status != -102:
            check(status, "OrviInitialize")
        handle = ctypes.c_void_p()
        check(lib.OrviGetDeviceHandle(index, ctypes.byref(handle)), "OrviGetDeviceHandle")
        self.handle = handle
        self._lib = lib

    def __enter__(self):
        self.open()
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def open(self):
        check(self._lib.OrviDeviceOpen(self.handle), "OrviDeviceOpen")

    def close(self):
        check(self._lib.OrviDeviceClose(self.handle), "OrviDeviceClose")

    def _doubles(self, function, size, *arguments):
        values = (ctypes.c_double * size)()
        check(getattr(self._lib, function)(self.handle, *arguments, values), function)
        return list(values)

    # Identity
    @property
    def serial_number(self):
        text = ctypes.create_string_buffer(21)
        check(self._lib.OrviGetSerialNumber(self.handle, text), "OrviGetSerialNumber")
        return text.value.decode(errors="replace")

    @property
    def firmware_version(self):
        version = ctypes.c_uint16()
        check(self._lib.OrviFuncGetFWVersion(self.handle, ctypes.byref(version)),
              "OrviFuncGetFWVersion")
        return version.value

    @property
    def locked(self):
        info = _library.DeviceInfo()
        check(self._lib.OrviGetDeviceInfo(self.handle, ctypes.byref(info)), "OrviGetDeviceInfo")
        return bool(info.lockFlag)

    # Settings
    @property
    def integration_time(self):
        seconds = ctypes.c_double()
        check(self._lib.OrviGetIntegrationTime(self.handle, ctypes.byref(seconds)),
              "OrviGetIntegrationTime")
        return seconds.value

    @integration_time.setter
    def integration_time(self, seconds):
        check(self._lib.OrviSetIntegrationTime(self.handle, seconds), "OrviSetIntegrationTime")

    @property
    def measurement_mode(self):
        mode = ctypes.c_uint32()
        check(self._lib.OrviGetMeasurementMode(self.handle, ctypes.byref(mode)),
              "OrviGetMeasurementMode")
        return mode.value

    @measurement_mode.setter
    def measurement_mode(self, mode):
        check(self._lib.OrviSetMeasurementMode(self.handle, mode), "OrviSetMeasurementMode")

    # Measurement
    def measure(self, mode=None):
        """One emissive reading as Yxy; with `mode`, in that measurement mode."""
        if mode is None:
            return Yxy(*self._doubles("OrviMeasureYxy", 4))
        return Yxy(*self._doubles("OrviMeasure", 4, 1, mode))

    def measure_xyz(self):
        return XYZ(*self._doubles("OrviMeasureXYZ", 3))

    def measure_rgb(self):
        return RGB(*self._doubles("OrviMeasureRGB", 3))

    def last_xyz(self):
        return XYZ(*self._doubles("OrviGetLastMeasurement", 3, 1, 0))

    def last_rgb(self):
        return RGB(*self._doubles("OrviGetLastMeasurement", 3, 2, 0))

    def measure_ambient(self):
        return Yxy(*self._doubles("OrviMeasureAmbient", 4))

    def backlight_frequency(self):
        hertz = ctypes.c_uint16()
        check(self._lib.OrviMeasureBacklightFrequency(self.handle, ctypes.byref(hertz)),
              "OrviMeasureBacklightFrequency")
        return hertz.value

    # Calibration
    def calibrations(self):
        number = ctypes.c_uint32()
        entries = ctypes.POINTER(ctypes.POINTER(_library.CalibrationEntry))()
        check(self._lib.OrviGetCalibrationList(self.handle, ctypes.byref(number),
                                               ctypes.byref(entries)), "OrviGetCalibrationList")
        current = ctypes.POINTER(_library.CalibrationEntry)()
        check(self._lib.OrviGetCalibration(self.handle, ctypes.byref(current)),
              "OrviGetCalibration")
        current_address = ctypes.cast(current, ctypes.c_void_p).value
        result = []
        for i in range(number.value):
            entry = entries[i].contents
            address = ctypes.cast(entries[i], ctypes.c_void_p).value
            result.append(Calibration(i, entry.type, entry.label.decode(errors="replace"),
                                      entry.name.decode(errors="replace"),
                                      address == current_address))
        return result

    def choose_calibration(self, label_or_index):
        """Make the catalogue entry with this index or label current."""
        number = ctypes.c_uint32()
        entries = ctypes.POINTER(ctypes.POINTER(_library.CalibrationEntry))()
        check(self._lib.OrviGetCalibrationList(self.handle, ctypes.byref(number),
                                               ctypes.byref(entries)), "OrviGetCalibrationList")
        for i in range(number.value):
            entry = entries[i].contents
            if label_or_index in (i, entry.label.decode(errors="replace")):
                check(self._lib.OrviSetCalibration(self.handle, entries[i]), "OrviSetCalibration")
                return
        raise OrviError(-517, "choose_calibration(%r)" % (label_or_index,))

    def calibrate_from_file(self, path):
        """Calibrate for the display type in a display-data file."""
        check(self._lib.OrviSetCalibrationFromFile(self.handle, str(path).encode()),
              "OrviSetCalibrationFromFile")
