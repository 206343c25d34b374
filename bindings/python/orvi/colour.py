"""Colorimetry, spectra and numbers of liborvi-colour: chromaticity, u′v′, CIELAB, CIEDE2000,
correlated colour temperature and Δuv, spectra on the SDK's 380-730 nm grid (351 values, one a
nanometre) and their files, and the SDK's reader of decimal numbers.

    from orvi import colour
    xy = colour.chromaticity(reading_xyz)           # None when X + Y + Z is 0
    cct = colour.correlated_colour_temperature(xy)  # None outside 1000-100000 K or |Δuv| > 0.05

A result that is not defined for its input is None, never a number; an argument that is not
finite raises ColourError. The definitions are those of orvi_colour.h (docs/colour-library.md).
"""

import ctypes
import math
import os
from typing import List, NamedTuple, Optional, Sequence

from . import _library

_OK = 0
_UNDEFINED = -2


class Chromaticity(NamedTuple):
    """CIE 1931 chromaticity x, y."""
    x: float
    y: float


class UV(NamedTuple):
    """CIE 1976 uniform chromaticity u′, v′."""
    u: float
    v: float


class Lab(NamedTuple):
    """CIELAB L*, a*, b*."""
    L: float
    a: float
    b: float


class ColourTemperature(NamedTuple):
    """A correlated colour temperature in kelvin and the signed distance Δuv from the Planckian
    locus (CIE 1960 u, v; positive above it)."""
    kelvin: float
    duv: float


def status_name(code: int) -> str:
    """The name of a liborvi-colour status, e.g. "OrvcErrUndefined"."""
    return _library.colour().OrvcStatusName(code).decode()


def status_text(code: int) -> str:
    """What a liborvi-colour status means, one sentence."""
    return _library.colour().OrvcStatusText(code).decode()


class ColourError(ValueError):
    """A call into liborvi-colour failed: `code`, its `name` and `text`, the `operation`, and
    `why`, the library's sentence for this failure where it gives one (else empty)."""

    def __init__(self, code: int, operation: str, why: str = ""):
        self.code = code
        self.name = status_name(code)
        self.text = status_text(code)
        self.operation = operation
        self.why = why
        super().__init__("%s failed: %s (%s, %d)" % (operation, why or self.text, self.name, code))


def _defined(code: int, operation: str) -> bool:
    """True on success, False where the result is undefined; raises ColourError otherwise."""
    if code == _OK:
        return True
    if code == _UNDEFINED:
        return False
    raise ColourError(code, operation)


def _xyz(value) -> _library.OrvcXYZ:
    X, Y, Z = value
    return _library.OrvcXYZ(X, Y, Z)


def chromaticity(xyz) -> Optional[Chromaticity]:
    """x, y of tristimulus values (an XYZ or any X, Y, Z triple); None when X + Y + Z is 0."""
    out = _library.OrvcxyY()
    if not _defined(_library.colour().OrvcXYZToxyY(ctypes.byref(_xyz(xyz)), ctypes.byref(out)),
                    "OrvcXYZToxyY"):
        return None
    return Chromaticity(out.x, out.y)


def tristimulus(xy, Y: float):
    """X, Y, Z (an orvi.XYZ) of chromaticity x, y at luminance Y; None when y is 0."""
    from .results import XYZ
    x, y = xy
    out = _library.OrvcXYZ()
    if not _defined(_library.colour().OrvcxyYToXYZ(ctypes.byref(_library.OrvcxyY(x, y, Y)),
                                                   ctypes.byref(out)), "OrvcxyYToXYZ"):
        return None
    return XYZ(out.X, out.Y, out.Z)


def uv(xy) -> Optional[UV]:
    """u′, v′ of chromaticity x, y; None where −2x + 12y + 3 is 0."""
    x, y = xy
    out = _library.OrvcUpVp()
    if not _defined(_library.colour().OrvcxyYToUpVp(ctypes.byref(_library.OrvcxyY(x, y, 1.0)),
                                                    ctypes.byref(out)), "OrvcxyYToUpVp"):
        return None
    return UV(out.u, out.v)


def chromaticity_of_uv(upvp) -> Optional[Chromaticity]:
    """x, y of u′, v′; None where 6u′ − 16v′ + 12 is 0."""
    u, v = upvp
    out = _library.OrvcxyY()
    if not _defined(_library.colour().OrvcUpVpToxyY(ctypes.byref(_library.OrvcUpVp(u, v)), 1.0,
                                                    ctypes.byref(out)), "OrvcUpVpToxyY"):
        return None
    return Chromaticity(out.x, out.y)


def lab(xyz, white) -> Optional[Lab]:
    """CIELAB of tristimulus values against a reference white (each of its values above 0, in
    the same unit); None when a ratio overflows."""
    out = _library.OrvcLab()
    if not _defined(_library.colour().OrvcXYZToLab(ctypes.byref(_xyz(xyz)),
                                                   ctypes.byref(_xyz(white)), ctypes.byref(out)),
                    "OrvcXYZToLab"):
        return None
    return Lab(out.L, out.a, out.b)


def delta_e2000(lab1, lab2) -> float:
    """The CIEDE2000 difference of two CIELAB colours (kL = kC = kH = 1)."""
    result = ctypes.c_double()
    _defined(_library.colour().OrvcDeltaE2000(ctypes.byref(_library.OrvcLab(*lab1)),
                                              ctypes.byref(_library.OrvcLab(*lab2)),
                                              ctypes.byref(result)), "OrvcDeltaE2000")
    return result.value


def planckian_locus(kelvin: float) -> Optional[Chromaticity]:
    """x, y of a Planckian radiator under the built-in observer (380-730 nm); None for one so
    cold that no radiance reaches the range."""
    out = _library.OrvcxyY()
    if not _defined(_library.colour().OrvcPlanckianLocus(kelvin, ctypes.byref(out)),
                    "OrvcPlanckianLocus"):
        return None
    return Chromaticity(out.x, out.y)


def correlated_colour_temperature(xy) -> Optional[ColourTemperature]:
    """The correlated colour temperature and Δuv of chromaticity x, y; None when x, y is not a
    chromaticity, the nearest point of the locus lies outside 1000-100000 K, or |Δuv| > 0.05."""
    x, y = xy
    out = _library.OrvcCCT()
    if not _defined(_library.colour().OrvcCorrelatedColourTemperature(
            ctypes.byref(_library.OrvcxyY(x, y, 1.0)), ctypes.byref(out)),
            "OrvcCorrelatedColourTemperature"):
        return None
    return ColourTemperature(out.kelvin, out.duv)


def parse_number(text: str) -> Optional[float]:
    """The decimal number that all of `text` is, read the same in every locale (subnormal values
    kept); None when it is not one finite decimal number (blanks, a decimal comma, inf, nan)."""
    data = text.encode()
    value = ctypes.c_double()
    code = _library.colour().OrvcParseNumber(data, len(data), ctypes.byref(value))
    return value.value if code == _OK else None


# Verdicts of a flicker analysis (OrvcFlickerVerdict_t) and IEEE 1789-2015 classes.
FLICKER_MEASURED, FLICKER_STEADY, FLICKER_TOO_DIM, FLICKER_SATURATED, FLICKER_BEYOND_RANGE = range(5)
IEEE1789_UNDEFINED, IEEE1789_NO_EFFECT, IEEE1789_LOW_RISK, IEEE1789_RISK = range(4)


class Flicker(NamedTuple):
    """A flicker analysis (OrvcFlickerResult_t): the numbers hold where `verdict` is
    FLICKER_MEASURED; `detectable_percent` always (docs/measurement.md defines each). A metric
    the captures' `phases_met` phases of a period cannot give is None."""
    verdict: int
    frequency: float
    percent_flicker: Optional[float]
    contrast_percent: Optional[float]
    rms_percent: Optional[float]
    flicker_index: Optional[float]
    ieee1789: int
    detectable_percent: float
    mean_level: float
    phases_met: int


def _number(value: float) -> Optional[float]:
    return None if math.isnan(value) else value


def _flicker(result) -> Flicker:
    return Flicker(result.verdict, result.frequencyHz, _number(result.percentFlicker),
                   _number(result.contrastPercent), _number(result.rmsPercent),
                   _number(result.flickerIndex), result.ieee1789, result.detectablePercent,
                   result.meanLevel, result.phasesMet)


def analyse_flicker(captures) -> Flicker:
    """The flicker analysis of captures: pairs (interval, 256 samples), the interval in units of
    100 µs (as Instrument.capture_backlight takes it)."""
    captures = list(captures)
    array = (_library.OrvcFlickerCapture * max(len(captures), 1))()
    for i, (interval, samples) in enumerate(captures):
        array[i].interval = interval
        array[i].samples[:] = list(samples)
    result = _library.OrvcFlickerResult()
    why = ctypes.create_string_buffer(256)
    code = _library.colour().OrvcAnalyseFlicker(array, len(captures), ctypes.byref(result), why,
                                                len(why))
    if code != _OK:
        raise ColourError(code, "OrvcAnalyseFlicker", why.value.decode())
    return _flicker(result)


def measure_flicker(instrument) -> Flicker:
    """The flicker of the light in front of an orvi.Instrument (OrvcMeasureFlicker)."""
    result = _library.OrvcFlickerResult()
    why = ctypes.create_string_buffer(256)
    code = _library.colour().OrvcMeasureFlicker(instrument.handle, ctypes.byref(result), why,
                                                len(why))
    if code != _OK:
        raise ColourError(code, "OrvcMeasureFlicker", why.value.decode())
    return _flicker(result)


SPECTRUM_SAMPLES = 351
SPECTRUM_FIRST_NM = 380


def _grid(spectrum: Sequence[float]):
    if len(spectrum) != SPECTRUM_SAMPLES:
        raise ValueError("a spectrum has %d values (380 to 730 nm), not %d"
                         % (SPECTRUM_SAMPLES, len(spectrum)))
    return (ctypes.c_double * SPECTRUM_SAMPLES)(*spectrum)


def spectrum_xyz(spectrum: Sequence[float]):
    """X, Y, Z (an orvi.XYZ) of 351 values of spectral radiance under the built-in observer
    (times 683.002: a radiance in W/(sr·m²·nm) gives Y in cd/m²)."""
    from .results import XYZ
    out = _library.OrvcXYZ()
    _defined(_library.colour().OrvcSpectrumXYZ(_grid(spectrum), ctypes.byref(out)),
             "OrvcSpectrumXYZ")
    return XYZ(out.X, out.Y, out.Z)


def scale_spectrum(spectrum: Sequence[float], luminance: float) -> Optional[List[float]]:
    """The spectrum scaled to a luminance in cd/m²; None when its own luminance is not above 0."""
    values = _grid(spectrum)
    if not _defined(_library.colour().OrvcScaleSpectrumToLuminance(values, luminance),
                    "OrvcScaleSpectrumToLuminance"):
        return None
    return list(values)


def spectral_locus(nm: int) -> Chromaticity:
    """x, y of monochromatic light at a whole wavelength from 380 to 730 nm."""
    out = _library.OrvcxyY()
    _defined(_library.colour().OrvcSpectralLocus(nm, ctypes.byref(out)), "OrvcSpectralLocus")
    return Chromaticity(out.x, out.y)


def illuminant_d65() -> List[float]:
    """CIE D65's relative spectral power on the grid (S(560 nm) = 100)."""
    values = (ctypes.c_double * SPECTRUM_SAMPLES)()
    _defined(_library.colour().OrvcIlluminantD65(values), "OrvcIlluminantD65")
    return list(values)


def _read(operation: str, call) -> List[float]:
    values = (ctypes.c_double * SPECTRUM_SAMPLES)()
    why = ctypes.create_string_buffer(1024)
    code = call(values, why)
    if code != _OK:
        raise ColourError(code, operation, why.value.decode(errors="replace"))
    return list(values)


def read_spectrum_text(text, source: str = "spectrum text") -> List[float]:
    """A spectrum text (str or bytes: lines "nm value") on the grid; ColourError, whose `why`
    names `source` and the line, when it is refused."""
    data = text.encode() if isinstance(text, str) else bytes(text)
    library = _library.colour()
    return _read("OrvcSpectrumReadText", lambda values, why: library.OrvcSpectrumReadText(
        data, len(data), source.encode(), values, why, len(why)))


def read_spectrum_file(path) -> List[float]:
    """A spectrum file on the grid: CGATS when its name ends in .sp, otherwise a text; ColourError
    with the reason in `why` when it is refused."""
    encoded = os.fsdecode(path).encode()
    library = _library.colour()
    return _read("OrvcSpectrumReadFile", lambda values, why: library.OrvcSpectrumReadFile(
        encoded, values, why, len(why)))
