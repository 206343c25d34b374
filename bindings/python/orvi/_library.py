"""Loading of the Orvi shared libraries and the C declarations the package uses."""

import ctypes
import ctypes.util
import os
import sys
import threading

_NAMES = {
    "orvi": {"win32": "orvi.dll", "darwin": "liborvi.dylib"},
    "orvi-virtual": {"win32": "orvi-virtual.dll", "darwin": "liborvi-virtual.dylib"},
    "orvi-colour": {"win32": "orvi-colour.dll", "darwin": "liborvi-colour.dylib"},
}


def _file_name(name):
    return _NAMES[name].get(sys.platform, "lib%s.so" % name)


def _install_location():
    """What cmake --install wrote beside the package: the library folder and file names."""
    try:
        from . import _install_location as location
    except ImportError:  # a copy that did not come from cmake --install (pip, the source tree)
        return None
    return location


def _candidates(name):
    """Where a library may be: $ORVI_LIBRARY_DIR, beside the package, the library folder of the
    install the package came with, the system's search."""
    folder = os.environ.get("ORVI_LIBRARY_DIR")
    if folder:
        yield os.path.join(folder, _file_name(name))
    here = os.path.dirname(os.path.abspath(__file__))
    yield os.path.join(here, _file_name(name))
    location = _install_location()
    if location is not None:
        installed = location.LIBRARY_FILES.get(name)
        if installed:
            yield os.path.normpath(os.path.join(here, location.LIBRARY_DIR, installed))
            yield installed
    found = ctypes.util.find_library(name)
    if found:
        yield found
    yield _file_name(name)


def _load(name):
    errors = []
    for candidate in _candidates(name):
        try:
            return ctypes.CDLL(candidate)
        except OSError as error:
            errors.append("%s: %s" % (candidate, error))
    raise OSError("cannot load the Orvi library %s (set ORVI_LIBRARY_DIR):\n  %s"
                  % (name, "\n  ".join(errors)))


class DeviceInfo(ctypes.Structure):
    _pack_ = 1
    _fields_ = [("identityText10", ctypes.c_char * 32), ("identityBytes11", ctypes.c_uint8 * 2),
                ("identityText12", ctypes.c_char * 32), ("identityText13", ctypes.c_char * 32),
                ("lockFlag", ctypes.c_uint8)]


class CalibrationEntry(ctypes.Structure):
    _fields_ = [("type", ctypes.c_uint32), ("creationTime", ctypes.c_uint64),
                ("path", ctypes.c_char * 512), ("name", ctypes.c_char * 64),
                ("labelPrefix", ctypes.c_char * 64), ("labelSuffix", ctypes.c_char * 64),
                ("label", ctypes.c_char * 32), ("index", ctypes.c_int16)]


class ReadingVerdict(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_uint32), ("range", ctypes.c_uint32),
                ("channelRange", ctypes.c_uint32 * 3), ("channelValue", ctypes.c_double * 3),
                ("channelUncertainty", ctypes.c_double * 3), ("Y", ctypes.c_double),
                ("x", ctypes.c_double), ("y", ctypes.c_double),
                ("uncertaintyOfY", ctypes.c_double), ("uncertaintyOfx", ctypes.c_double),
                ("uncertaintyOfy", ctypes.c_double), ("chromaticityDefined", ctypes.c_uint32)]


class ImageCheck(ctypes.Structure):
    _fields_ = [("rule", ctypes.c_uint32), ("storedChecksum", ctypes.c_uint16),
                ("computedChecksum", ctypes.c_uint16), ("imageSerialNumber", ctypes.c_char * 21),
                ("instrumentSerial", ctypes.c_char * 21)]


assert ctypes.sizeof(DeviceInfo) == 99
assert ctypes.sizeof(CalibrationEntry) == 760
assert ctypes.sizeof(ReadingVerdict) == 128
assert ctypes.sizeof(ImageCheck) == 52

_void_p = ctypes.c_void_p
_double_p = ctypes.POINTER(ctypes.c_double)
_status = ctypes.c_int32

# name: (result type, argument types)
_CORE = {
    "OrviInitialize": (_status, []),
    "OrviDestroy": (_status, []),
    "OrviGetNumberOfDevices": (ctypes.c_uint32, []),
    "OrviGetDeviceHandle": (_status, [ctypes.c_uint32, ctypes.POINTER(_void_p)]),
    "OrviGetToolkitVersion": (ctypes.c_char_p, [ctypes.c_char_p]),
    "OrviGetStatusName": (ctypes.c_char_p, [_status]),
    "OrviGetStatusText": (ctypes.c_char_p, [_status]),
    "OrviSetHidBackend": (_status, [_void_p]),
    "OrviDeviceOpen": (_status, [_void_p]),
    "OrviDeviceClose": (_status, [_void_p]),
    "OrviGetDeviceInfo": (_status, [_void_p, ctypes.POINTER(DeviceInfo)]),
    "OrviGetSerialNumber": (_status, [_void_p, ctypes.c_char_p]),
    "OrviFuncGetFWVersion": (_status, [_void_p, ctypes.POINTER(ctypes.c_uint16)]),
    "OrviMeasureYxy": (_status, [_void_p, _double_p]),
    "OrviMeasureXYZ": (_status, [_void_p, _double_p]),
    "OrviMeasureRGB": (_status, [_void_p, _double_p]),
    "OrviMeasure": (_status, [_void_p, ctypes.c_uint32, ctypes.c_uint32, _double_p]),
    "OrviGetLastMeasurement": (_status, [_void_p, ctypes.c_uint32, ctypes.c_uint32, _double_p]),
    "OrviMeasureAmbient": (_status, [_void_p, _double_p]),
    "OrviMeasureBacklightFrequency": (_status, [_void_p, ctypes.POINTER(ctypes.c_uint16)]),
    "OrviCaptureBacklight": (_status, [_void_p, ctypes.c_uint8, ctypes.POINTER(ctypes.c_uint8)]),
    "OrviGetReadingVerdict": (_status, [_void_p, ctypes.POINTER(ReadingVerdict)]),
    "OrviSetIntegrationTime": (_status, [_void_p, ctypes.c_double]),
    "OrviGetIntegrationTime": (_status, [_void_p, _double_p]),
    "OrviSetMeasurementMode": (_status, [_void_p, ctypes.c_uint32]),
    "OrviGetMeasurementMode": (_status, [_void_p, ctypes.POINTER(ctypes.c_uint32)]),
    "OrviGetCalibrationList": (_status, [_void_p, ctypes.POINTER(ctypes.c_uint32),
                                         ctypes.POINTER(ctypes.POINTER(
                                             ctypes.POINTER(CalibrationEntry)))]),
    "OrviGetCalibration": (_status, [_void_p, ctypes.POINTER(ctypes.POINTER(CalibrationEntry))]),
    "OrviSetCalibration": (_status, [_void_p, ctypes.POINTER(CalibrationEntry)]),
    "OrviSetCalibrationByIndex": (_status, [_void_p, ctypes.c_uint32]),
    "OrviSetCalibrationFromFile": (_status, [_void_p, ctypes.c_char_p]),
    "OrviSetCalibrationFromBuffer": (_status, [_void_p, ctypes.c_char_p, ctypes.c_uint32]),
    "OrviFuncReadInternalEEPROM": (_status, [_void_p, ctypes.c_char_p]),
    "OrviFuncReadExternalEEPROM": (_status, [_void_p, ctypes.c_char_p]),
    "OrviFuncWriteInternalEEPROM": (_status, [_void_p, ctypes.c_char_p]),
    "OrviFuncWriteExternalEEPROM": (_status, [_void_p, ctypes.c_char_p]),
    "OrviCheckMemoryImage": (_status, [_void_p, ctypes.c_uint32, ctypes.c_char_p, ctypes.c_size_t,
                                       ctypes.POINTER(ImageCheck)]),
    "OrviSetSupportFilePath": (_status, [_void_p, ctypes.c_char_p]),
    "OrviLoadCMFDataFile": (_status, [_void_p, ctypes.c_char_p, ctypes.c_uint16]),
    "OrviFuncCalculateCalibrationMatrix": (_status, [_void_p, _double_p, ctypes.c_uint32,
                                                     _double_p, _double_p, ctypes.c_uint16,
                                                     _double_p]),
    "OrviDeviceQuickOpen": (_status, [_void_p]),
    "OrviFuncGetHardwareInformation": (_status, [_void_p, ctypes.POINTER(ctypes.c_uint8),
                                                 ctypes.POINTER(ctypes.c_uint8)]),
    "OrviFuncGetDevicePath": (_status, [_void_p, ctypes.c_char_p, ctypes.c_uint64]),
    "OrviSetLuminanceUnits": (_status, [_void_p, ctypes.c_uint32]),
    "OrviGetLuminanceUnits": (_status, [_void_p, ctypes.POINTER(ctypes.c_uint32)]),
    "OrviSetLEDControl": (_status, [_void_p, ctypes.c_uint32, ctypes.c_double, ctypes.c_double,
                                    ctypes.c_uint8]),
}

_VIRTUAL = {
    "OrviVirtualBusCreate": (_void_p, []),
    "OrviVirtualBusDestroy": (None, [_void_p]),
    "OrviVirtualBusAddInstrument": (_void_p, [_void_p, ctypes.c_uint16, ctypes.c_uint16]),
    "OrviVirtualBusInstall": (_status, [_void_p]),
    "OrviVirtualBusTimeUs": (ctypes.c_uint64, [_void_p]),
    "OrviVirtualSetLightBlackbody": (None, [_void_p, ctypes.c_double, ctypes.c_double]),
    "OrviVirtualSetLightD65": (None, [_void_p, ctypes.c_double]),
    "OrviVirtualSetLightDisplay": (None, [_void_p, ctypes.c_double, ctypes.c_double,
                                          ctypes.c_double, ctypes.c_double]),
    "OrviVirtualSetLightSpectrum": (None, [_void_p, _double_p]),
    "OrviVirtualSetDark": (None, [_void_p]),
    "OrviVirtualSetNoise": (None, [_void_p, ctypes.c_double, ctypes.c_uint32]),
    "OrviVirtualSetFlicker": (None, [_void_p, ctypes.c_int, ctypes.c_double, ctypes.c_double,
                                     ctypes.c_double]),
    "OrviVirtualSetCaptureModel": (None, [_void_p, ctypes.c_int, ctypes.c_double]),
    "OrviVirtualSetLocked": (None, [_void_p, ctypes.c_int]),
    "OrviVirtualSetUnlockKey": (None, [_void_p, ctypes.c_char_p]),
    "OrviVirtualSetDiffuserInPlace": (None, [_void_p, ctypes.c_int]),
    "OrviVirtualBusAdvance": (None, [_void_p, ctypes.c_uint64]),
    "OrviVirtualBusAddDisplay": (_void_p, [_void_p]),
    "OrviVirtualPlaceOnDisplay": (None, [_void_p, _void_p, ctypes.c_double, ctypes.c_double]),
    "OrviVirtualDisplaySetWhitePoint": (ctypes.c_int, [_void_p, ctypes.c_double, ctypes.c_double]),
    "OrviVirtualDisplaySetLuminance": (None, [_void_p, ctypes.c_double, ctypes.c_double]),
    "OrviVirtualDisplaySetToneResponse": (None, [_void_p, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_double]),
    "OrviVirtualDisplaySetInteraction": (None, [_void_p, ctypes.c_double]),
    "OrviVirtualDisplaySetResponseTime": (None, [_void_p, ctypes.c_double]),
    "OrviVirtualDisplaySetUniformity": (None, [_void_p, ctypes.c_double, ctypes.c_double]),
    "OrviVirtualDisplaySetNoise": (None, [_void_p, ctypes.c_double, ctypes.c_uint32]),
    "OrviVirtualDisplayShow": (None, [_void_p, ctypes.c_double, ctypes.c_double, ctypes.c_double,
                                      ctypes.c_int, ctypes.c_double, ctypes.c_uint32,
                                      ctypes.c_uint32, ctypes.c_uint32, ctypes.c_uint32]),
    "OrviVirtualDisplayTrueXYZ": (ctypes.c_int, [_void_p, ctypes.c_double, ctypes.c_double,
                                                 ctypes.c_double, ctypes.c_double,
                                                 ctypes.c_double, _double_p]),
    "OrviVirtualDisplayPatchSource": (ctypes.c_int, [_void_p, _void_p]),
    "OrviVirtualDisplaySetClosed": (None, [_void_p, ctypes.c_int]),
}


class OrvcXYZ(ctypes.Structure):
    _fields_ = [("X", ctypes.c_double), ("Y", ctypes.c_double), ("Z", ctypes.c_double)]


class OrvcxyY(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double), ("Y", ctypes.c_double)]


class OrvcUpVp(ctypes.Structure):
    _fields_ = [("u", ctypes.c_double), ("v", ctypes.c_double)]


class OrvcLab(ctypes.Structure):
    _fields_ = [("L", ctypes.c_double), ("a", ctypes.c_double), ("b", ctypes.c_double)]


class OrvcCCT(ctypes.Structure):
    _fields_ = [("kelvin", ctypes.c_double), ("duv", ctypes.c_double)]


class OrvcPatch(ctypes.Structure):
    _fields_ = [("rgb", ctypes.c_double * 3), ("index", ctypes.c_uint32),
                ("count", ctypes.c_uint32), ("area", ctypes.c_int),
                ("windowPercent", ctypes.c_double), ("columns", ctypes.c_uint32),
                ("rows", ctypes.c_uint32), ("column", ctypes.c_uint32), ("row", ctypes.c_uint32)]


# The sentence buffer as an address (a char * argument would reach Python as a copy).
OrvcShowFunction = ctypes.CFUNCTYPE(_status, _void_p, ctypes.POINTER(OrvcPatch), _void_p,
                                    ctypes.c_size_t)
OrvcFinishFunction = ctypes.CFUNCTYPE(None, _void_p)


class OrvcPatchSource(ctypes.Structure):
    _fields_ = [("context", _void_p), ("show", OrvcShowFunction), ("finish", OrvcFinishFunction)]


class OrvcPatchWindowOptions(ctypes.Structure):
    _fields_ = [("openTimeoutMs", ctypes.c_uint32), ("pollTimeoutMs", ctypes.c_uint32),
                ("paintTimeoutMs", ctypes.c_uint32)]


PATCH_WINDOW_URL_SIZE = 64  # ORVC_PATCH_WINDOW_URL_SIZE


class OrvcFlickerCapture(ctypes.Structure):
    _fields_ = [("interval", ctypes.c_uint8), ("samples", ctypes.c_uint8 * 256)]


class OrvcFlickerResult(ctypes.Structure):
    _fields_ = [("verdict", ctypes.c_int), ("frequencyHz", ctypes.c_double),
                ("percentFlicker", ctypes.c_double), ("contrastPercent", ctypes.c_double),
                ("rmsPercent", ctypes.c_double), ("flickerIndex", ctypes.c_double),
                ("ieee1789", ctypes.c_int), ("detectablePercent", ctypes.c_double),
                ("meanLevel", ctypes.c_double), ("instrumentStatus", ctypes.c_int32),
                ("phasesMet", ctypes.c_int32)]


class OrvcPatchReading(ctypes.Structure):
    _fields_ = [("xyz", OrvcXYZ), ("integrationSeconds", ctypes.c_double),
                ("repeatabilityY", ctypes.c_double)]


OrvcWaitFunction = ctypes.CFUNCTYPE(None, _void_p, ctypes.c_uint32)
OrvcMeasuredFunction = ctypes.CFUNCTYPE(_status, _void_p, ctypes.POINTER(OrvcPatch),
                                        ctypes.POINTER(OrvcPatchReading))


class OrvcPatchLoopOptions(ctypes.Structure):
    _fields_ = [("settleMs", ctypes.c_uint32), ("integrationSeconds", ctypes.c_double),
                ("precision", ctypes.c_double), ("probeSeconds", ctypes.c_double),
                ("maxIntegrationSeconds", ctypes.c_double), ("wait", OrvcWaitFunction),
                ("waitContext", _void_p), ("measured", OrvcMeasuredFunction),
                ("measuredContext", _void_p)]


_COLOUR = {
    "OrvcAnalyseFlicker": (_status, [ctypes.POINTER(OrvcFlickerCapture), ctypes.c_size_t,
                                     ctypes.POINTER(OrvcFlickerResult), ctypes.c_char_p,
                                     ctypes.c_size_t]),
    "OrvcMeasureFlicker": (_status, [_void_p, ctypes.POINTER(OrvcFlickerResult), ctypes.c_char_p,
                                     ctypes.c_size_t]),
    "OrvcMeasurePatches": (_status, [_void_p, ctypes.POINTER(OrvcPatchSource),
                                     ctypes.POINTER(OrvcPatch), ctypes.c_uint32,
                                     ctypes.POINTER(OrvcPatchLoopOptions),
                                     ctypes.POINTER(OrvcPatchReading),
                                     ctypes.POINTER(ctypes.c_uint32), ctypes.c_char_p,
                                     ctypes.c_size_t]),
    "OrvcStatusName": (ctypes.c_char_p, [_status]),
    "OrvcStatusText": (ctypes.c_char_p, [_status]),
    "OrvcParseNumber": (_status, [ctypes.c_char_p, ctypes.c_size_t, _double_p]),
    "OrvcXYZToxyY": (_status, [ctypes.POINTER(OrvcXYZ), ctypes.POINTER(OrvcxyY)]),
    "OrvcxyYToXYZ": (_status, [ctypes.POINTER(OrvcxyY), ctypes.POINTER(OrvcXYZ)]),
    "OrvcxyYToUpVp": (_status, [ctypes.POINTER(OrvcxyY), ctypes.POINTER(OrvcUpVp)]),
    "OrvcUpVpToxyY": (_status, [ctypes.POINTER(OrvcUpVp), ctypes.c_double,
                                ctypes.POINTER(OrvcxyY)]),
    "OrvcXYZToLab": (_status, [ctypes.POINTER(OrvcXYZ), ctypes.POINTER(OrvcXYZ),
                               ctypes.POINTER(OrvcLab)]),
    "OrvcDeltaE2000": (_status, [ctypes.POINTER(OrvcLab), ctypes.POINTER(OrvcLab), _double_p]),
    "OrvcPlanckianLocus": (_status, [ctypes.c_double, ctypes.POINTER(OrvcxyY)]),
    "OrvcCorrelatedColourTemperature": (_status, [ctypes.POINTER(OrvcxyY),
                                                  ctypes.POINTER(OrvcCCT)]),
    "OrvcSpectrumXYZ": (_status, [_double_p, ctypes.POINTER(OrvcXYZ)]),
    "OrvcScaleSpectrumToLuminance": (_status, [_double_p, ctypes.c_double]),
    "OrvcSpectralLocus": (_status, [ctypes.c_uint32, ctypes.POINTER(OrvcxyY)]),
    "OrvcIlluminantD65": (_status, [_double_p]),
    "OrvcSpectrumReadText": (_status, [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p,
                                       _double_p, ctypes.c_char_p, ctypes.c_size_t]),
    "OrvcSpectrumReadFile": (_status, [ctypes.c_char_p, _double_p, ctypes.c_char_p,
                                       ctypes.c_size_t]),
    "OrvcPatchWindowOpen": (_status, [ctypes.POINTER(OrvcPatchWindowOptions),
                                      ctypes.POINTER(_void_p), ctypes.c_char_p, ctypes.c_size_t,
                                      ctypes.c_char_p, ctypes.c_size_t]),
    "OrvcPatchWindowSource": (_status, [_void_p, ctypes.POINTER(OrvcPatchSource)]),
    "OrvcPatchWindowClose": (None, [_void_p]),
}

# The colour files (CGATS, CCSS, CCMX): opaque objects behind void pointers.
CCMX_TEXT_SIZE = 1024  # ORVC_CCMX_TEXT_SIZE
SPECTRUM_SAMPLES = 351  # ORVC_SPECTRUM_SAMPLES


class OrvcCcmx(ctypes.Structure):
    _fields_ = [("matrix", ctypes.c_double * 9)] + [
        (name, ctypes.c_char * CCMX_TEXT_SIZE)
        for name in ("descriptor", "originator", "created", "instrument", "display", "reference")]


_size_p = ctypes.POINTER(ctypes.c_size_t)
_text_list = ctypes.POINTER(ctypes.c_char_p)
_spectrum = ctypes.POINTER(ctypes.c_double)
_COLOUR.update({
    "OrvcCgatsRead": (_status, [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p,
                                ctypes.POINTER(_void_p), ctypes.c_char_p, ctypes.c_size_t]),
    "OrvcCgatsReadFile": (_status, [ctypes.c_char_p, ctypes.POINTER(_void_p), ctypes.c_char_p,
                                    ctypes.c_size_t]),
    "OrvcCgatsCreate": (_status, [ctypes.POINTER(_void_p)]),
    "OrvcCgatsFree": (None, [_void_p]),
    "OrvcCgatsTableCount": (ctypes.c_uint32, [_void_p]),
    "OrvcCgatsTableAt": (_void_p, [_void_p, ctypes.c_uint32]),
    "OrvcCgatsAddTable": (_status, [_void_p, ctypes.c_char_p, ctypes.POINTER(_void_p),
                                    ctypes.c_char_p, ctypes.c_size_t]),
    "OrvcCgatsSheetType": (ctypes.c_char_p, [_void_p]),
    "OrvcCgatsKeywordCount": (ctypes.c_uint32, [_void_p]),
    "OrvcCgatsKeywordAt": (_status, [_void_p, ctypes.c_uint32, ctypes.POINTER(ctypes.c_char_p),
                                     ctypes.POINTER(ctypes.c_char_p)]),
    "OrvcCgatsSetKeyword": (_status, [_void_p, ctypes.c_char_p, ctypes.c_char_p, ctypes.c_char_p,
                                      ctypes.c_size_t]),
    "OrvcCgatsFieldCount": (ctypes.c_uint32, [_void_p]),
    "OrvcCgatsField": (ctypes.c_char_p, [_void_p, ctypes.c_uint32]),
    "OrvcCgatsSetFields": (_status, [_void_p, ctypes.c_uint32, _text_list, ctypes.c_char_p,
                                     ctypes.c_size_t]),
    "OrvcCgatsSetCount": (ctypes.c_uint32, [_void_p]),
    "OrvcCgatsCell": (ctypes.c_char_p, [_void_p, ctypes.c_uint32, ctypes.c_uint32]),
    "OrvcCgatsAddSet": (_status, [_void_p, _text_list, ctypes.c_char_p, ctypes.c_size_t]),
    "OrvcCgatsWrite": (_status, [_void_p, ctypes.c_char_p, ctypes.c_size_t, _size_p,
                                 ctypes.c_char_p, ctypes.c_size_t]),
    "OrvcCgatsFormatNumber": (_status, [ctypes.c_double, ctypes.c_char_p, ctypes.c_size_t]),
    "OrvcCgatsSpectrum": (_status, [_void_p, ctypes.c_uint32, _spectrum, ctypes.c_char_p,
                                    ctypes.c_size_t]),
    "OrvcCcssRead": (_status, [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p,
                               ctypes.POINTER(_void_p), ctypes.c_char_p, ctypes.c_size_t]),
    "OrvcCcssReadFile": (_status, [ctypes.c_char_p, ctypes.POINTER(_void_p), ctypes.c_char_p,
                                   ctypes.c_size_t]),
    "OrvcCcssFree": (None, [_void_p]),
    "OrvcCcssDisplayData": (_status, [_void_p, ctypes.POINTER(ctypes.POINTER(ctypes.c_uint8)),
                                      _size_p]),
    "OrvcCcssSampleCount": (ctypes.c_uint32, [_void_p]),
    "OrvcCcssSample": (_status, [_void_p, ctypes.c_uint32, ctypes.POINTER(ctypes.c_char_p),
                                 _spectrum]),
    "OrvcCcssText": (ctypes.c_char_p, [_void_p, ctypes.c_int]),
    "OrvcCcssWarnings": (ctypes.c_char_p, [_void_p]),
    "OrvcCcmxRead": (_status, [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_char_p,
                               ctypes.POINTER(OrvcCcmx), ctypes.c_char_p, ctypes.c_size_t]),
    "OrvcCcmxReadFile": (_status, [ctypes.c_char_p, ctypes.POINTER(OrvcCcmx), ctypes.c_char_p,
                                   ctypes.c_size_t]),
    "OrvcCcmxWrite": (_status, [ctypes.POINTER(OrvcCcmx), ctypes.c_char_p, ctypes.c_size_t,
                                _size_p, ctypes.c_char_p, ctypes.c_size_t]),
    "OrvcCcmxApply": (_status, [ctypes.POINTER(OrvcCcmx), ctypes.POINTER(OrvcXYZ),
                                ctypes.POINTER(OrvcXYZ)]),
})


def _declare(library, table):
    for name, (result, arguments) in table.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    return library


_core = None
_virtual = None
_colour = None
_loading = threading.RLock()  # the first use may come from several threads at once


def core():
    """The SDK library, loaded once."""
    global _core
    with _loading:
        if _core is None:
            _core = _declare(_load("orvi"), _CORE)
    return _core


def virtual():
    """The virtual-instrument library, loaded once (after the SDK it uses)."""
    global _virtual
    with _loading:
        if _virtual is None:
            core()
            _virtual = _declare(_load("orvi-virtual"), _VIRTUAL)
    return _virtual


def colour():
    """The colour library, loaded once (after the SDK it uses)."""
    global _colour
    with _loading:
        if _colour is None:
            core()
            _colour = _declare(_load("orvi-colour"), _COLOUR)
    return _colour
