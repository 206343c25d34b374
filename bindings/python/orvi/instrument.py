"""Instruments: found by index, used as context managers that open and close them."""

import ctypes
import functools
import os
import threading
import weakref
from typing import Any, Callable, List, NamedTuple, Optional, Union

from . import _library
from .enums import (CMFTarget, ImageRule, LEDMode, LuminanceUnits, MeasurementMode, Memory, Range,
                    ReadingKind)
from .errors import check, OrviError
from .results import (Calibration, ChannelVerdict, ImageCheck, ReadingVerdict, RGB, Uncertain, XYZ,
                      Yxy)

# The measurement modes under their earlier names.
MODE_AUTOMATIC = MeasurementMode.AUTOMATIC
MODE_ADAPTIVE_PERIOD = MeasurementMode.ADAPTIVE_PERIOD
MODE_FREQUENCY = MeasurementMode.FREQUENCY
MODE_FIXED_PERIOD = MeasurementMode.FIXED_PERIOD
MODE_ESTIMATED_PERIOD = MeasurementMode.ESTIMATED_PERIOD
MODE_AIO = MeasurementMode.AIO

Path = Union[str, bytes, os.PathLike]

# Each memory's size and its read and write calls.
_MEMORIES = {
    Memory.INTERNAL: (256, "OrviFuncReadInternalEEPROM", "OrviFuncWriteInternalEEPROM"),
    Memory.EXTERNAL: (8192, "OrviFuncReadExternalEEPROM", "OrviFuncWriteExternalEEPROM"),
}
_INVALID_ARGUMENT = -517
_MEMORY_RESET_VERIFY = -526


class InstrumentInfo(NamedTuple):
    """What list_instruments() reports of one attached instrument."""
    index: int
    serial_number: str
    firmware_version: int
    hardware_revision: str
    path: str


def toolkit_version() -> str:
    """The library's version text, e.g. "Orvi SDK 1.4.0.9515"."""
    return _library.core().OrviGetToolkitVersion(None).decode()


def count() -> int:
    """Register the attached instruments and return how many there are (0 when none)."""
    lib = _library.core()
    status = lib.OrviInitialize()
    if status not in (0, -102):
        check(status, "OrviInitialize")
    return lib.OrviGetNumberOfDevices()


def release_all() -> None:
    """Close and forget every registered instrument (their handles become invalid)."""
    check(_library.core().OrviDestroy(), "OrviDestroy")


def list_instruments() -> List[InstrumentInfo]:
    """The attached instruments with their identity, in index order, each identified by a quick
    open and closed again (none is left open). An empty list when there is none."""
    found = []
    for index in range(count()):
        instrument = Instrument(index)
        instrument._call("OrviDeviceQuickOpen")
        try:
            found.append(InstrumentInfo(index, instrument.serial_number,
                                        instrument.firmware_version,
                                        instrument.hardware_revision, instrument.device_path))
        finally:
            instrument.close()
    return found


# The lock of each instrument, shared by every Instrument object for it and kept while one of them
# lives. Keyed by the handle: a handle never comes back to name another instrument.
_instrument_locks: "weakref.WeakValueDictionary[int, Any]" = weakref.WeakValueDictionary()
_instrument_locks_guard = threading.Lock()


def _instrument_lock(handle: ctypes.c_void_p) -> Any:
    with _instrument_locks_guard:
        lock = _instrument_locks.get(handle.value)
        if lock is None:
            lock = threading.RLock()
            _instrument_locks[handle.value] = lock
        return lock


def _path_bytes(path: Path) -> bytes:
    return os.fsencode(path)


def _whole(method: Callable[..., Any]) -> Callable[..., Any]:
    """A method made of several library calls, run under the object's lock as one."""
    @functools.wraps(method)
    def locked(self: "Instrument", *arguments: Any) -> Any:
        with self._lock:
            return method(self, *arguments)
    return locked


class Instrument:
    """One registered instrument. `with Instrument() as inst:` opens it fully and closes it.

    An Instrument may be shared between threads: one method at a time runs on an instrument, each
    whole, also through several Instrument objects for it, and calls on different instruments run
    at the same time (the library's thread rules).
    """

    def __init__(self, index: int = 0):
        lib = _library.core()
        status = lib.OrviInitialize()
        if status != -102:
            check(status, "OrviInitialize")
        handle = ctypes.c_void_p()
        check(lib.OrviGetDeviceHandle(index, ctypes.byref(handle)), "OrviGetDeviceHandle")
        self.handle = handle
        self._lib = lib
        # One method at a time on this instrument, whichever object it comes through; reentrant,
        # as methods made of several calls hold it throughout.
        self._lock = _instrument_lock(handle)

    def __enter__(self) -> "Instrument":
        self.open()
        return self

    def __exit__(self, *exc: Any) -> bool:
        self.close()
        return False

    def open(self) -> None:
        """Open fully: unlock the instrument and load its calibration."""
        self._call("OrviDeviceOpen")

    def close(self) -> None:
        """Close the instrument (it stays registered)."""
        self._call("OrviDeviceClose")

    def _call(self, function: str, *arguments: Any) -> None:
        with self._lock:
            check(getattr(self._lib, function)(self.handle, *arguments), function)

    def _get(self, function: str, ctype: Any) -> Any:
        value = ctype()
        self._call(function, ctypes.byref(value))
        return value.value

    def _doubles(self, function: str, size: int, *arguments: Any) -> List[float]:
        values = (ctypes.c_double * size)()
        self._call(function, *arguments, values)
        return list(values)

    def _catalogue(self) -> list:
        """The catalogue's entry pointers, in index order."""
        number = ctypes.c_uint32()
        entries = ctypes.POINTER(ctypes.POINTER(_library.CalibrationEntry))()
        self._call("OrviGetCalibrationList", ctypes.byref(number), ctypes.byref(entries))
        return [entries[i] for i in range(number.value)]

    # Identity
    @property
    def serial_number(self) -> str:
        """The serial number stored in the instrument."""
        text = ctypes.create_string_buffer(21)
        self._call("OrviGetSerialNumber", text)
        return text.value.decode(errors="replace")

    @property
    def firmware_version(self) -> int:
        """The firmware version number, e.g. 540."""
        return self._get("OrviFuncGetFWVersion", ctypes.c_uint16)

    @property
    def hardware_revision(self) -> str:
        """The hardware revision as "major.minor"."""
        major, minor = ctypes.c_uint8(), ctypes.c_uint8()
        self._call("OrviFuncGetHardwareInformation", ctypes.byref(major), ctypes.byref(minor))
        return "%d.%d" % (major.value, minor.value)

    @property
    def device_path(self) -> str:
        """The system's path of the instrument's HID interface."""
        text = ctypes.create_string_buffer(1024)
        self._call("OrviFuncGetDevicePath", text, ctypes.sizeof(text))
        return text.value.decode(errors="replace")

    @property
    def locked(self) -> bool:
        """True while the instrument is locked (before a successful open)."""
        info = _library.DeviceInfo()
        self._call("OrviGetDeviceInfo", ctypes.byref(info))
        return bool(info.lockFlag)

    # Settings
    @property
    def integration_time(self) -> float:
        """Integration time of frequency measurements, seconds."""
        return self._get("OrviGetIntegrationTime", ctypes.c_double)

    @integration_time.setter
    def integration_time(self, seconds: float) -> None:
        self._call("OrviSetIntegrationTime", seconds)

    @property
    def measurement_mode(self) -> MeasurementMode:
        """The stored measurement mode; a value without a name reads as its plain number."""
        value = self._get("OrviGetMeasurementMode", ctypes.c_uint32)
        try:
            return MeasurementMode(value)
        except ValueError:
            return value

    @measurement_mode.setter
    def measurement_mode(self, mode: int) -> None:
        self._call("OrviSetMeasurementMode", int(mode))

    @property
    def luminance_units(self) -> LuminanceUnits:
        """The stored luminance unit (no value is scaled by it)."""
        return LuminanceUnits(self._get("OrviGetLuminanceUnits", ctypes.c_uint32))

    @luminance_units.setter
    def luminance_units(self, units: int) -> None:
        self._call("OrviSetLuminanceUnits", int(units))

    def set_led(self, mode: int = LEDMode.BLINK, time1: float = 0.5, time2: float = 0.5,
                count: int = 3) -> None:
        """Drive the LED: a mode, two times in seconds and a repetition count (0..255)."""
        self._call("OrviSetLEDControl", int(mode), time1, time2, count)

    # Measurement
    def measure(self, mode: Optional[int] = None) -> Yxy:
        """One emissive reading as Yxy; with `mode`, in that measurement mode."""
        if mode is None:
            return Yxy(*self._doubles("OrviMeasureYxy", 4))
        return Yxy(*self._doubles("OrviMeasure", 4, 1, int(mode)))

    def measure_xyz(self) -> XYZ:
        """One emissive reading as tristimulus values."""
        return XYZ(*self._doubles("OrviMeasureXYZ", 3))

    def measure_rgb(self) -> RGB:
        """One emissive reading as dark-corrected sensor frequencies, Hz."""
        return RGB(*self._doubles("OrviMeasureRGB", 3))

    def last_xyz(self) -> XYZ:
        """X, Y, Z of the last emissive reading."""
        return XYZ(*self._doubles("OrviGetLastMeasurement", 3, 1, 0))

    def last_rgb(self) -> RGB:
        """R, G, B of the last emissive reading."""
        return RGB(*self._doubles("OrviGetLastMeasurement", 3, 2, 0))

    def measure_ambient(self) -> Yxy:
        """One ambient reading through the diffuser: Y is the illuminance in lux."""
        return Yxy(*self._doubles("OrviMeasureAmbient", 4))

    def reading_verdict(self) -> Optional[ReadingVerdict]:
        """The verdict on the last emissive or ambient reading, with the uncertainty of Y and
        x, y; None when there is none (nothing measured yet, or the last measurement failed)."""
        v = _library.ReadingVerdict()
        self._call("OrviGetReadingVerdict", ctypes.byref(v))
        if v.kind == ReadingKind.NONE:
            return None
        channels = tuple(ChannelVerdict(Range(v.channelRange[i]),
                                        Uncertain(v.channelValue[i], v.channelUncertainty[i]))
                         for i in range(3))
        defined = v.chromaticityDefined != 0
        return ReadingVerdict(ReadingKind(v.kind), Range(v.range), channels,
                              Uncertain(v.Y, v.uncertaintyOfY),
                              Uncertain(v.x, v.uncertaintyOfx) if defined else None,
                              Uncertain(v.y, v.uncertaintyOfy) if defined else None)

    def backlight_frequency(self) -> int:
        """The backlight flicker frequency in whole hertz (0 steady light, 1 darkness)."""
        return self._get("OrviMeasureBacklightFrequency", ctypes.c_uint16)

    def capture_backlight(self, interval: int) -> List[int]:
        """One capture of 256 light samples, one every interval × 100 µs (1..255)."""
        samples = (ctypes.c_uint8 * 256)()
        self._call("OrviCaptureBacklight", interval, samples)
        return list(samples)

    # Calibration
    @_whole
    def calibrations(self) -> List[Calibration]:
        """The calibration catalogue, the current entry marked."""
        entries = self._catalogue()
        current = ctypes.POINTER(_library.CalibrationEntry)()
        self._call("OrviGetCalibration", ctypes.byref(current))
        current_address = ctypes.cast(current, ctypes.c_void_p).value
        result = []
        for i, pointer in enumerate(entries):
            entry = pointer.contents
            address = ctypes.cast(pointer, ctypes.c_void_p).value
            result.append(Calibration(i, entry.type, entry.label.decode(errors="replace"),
                                      entry.name.decode(errors="replace"),
                                      address == current_address))
        return result

    @_whole
    def choose_calibration(self, label_or_index: Union[int, str]) -> None:
        """Make the catalogue entry with this index or label current."""
        for i, pointer in enumerate(self._catalogue()):
            if label_or_index in (i, pointer.contents.label.decode(errors="replace")):
                # By index: the library looks the entry up itself, so no pointer is kept.
                self._call("OrviSetCalibrationByIndex", i)
                return
        raise OrviError(-517, "choose_calibration(%r)" % (label_or_index,))

    def calibrate_from_file(self, path: Path) -> None:
        """Calibrate for the display type in a display-data file."""
        self._call("OrviSetCalibrationFromFile", _path_bytes(path))

    def calibrate_from_buffer(self, data: bytes) -> None:
        """Calibrate for the display type in display-data bytes (such as a CCSS file made into
        display data); the library keeps its own copy."""
        data = bytes(data)
        self._call("OrviSetCalibrationFromBuffer", data, len(data))

    # Memory images
    def read_memory(self, memory: int) -> bytes:
        """The whole internal (256 bytes) or external (8192 bytes) memory."""
        size, read, _ = _MEMORIES[Memory(memory)]
        image = ctypes.create_string_buffer(size)
        self._call(read, image)
        return image.raw

    def check_memory_image(self, memory: int, image: bytes) -> ImageCheck:
        """The library's rules for writing this image into this instrument (size, the record's
        checksum by hardware revision and its sensor sensitivities, the serial number). A broken
        rule is the result, not an error; OrviError only when the check could not be made."""
        image = bytes(image)
        found = _library.ImageCheck()
        with self._lock:
            code = self._lib.OrviCheckMemoryImage(self.handle, int(Memory(memory)), image,
                                                  len(image), ctypes.byref(found))
        rule = ImageRule(found.rule)
        if code != 0 and rule in (ImageRule.FITS, ImageRule.UNCHECKED):
            raise OrviError(code, "OrviCheckMemoryImage")
        return ImageCheck(rule, found.storedChecksum, found.computedChecksum,
                          found.imageSerialNumber.decode(errors="replace"),
                          found.instrumentSerial.decode(errors="replace"))

    @_whole
    def write_memory(self, memory: int, image: bytes, checked: bool = True) -> None:
        """Write a whole memory image and read it back. With `checked` the library's rules come
        first, and a broken one raises OrviError with its status before anything is written;
        without, only the size is checked. A read-back that differs raises OrviError
        (OrviErrMemoryResetVerify)."""
        image = bytes(image)
        size, _, write = _MEMORIES[Memory(memory)]
        if checked:
            found = _library.ImageCheck()
            check(self._lib.OrviCheckMemoryImage(self.handle, int(Memory(memory)), image,
                                                 len(image), ctypes.byref(found)),
                  "OrviCheckMemoryImage (%s)" % ImageRule(found.rule).name.lower())
        elif len(image) != size:
            raise OrviError(_INVALID_ARGUMENT, write)
        self._call(write, image)
        if self.read_memory(memory) != image:
            raise OrviError(_MEMORY_RESET_VERIFY, write)

    @_whole
    def backup_memory(self, memory: int, path: Path) -> bytes:
        """Read a memory twice and, when both reads agree, write it to a new file (an existing
        file is never overwritten); returns the image."""
        image = self.read_memory(memory)
        if self.read_memory(memory) != image:
            raise OrviError(_MEMORY_RESET_VERIFY, "backup_memory: the two reads differ")
        with open(path, "xb") as backup:
            backup.write(image)
        return image

    def restore_memory(self, memory: int, path: Path, checked: bool = True) -> None:
        """Write a file made by backup_memory back, with the checks of write_memory."""
        with open(path, "rb") as backup:
            self.write_memory(memory, backup.read(), checked)

    def load_cmf_file(self, path: Path, target: int = CMFTarget.EMISSIVE) -> None:
        """Colour-matching functions from a "<CMFDATA>" file for the emissive or ambient
        matrices (or both); the values in the built-in table's scale, ȳ(555 nm) = 683.002."""
        self._call("OrviLoadCMFDataFile", _path_bytes(path), int(target))

    def set_support_folder(self, path: Path) -> None:
        """The folder of the mapping file and the display-data files; rebuilds the catalogue."""
        self._call("OrviSetSupportFilePath", _path_bytes(path))
