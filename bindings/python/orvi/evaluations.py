"""Display evaluations of liborvi-colour from measured values: contrast with a black too dark to
read kept as a bound, a grey ramp against a tone target, the colour an RGB should show in sRGB or
BT.709, and a verification's mean, maximum and 95th percentile against limits.

    from orvi import evaluations
    c = evaluations.contrast((120.0, 0.6, True), (0.0, 0.002, False))
    c.black_resolved, c.black_Y   # False, 0.002: the black lies below 0.002 cd/m²

The definitions are those of orvi_colour.h (docs/display-evaluations.md). An argument that is
not finite or out of range raises orvi.colour.ColourError.
"""

import ctypes
import threading
from typing import List, NamedTuple, Optional, Sequence, Tuple

from . import _library
from .colour import ColourError, _defined

TONE_CURVES = {"power": 0, "srgb": 1, "bt1886": 2, "lstar": 3}
COLOUR_SPACES = {"srgb": 0, "bt709": 1}


class _Luminance(ctypes.Structure):
    _fields_ = [("Y", ctypes.c_double), ("uncertainty", ctypes.c_double),
                ("resolved", ctypes.c_uint32)]


class _Contrast(ctypes.Structure):
    _fields_ = [("whiteY", ctypes.c_double), ("whiteUncertainty", ctypes.c_double),
                ("blackResolved", ctypes.c_uint32), ("blackY", ctypes.c_double),
                ("blackUncertainty", ctypes.c_double), ("ratio", ctypes.c_double),
                ("ratioLow", ctypes.c_double), ("ratioHigh", ctypes.c_double)]


class _ToneTarget(ctypes.Structure):
    _fields_ = [("curve", ctypes.c_int), ("gamma", ctypes.c_double)]


class _GreyStep(ctypes.Structure):
    _fields_ = [("level", ctypes.c_double), ("xyz", _library.OrvcXYZ),
                ("targetY", ctypes.c_double), ("luminanceErrorDefined", ctypes.c_uint32),
                ("luminanceErrorPercent", ctypes.c_double), ("gammaDefined", ctypes.c_uint32),
                ("gamma", ctypes.c_double), ("chromaticityDefined", ctypes.c_uint32),
                ("x", ctypes.c_double), ("y", ctypes.c_double), ("deltaUpVp", ctypes.c_double),
                ("cctDefined", ctypes.c_uint32), ("cct", _library.OrvcCCT),
                ("deltaEDefined", ctypes.c_uint32), ("deltaE2000", ctypes.c_double)]


class _GreyscaleSummary(ctypes.Structure):
    _fields_ = [("whiteY", ctypes.c_double), ("blackY", ctypes.c_double),
                ("gammaSteps", ctypes.c_uint32), ("averageGamma", ctypes.c_double),
                ("deltaESteps", ctypes.c_uint32), ("averageDeltaE2000", ctypes.c_double),
                ("maximumDeltaE2000", ctypes.c_double), ("worstDeltaEStep", ctypes.c_uint32),
                ("maximumDeltaUpVp", ctypes.c_double),
                ("maximumLuminanceErrorPercent", ctypes.c_double)]


class _ColourSpace(ctypes.Structure):
    _fields_ = [("primaries", _library.OrvcxyY * 3), ("white", _library.OrvcxyY),
                ("tone", _ToneTarget)]


class _DeltaESummary(ctypes.Structure):
    _fields_ = [("count", ctypes.c_uint32), ("average", ctypes.c_double),
                ("maximum", ctypes.c_double), ("worst", ctypes.c_uint32),
                ("percentile95", ctypes.c_double), ("passed", ctypes.c_uint32)]


class _UniformityLimits(ctypes.Structure):
    _fields_ = [("luminancePercent", ctypes.c_double), ("deltaUpVp", ctypes.c_double)]


class _UniformityCell(ctypes.Structure):
    _fields_ = [("column", ctypes.c_uint32), ("row", ctypes.c_uint32), ("xyz", _library.OrvcXYZ),
                ("luminanceDeviationPercent", ctypes.c_double),
                ("chromaticityDefined", ctypes.c_uint32), ("deltaUpVp", ctypes.c_double),
                ("passed", ctypes.c_uint32)]


class _UniformitySummary(ctypes.Structure):
    _fields_ = [("worstLuminancePercent", ctypes.c_double), ("worstDeltaUpVp", ctypes.c_double),
                ("failedCells", ctypes.c_uint32), ("passed", ctypes.c_uint32)]


class _WhiteGuidance(ctypes.Structure):
    _fields_ = [("measured", _library.OrvcxyY), ("deltaUpVp", ctypes.c_double),
                ("deltaE2000", ctypes.c_double), ("channelChangePercent", ctypes.c_double * 3)]


class _DisplayMeasurements(ctypes.Structure):
    _fields_ = [("white", _library.OrvcXYZ), ("black", _library.OrvcXYZ),
                ("primaries", _library.OrvcXYZ * 3), ("rampCount", ctypes.c_uint32),
                ("rampLevels", _library._double_p), ("ramps", ctypes.POINTER(_library.OrvcXYZ) * 3)]


class _ProfileOptions(ctypes.Structure):
    _fields_ = [("iccVersion", ctypes.c_uint32), ("description", ctypes.c_char_p)]


_P = ctypes.POINTER
_TABLE = {
    "OrvcEvaluateContrast": (_library._status, [_P(_Luminance), _P(_Luminance), _P(_Contrast)]),
    "OrvcToneTargetLuminance": (_library._status, [_P(_ToneTarget), ctypes.c_double,
                                                   ctypes.c_double, ctypes.c_double,
                                                   _library._double_p]),
    "OrvcEvaluateGreyscale": (_library._status, [_library._double_p, _P(_library.OrvcXYZ),
                                                 ctypes.c_uint32, _P(_ToneTarget),
                                                 _P(_library.OrvcxyY), _P(_GreyStep),
                                                 _P(_GreyscaleSummary), ctypes.c_char_p,
                                                 ctypes.c_size_t]),
    "OrvcBuiltInColourSpace": (_library._status, [ctypes.c_uint32, _P(_ColourSpace)]),
    "OrvcColourSpaceXYZ": (_library._status, [_P(_ColourSpace), _library._double_p,
                                              ctypes.c_double, ctypes.c_double,
                                              _P(_library.OrvcXYZ)]),
    "OrvcSummariseDeltaE": (_library._status, [_library._double_p, ctypes.c_uint32,
                                               ctypes.c_double, ctypes.c_double,
                                               _P(_DeltaESummary)]),
    "OrvcEvaluateUniformity": (_library._status, [_P(_library.OrvcXYZ), ctypes.c_uint32,
                                                  ctypes.c_uint32, _P(_UniformityLimits),
                                                  _P(_UniformityCell), _P(_UniformitySummary),
                                                  ctypes.c_char_p, ctypes.c_size_t]),
    "OrvcDaylightLocus": (_library._status, [ctypes.c_double, _P(_library.OrvcxyY)]),
    "OrvcWhitePointGuidance": (_library._status, [_P(_library.OrvcXYZ), _P(_library.OrvcxyY),
                                                  _P(_library.OrvcxyY), _P(_WhiteGuidance)]),
    "OrvcBuildDisplayProfile": (_library._status, [_P(_DisplayMeasurements), _P(_ProfileOptions),
                                                   ctypes.c_void_p, ctypes.c_size_t,
                                                   _P(ctypes.c_size_t), ctypes.c_char_p,
                                                   ctypes.c_size_t]),
    "OrvcDisplayProfileXYZ": (_library._status, [ctypes.c_char_p, ctypes.c_size_t,
                                                 _library._double_p, ctypes.c_uint32,
                                                 ctypes.c_double, _P(_library.OrvcXYZ),
                                                 ctypes.c_char_p, ctypes.c_size_t]),
}
_declared = None
_declaring = threading.Lock()


def _lib():
    global _declared
    with _declaring:
        if _declared is None:
            _declared = _library._declare(_library.colour(), _TABLE)
    return _declared


class Contrast(NamedTuple):
    """White and black luminance and their ratio; when `black_resolved` is False the black was
    not measured: `black_Y` is the bound it lies below and `ratio` the least the ratio can be."""
    white_Y: float
    white_uncertainty: float
    black_resolved: bool
    black_Y: float
    black_uncertainty: float
    ratio: float
    ratio_low: float
    ratio_high: float  # 0 when there is no upper bound


class GreyStep(NamedTuple):
    """One step of a greyscale; a figure that is not defined for the step is None."""
    level: float
    xyz: Tuple[float, float, float]
    target_Y: float
    luminance_error_percent: Optional[float]
    gamma: Optional[float]
    x: Optional[float]
    y: Optional[float]
    delta_upvp: Optional[float]
    cct: Optional[Tuple[float, float]]  # kelvin, Δuv
    delta_e2000: Optional[float]


class GreyscaleSummary(NamedTuple):
    """Averages and worst values of a greyscale."""
    white_Y: float
    black_Y: float
    average_gamma: Optional[float]
    average_delta_e2000: Optional[float]
    maximum_delta_e2000: Optional[float]
    worst_step: Optional[int]
    maximum_delta_upvp: float
    maximum_luminance_error_percent: float


class DeltaESummary(NamedTuple):
    """Mean, maximum (and its patch), 95th percentile, and whether both limits were kept."""
    count: int
    average: float
    maximum: float
    worst: int
    percentile95: float
    passed: bool


def _target(curve: str, gamma: float) -> _ToneTarget:
    if curve not in TONE_CURVES:
        raise ValueError("unknown tone curve %r (one of %s)" % (curve, ", ".join(TONE_CURVES)))
    return _ToneTarget(TONE_CURVES[curve], gamma)


def contrast(white, black) -> Optional[Contrast]:
    """Contrast of a white and a black reading, each (Y, uncertainty, resolved); None when the
    white is no reading or an unread black carries no bound."""
    out = _Contrast()
    w = _Luminance(white[0], white[1], 1 if white[2] else 0)
    b = _Luminance(black[0], black[1], 1 if black[2] else 0)
    if not _defined(_lib().OrvcEvaluateContrast(ctypes.byref(w), ctypes.byref(b),
                                                ctypes.byref(out)), "OrvcEvaluateContrast"):
        return None
    return Contrast(out.whiteY, out.whiteUncertainty, bool(out.blackResolved), out.blackY,
                    out.blackUncertainty, out.ratio, out.ratioLow, out.ratioHigh)


def tone_target_luminance(curve: str, level: float, white_Y: float, black_Y: float,
                          gamma: float = 2.2) -> float:
    """The luminance the target curve ("power", "srgb", "bt1886", "lstar") gives a grey."""
    result = ctypes.c_double()
    target = _target(curve, gamma)
    _defined(_lib().OrvcToneTargetLuminance(ctypes.byref(target), level, white_Y, black_Y,
                                            ctypes.byref(result)), "OrvcToneTargetLuminance")
    return result.value


def evaluate_greyscale(levels: Sequence[float], measured: Sequence, curve: str = "power",
                       gamma: float = 2.2, white_point=None
                       ) -> Tuple[List[GreyStep], GreyscaleSummary]:
    """Evaluate a grey ramp (levels 0..1 with a step at 1, and their measured X, Y, Z) against a
    tone target; `white_point` (x, y) or None for the measured white's chromaticity."""
    count = len(levels)
    if len(measured) != count:
        raise ValueError("as many measurements as levels are needed")
    c_levels = (ctypes.c_double * count)(*levels)
    c_xyz = (_library.OrvcXYZ * count)(*[_library.OrvcXYZ(*m) for m in measured])
    steps = (_GreyStep * count)()
    summary = _GreyscaleSummary()
    target = _target(curve, gamma)
    white = None if white_point is None else ctypes.byref(
        _library.OrvcxyY(white_point[0], white_point[1], 1.0))
    why = ctypes.create_string_buffer(256)
    code = _lib().OrvcEvaluateGreyscale(c_levels, c_xyz, count, ctypes.byref(target), white,
                                        steps, ctypes.byref(summary), why, len(why))
    if code != 0:
        raise ColourError(code, "OrvcEvaluateGreyscale", why.value.decode())

    def step(s: _GreyStep) -> GreyStep:
        chroma = bool(s.chromaticityDefined)
        return GreyStep(s.level, (s.xyz.X, s.xyz.Y, s.xyz.Z), s.targetY,
                        s.luminanceErrorPercent if s.luminanceErrorDefined else None,
                        s.gamma if s.gammaDefined else None,
                        s.x if chroma else None, s.y if chroma else None,
                        s.deltaUpVp if chroma else None,
                        (s.cct.kelvin, s.cct.duv) if s.cctDefined else None,
                        s.deltaE2000 if s.deltaEDefined else None)

    return [step(s) for s in steps], GreyscaleSummary(
        summary.whiteY, summary.blackY,
        summary.averageGamma if summary.gammaSteps else None,
        summary.averageDeltaE2000 if summary.deltaESteps else None,
        summary.maximumDeltaE2000 if summary.deltaESteps else None,
        summary.worstDeltaEStep if summary.deltaESteps else None,
        summary.maximumDeltaUpVp, summary.maximumLuminanceErrorPercent)


def colour_space_xyz(space: str, rgb, white_Y: float, black_Y: float = 0.0):
    """X, Y, Z that device RGB (each 0..1) should show in "srgb" or "bt709" on a display of that
    white and black luminance."""
    if space not in COLOUR_SPACES:
        raise ValueError("unknown colour space %r (srgb or bt709)" % space)
    c_space = _ColourSpace()
    _defined(_lib().OrvcBuiltInColourSpace(COLOUR_SPACES[space], ctypes.byref(c_space)),
             "OrvcBuiltInColourSpace")
    out = _library.OrvcXYZ()
    _defined(_lib().OrvcColourSpaceXYZ(ctypes.byref(c_space), (ctypes.c_double * 3)(*rgb),
                                       white_Y, black_Y, ctypes.byref(out)), "OrvcColourSpaceXYZ")
    return (out.X, out.Y, out.Z)


def summarise_delta_e(delta_e: Sequence[float], average_limit: float,
                      maximum_limit: float) -> DeltaESummary:
    """Mean, maximum, 95th percentile of per-patch CIEDE2000, passed against both limits."""
    values = (ctypes.c_double * len(delta_e))(*delta_e)
    out = _DeltaESummary()
    _defined(_lib().OrvcSummariseDeltaE(values, len(delta_e), average_limit, maximum_limit,
                                        ctypes.byref(out)), "OrvcSummariseDeltaE")
    return DeltaESummary(out.count, out.average, out.maximum, out.worst, out.percentile95,
                         bool(out.passed))


def build_display_profile(white, black, primaries, levels: Sequence[float], ramps,
                          version: int = 4, description: Optional[str] = None) -> bytes:
    """A matrix/shaper ICC display profile (v4, or v2) from the measured white, black, the three
    primaries (each X, Y, Z), the ramp levels (rising from 0 to 1) and for red, green and blue
    the X, Y, Z of that channel alone at each level."""
    count = len(levels)
    c_ramps = [(_library.OrvcXYZ * count)(*[_library.OrvcXYZ(*xyz) for xyz in ramp])
               for ramp in ramps]
    if len(c_ramps) != 3 or any(len(ramp) != count for ramp in ramps):
        raise ValueError("three ramps of as many values as levels are needed")
    c_levels = (ctypes.c_double * count)(*levels)
    m = _DisplayMeasurements(_library.OrvcXYZ(*white), _library.OrvcXYZ(*black),
                             (_library.OrvcXYZ * 3)(*[_library.OrvcXYZ(*p) for p in primaries]),
                             count, c_levels,
                             (ctypes.POINTER(_library.OrvcXYZ) * 3)(*[ctypes.cast(r, ctypes.POINTER(
                                 _library.OrvcXYZ)) for r in c_ramps]))
    options = _ProfileOptions(version, description.encode() if description else None)
    length = ctypes.c_size_t()
    why = ctypes.create_string_buffer(256)
    code = _lib().OrvcBuildDisplayProfile(ctypes.byref(m), ctypes.byref(options), None, 0,
                                          ctypes.byref(length), why, len(why))
    buffer = ctypes.create_string_buffer(max(length.value, 1))
    if code == 0:
        code = _lib().OrvcBuildDisplayProfile(ctypes.byref(m), ctypes.byref(options), buffer,
                                              len(buffer), ctypes.byref(length), why, len(why))
    if code != 0:
        raise ColourError(code, "OrvcBuildDisplayProfile", why.value.decode())
    return buffer.raw[:length.value]


def display_profile_xyz(profile: bytes, rgb, white_Y: float = 0.0):
    """The X, Y, Z an RGB display profile predicts for each device RGB (0..1), with the white at
    `white_Y` (0: the profile's luminance tag)."""
    triples = list(rgb)
    values = (ctypes.c_double * (3 * len(triples)))(*[v for t in triples for v in t])
    out = (_library.OrvcXYZ * max(len(triples), 1))()
    why = ctypes.create_string_buffer(256)
    code = _lib().OrvcDisplayProfileXYZ(profile, len(profile), values, len(triples), white_Y,
                                        out, why, len(why))
    if code != 0:
        raise ColourError(code, "OrvcDisplayProfileXYZ", why.value.decode())
    return [(xyz.X, xyz.Y, xyz.Z) for xyz in out[:len(triples)]]


class UniformityCell(NamedTuple):
    """One cell against the centre; `delta_upvp` is None for a cell without light."""
    column: int
    row: int
    luminance_deviation_percent: float
    delta_upvp: Optional[float]
    passed: bool


ISO12646_LUMINANCE_PERCENT = 10.0  # ORVC_ISO12646_LUMINANCE_PERCENT
ISO12646_DELTA_UPVP = 0.01  # ORVC_ISO12646_DELTA_UPVP


def evaluate_uniformity(cells, columns: int, rows: int,
                        luminance_percent: float = ISO12646_LUMINANCE_PERCENT,
                        delta_upvp: float = ISO12646_DELTA_UPVP):
    """Compare each cell (X, Y, Z, row by row from the top) of a grid of odd sides with its
    centre; the limits default to ISO 12646's. Returns the cells and whether all passed."""
    count = columns * rows
    if len(cells) != count:
        raise ValueError("as many cells as the grid has are needed")
    c_cells = (_library.OrvcXYZ * count)(*[_library.OrvcXYZ(*xyz) for xyz in cells])
    out = (_UniformityCell * count)()
    summary = _UniformitySummary()
    limits = _UniformityLimits(luminance_percent, delta_upvp)
    why = ctypes.create_string_buffer(256)
    code = _lib().OrvcEvaluateUniformity(c_cells, columns, rows, ctypes.byref(limits), out,
                                         ctypes.byref(summary), why, len(why))
    if code != 0:
        raise ColourError(code, "OrvcEvaluateUniformity", why.value.decode())
    return ([UniformityCell(c.column, c.row, c.luminanceDeviationPercent,
                            c.deltaUpVp if c.chromaticityDefined else None, bool(c.passed))
             for c in out], bool(summary.passed))


class WhiteGuidance(NamedTuple):
    """A white against its target: x, y, Y, Δu′v′, CIEDE2000, and per channel R, G, B the share
    in percent by which to raise (positive) or lower (negative) its light."""
    x: float
    y: float
    Y: float
    delta_upvp: float
    delta_e2000: float
    change_percent: Tuple[float, float, float]


def daylight_locus(kelvin: float):
    """x, y of CIE daylight of a temperature, 4000 K to 25000 K."""
    out = _library.OrvcxyY()
    _defined(_lib().OrvcDaylightLocus(kelvin, ctypes.byref(out)), "OrvcDaylightLocus")
    return (out.x, out.y)


def white_point_guidance(white, target, primaries=None) -> Optional[WhiteGuidance]:
    """How far a measured white (X, Y, Z) is from a target (x, y) and how to move each channel;
    `primaries`: the display's three (x, y), or None for BT.709's. None where it cannot be
    reached."""
    own = None
    if primaries is not None:
        own = (_library.OrvcxyY * 3)(*[_library.OrvcxyY(x, y, 1.0) for x, y in primaries])
    out = _WhiteGuidance()
    if not _defined(_lib().OrvcWhitePointGuidance(
            ctypes.byref(_library.OrvcXYZ(*white)), ctypes.byref(_library.OrvcxyY(target[0], target[1], 1.0)),
            own, ctypes.byref(out)), "OrvcWhitePointGuidance"):
        return None
    return WhiteGuidance(out.measured.x, out.measured.y, out.measured.Y, out.deltaUpVp,
                         out.deltaE2000, tuple(out.channelChangePercent))
