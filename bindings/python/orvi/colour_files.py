"""The colour files of liborvi-colour: CGATS tables, CCSS display calibrations and CCMX
corrections, read and written by the C library (its rules: docs/file-formats.md).

    from orvi import colour_files
    ccss = colour_files.read_ccss_file("panel.ccss")  # FileError with the reason otherwise
    instrument.calibrate_from_buffer(ccss.display_data)
    ccmx = colour_files.read_ccmx_file("meter.ccmx")
    corrected = colour_files.apply_ccmx(ccmx, instrument.last_xyz())

A file that is not usable raises FileError, whose `why` is the library's sentence naming the file
and the line (or the set and field).
"""

import ctypes
import os
from typing import List, NamedTuple, Optional, Tuple, Union

from . import _library
from .colour import ColourError

_OK = 0
_BUFFER_TOO_SMALL = -107
_WHY_SIZE = 1024


class FileError(ColourError):
    """A colour file could not be read or written: the status (`code`, `name`, `text`), the
    `operation` and `why`, the library's sentence, which is also its text."""

    def __str__(self):
        return self.why


class CgatsTable(NamedTuple):
    """One table of a CGATS file: its type, keywords (name, value) in file order, field names and
    sets of cells (texts as written)."""
    sheet_type: str
    keywords: List[Tuple[str, str]]
    fields: List[str]
    sets: List[List[str]]

    def keyword(self, name: str) -> Optional[str]:
        """The value of a keyword (names compared without regard to case), or None."""
        for key, value in self.keywords:
            if key.upper() == name.upper():
                return value
        return None

    def field(self, name: str) -> Optional[int]:
        """The column of a field (names compared without regard to case), or None."""
        for index, field in enumerate(self.fields):
            if field.upper() == name.upper():
                return index
        return None


class Ccss(NamedTuple):
    """A CCSS file: the display data for Instrument.calibrate_from_buffer, the samples
    (name, 351 values on 380-730 nm), the texts in full and what the display data cuts."""
    display_data: bytes
    samples: List[Tuple[str, List[float]]]
    display_name: str
    label_prefix: str
    label_suffix: str
    warnings: List[str]


class Ccmx(NamedTuple):
    """A CCMX correction: the row-major matrix M (reference XYZ = M x instrument XYZ) and its
    keywords ("" when absent)."""
    matrix: Tuple[float, ...]
    descriptor: str = ""
    originator: str = ""
    created: str = ""
    instrument: str = ""
    display: str = ""
    reference: str = ""


_Data = Union[bytes, str]
_CCMX_TEXTS = ("descriptor", "originator", "created", "instrument", "display", "reference")


def _bytes(data: _Data) -> bytes:
    return data.encode() if isinstance(data, str) else bytes(data)


def _path(path) -> bytes:
    return os.fsencode(path) if not isinstance(path, str) else path.encode()


def _check(code: int, operation: str, why) -> None:
    if code != _OK:
        raise FileError(code, operation, why.value.decode(errors="replace"))


def _text(value: Optional[bytes]) -> str:
    return "" if value is None else value.decode(errors="replace")


def _tables(handle) -> List[CgatsTable]:
    library = _library.colour()
    tables = []
    for t in range(library.OrvcCgatsTableCount(handle)):
        table = library.OrvcCgatsTableAt(handle, t)
        keywords = []
        for k in range(library.OrvcCgatsKeywordCount(table)):
            name, value = ctypes.c_char_p(), ctypes.c_char_p()
            library.OrvcCgatsKeywordAt(table, k, ctypes.byref(name), ctypes.byref(value))
            keywords.append((_text(name.value), _text(value.value)))
        count = library.OrvcCgatsFieldCount(table)
        fields = [_text(library.OrvcCgatsField(table, f)) for f in range(count)]
        sets = [[_text(library.OrvcCgatsCell(table, s, f)) for f in range(count)]
                for s in range(library.OrvcCgatsSetCount(table))]
        tables.append(CgatsTable(_text(library.OrvcCgatsSheetType(table)), keywords, fields, sets))
    return tables


def _read(read, operation: str):
    handle = ctypes.c_void_p()
    why = ctypes.create_string_buffer(_WHY_SIZE)
    _check(read(ctypes.byref(handle), why), operation, why)
    return handle


def read_cgats(data: _Data, source: str = "CGATS text") -> List[CgatsTable]:
    """Every table of a CGATS text (bytes or str)."""
    raw = _bytes(data)
    library = _library.colour()
    handle = _read(lambda out, why: library.OrvcCgatsRead(raw, len(raw), source.encode(), out,
                                                          why, _WHY_SIZE), "OrvcCgatsRead")
    try:
        return _tables(handle)
    finally:
        library.OrvcCgatsFree(handle)


def read_cgats_file(path) -> List[CgatsTable]:
    """Every table of a CGATS file."""
    library = _library.colour()
    handle = _read(lambda out, why: library.OrvcCgatsReadFile(_path(path), out, why, _WHY_SIZE),
                   "OrvcCgatsReadFile")
    try:
        return _tables(handle)
    finally:
        library.OrvcCgatsFree(handle)


def _texts(values) -> ctypes.Array:
    return (ctypes.c_char_p * len(values))(*[str(v).encode() for v in values])


def write_cgats(tables: List[CgatsTable]) -> str:
    """The tables as CGATS text, which read_cgats reads back cell for cell."""
    library = _library.colour()
    handle = ctypes.c_void_p()
    library.OrvcCgatsCreate(ctypes.byref(handle))
    why = ctypes.create_string_buffer(_WHY_SIZE)
    try:
        for table in tables:
            out = ctypes.c_void_p()
            _check(library.OrvcCgatsAddTable(handle, table.sheet_type.encode(), ctypes.byref(out),
                                             why, _WHY_SIZE), "OrvcCgatsAddTable", why)
            for name, value in table.keywords:
                _check(library.OrvcCgatsSetKeyword(out, name.encode(), value.encode(), why,
                                                   _WHY_SIZE), "OrvcCgatsSetKeyword", why)
            _check(library.OrvcCgatsSetFields(out, len(table.fields), _texts(table.fields), why,
                                              _WHY_SIZE), "OrvcCgatsSetFields", why)
            for cells in table.sets:
                if len(cells) != len(table.fields):
                    raise ValueError("a set of %d cells for %d fields"
                                     % (len(cells), len(table.fields)))
                _check(library.OrvcCgatsAddSet(out, _texts(cells), why, _WHY_SIZE),
                       "OrvcCgatsAddSet", why)
        return _written(lambda text, size, needed: library.OrvcCgatsWrite(
            handle, text, size, needed, why, _WHY_SIZE), "OrvcCgatsWrite", why)
    finally:
        library.OrvcCgatsFree(handle)


def _written(write, operation: str, why) -> str:
    needed = ctypes.c_size_t()
    code = write(None, 0, ctypes.byref(needed))
    if code == _BUFFER_TOO_SMALL:
        text = ctypes.create_string_buffer(needed.value)
        code = write(text, needed.value, ctypes.byref(needed))
        _check(code, operation, why)
        return text.value.decode()
    _check(code, operation, why)
    return ""


def format_number(value: float) -> str:
    """A number as a CGATS cell: the shortest text that reads back as exactly this float."""
    text = ctypes.create_string_buffer(32)
    _library.colour().OrvcCgatsFormatNumber(value, text, len(text))
    return text.value.decode()


def spectrum(data: _Data, set_index: int = 0, table: int = 0,
             source: str = "CGATS text") -> List[float]:
    """The spectrum of one set of a spectral CGATS text (CCSS, .sp) on 380-730 nm at 1 nm."""
    raw = _bytes(data)
    library = _library.colour()
    handle = _read(lambda out, why: library.OrvcCgatsRead(raw, len(raw), source.encode(), out,
                                                          why, _WHY_SIZE), "OrvcCgatsRead")
    try:
        values = (ctypes.c_double * _library.SPECTRUM_SAMPLES)()
        why = ctypes.create_string_buffer(_WHY_SIZE)
        _check(library.OrvcCgatsSpectrum(library.OrvcCgatsTableAt(handle, table), set_index,
                                         values, why, _WHY_SIZE), "OrvcCgatsSpectrum", why)
        return list(values)
    finally:
        library.OrvcCgatsFree(handle)


def _ccss(handle) -> Ccss:
    library = _library.colour()
    data = ctypes.POINTER(ctypes.c_uint8)()
    size = ctypes.c_size_t()
    library.OrvcCcssDisplayData(handle, ctypes.byref(data), ctypes.byref(size))
    samples = []
    for s in range(library.OrvcCcssSampleCount(handle)):
        name = ctypes.c_char_p()
        values = (ctypes.c_double * _library.SPECTRUM_SAMPLES)()
        library.OrvcCcssSample(handle, s, ctypes.byref(name), values)
        samples.append((_text(name.value), list(values)))
    warnings = _text(library.OrvcCcssWarnings(handle)).splitlines()
    return Ccss(ctypes.string_at(data, size.value), samples,
                *[_text(library.OrvcCcssText(handle, which)) for which in (0, 1, 2)], warnings)


def read_ccss(data: _Data, source: str = "CCSS text") -> Ccss:
    """A CCSS text (bytes or str)."""
    raw = _bytes(data)
    library = _library.colour()
    handle = _read(lambda out, why: library.OrvcCcssRead(raw, len(raw), source.encode(), out, why,
                                                         _WHY_SIZE), "OrvcCcssRead")
    try:
        return _ccss(handle)
    finally:
        library.OrvcCcssFree(handle)


def read_ccss_file(path) -> Ccss:
    """A CCSS file."""
    library = _library.colour()
    handle = _read(lambda out, why: library.OrvcCcssReadFile(_path(path), out, why, _WHY_SIZE),
                   "OrvcCcssReadFile")
    try:
        return _ccss(handle)
    finally:
        library.OrvcCcssFree(handle)


def _ccmx_of(c: _library.OrvcCcmx) -> Ccmx:
    return Ccmx(tuple(c.matrix), *[_text(getattr(c, name)) for name in _CCMX_TEXTS])


def _c_ccmx(ccmx: Ccmx) -> _library.OrvcCcmx:
    if len(ccmx.matrix) != 9:
        raise ValueError("a CCMX matrix has 9 values, not %d" % len(ccmx.matrix))
    c = _library.OrvcCcmx()
    c.matrix[:] = [float(v) for v in ccmx.matrix]
    for name in _CCMX_TEXTS:
        text = getattr(ccmx, name).encode()
        if len(text) >= _library.CCMX_TEXT_SIZE:
            raise ValueError("the CCMX's %s is longer than %d bytes"
                             % (name, _library.CCMX_TEXT_SIZE - 1))
        setattr(c, name, text)
    return c


def read_ccmx(data: _Data, source: str = "CCMX text") -> Ccmx:
    """A CCMX text (bytes or str)."""
    raw = _bytes(data)
    c = _library.OrvcCcmx()
    why = ctypes.create_string_buffer(_WHY_SIZE)
    _check(_library.colour().OrvcCcmxRead(raw, len(raw), source.encode(), ctypes.byref(c), why,
                                          _WHY_SIZE), "OrvcCcmxRead", why)
    return _ccmx_of(c)


def read_ccmx_file(path) -> Ccmx:
    """A CCMX file."""
    c = _library.OrvcCcmx()
    why = ctypes.create_string_buffer(_WHY_SIZE)
    _check(_library.colour().OrvcCcmxReadFile(_path(path), ctypes.byref(c), why, _WHY_SIZE),
           "OrvcCcmxReadFile", why)
    return _ccmx_of(c)


def write_ccmx(ccmx: Ccmx) -> str:
    """A correction as CCMX text, every number round-trip exact."""
    c = _c_ccmx(ccmx)
    why = ctypes.create_string_buffer(_WHY_SIZE)
    library = _library.colour()
    return _written(lambda text, size, needed: library.OrvcCcmxWrite(
        ctypes.byref(c), text, size, needed, why, _WHY_SIZE), "OrvcCcmxWrite", why)


def apply_ccmx(ccmx: Ccmx, xyz):
    """The corrected X, Y, Z (an orvi.XYZ) of measured X, Y, Z: M x xyz."""
    from .results import XYZ
    X, Y, Z = xyz
    out = _library.OrvcXYZ()
    why = ctypes.create_string_buffer(1)
    _check(_library.colour().OrvcCcmxApply(ctypes.byref(_c_ccmx(ccmx)),
                                           ctypes.byref(_library.OrvcXYZ(X, Y, Z)),
                                           ctypes.byref(out)), "OrvcCcmxApply", why)
    return XYZ(out.X, out.Y, out.Z)
