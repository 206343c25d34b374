#!/usr/bin/env python3
"""Writes the sample files the guides use into a folder (created if needed):

  display.edr       a display-data file: a made-up LCD with Gaussian red, green and blue
                    primaries and their white, 380..730 nm at 1 nm, and a correction record
  ORVIMapping.txt   a mapping file naming display.edr
  display.ccss      the same display's red, green, blue and white as a CCSS file (CGATS),
                    380..730 nm in 10 nm bands
  cie1931.cmf       a colour-matching-function file with the library's built-in CIE 1931 2°
                    table (times 683.002), taken from its generated source file
  white.txt, red.txt, green.txt, blue.txt
                    the display's spectra as 'nm value' lines, for orvi --simulate --light
                    spectrum:FILE
  patches.csv       reference Y, x, y and sensor values R, G, B of six colours, made with one
                    known matrix, for orvi fit
  display.ccss      the same display's spectra as a CCSS file (CGATS) at 5 nm, for
                    orvi measure --ccss and liborvi-colour's CCSS reader

  python3 docs/make_samples.py OUTPUT_FOLDER
"""

import math
import pathlib
import re
import struct
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
FIRST_NM, LAST_NM = 380, 730
SAMPLES = LAST_NM - FIRST_NM + 1
DISPLAY_TYPE = 7
# Peak wavelength, width (nm) and peak radiance (W/(sr m^2 nm)) of each primary.
PRIMARIES = {"red": (612.0, 18.0, 0.0024), "green": (545.0, 22.0, 0.0018),
             "blue": (455.0, 14.0, 0.0030)}
# The matrix (sensor values to XYZ) that patches.csv is made with, and its sensor values.
FIT_MATRIX = ((0.020, 0.006, 0.004), (0.009, 0.018, 0.002), (0.001, 0.003, 0.030))
FIT_RGB = ((4000, 5000, 4500), (3000, 900, 600), (800, 3500, 900), (500, 700, 4200),
           (2500, 2500, 300), (900, 2200, 2600))


def text_field(text, width):
    data = text.encode()
    assert len(data) < width
    return data + b"\0" * (width - len(data))


def spectrum(name):
    if name == "white":
        parts = [spectrum(primary) for primary in PRIMARIES]
        return [sum(values) for values in zip(*parts)]
    peak, width, height = PRIMARIES[name]
    return [height * math.exp(-0.5 * ((FIRST_NM + k - peak) / width) ** 2) for k in range(SAMPLES)]


def header(display_count):
    """The 600-byte header, little-endian."""
    data = bytearray(600)
    data[0:24] = text_field("EDR DATA1", 24)
    struct.pack_into("<q", data, 24, 1767225600)  # creation time: 2026-01-01 00:00 UTC
    data[32:96] = text_field("make_samples.py", 64)
    data[96:352] = text_field("A made-up LCD for the guides", 256)
    struct.pack_into("<h", data, 352, DISPLAY_TYPE)
    struct.pack_into("<i", data, 356, display_count)
    data[360:424] = text_field("Sample LCD", 64)
    data[424:488] = text_field("Sample ", 64)
    data[488:552] = text_field("LCD", 64)
    struct.pack_into("<H", data, 556, 0)  # no colorimetric data in the records
    struct.pack_into("<h", data, 558, 1)  # every display record has a spectral record
    struct.pack_into("<ddd", data, 560, float(FIRST_NM), float(LAST_NM), 1.0)
    struct.pack_into("<I", data, 584, 0)  # regularly spaced wavelengths
    return bytes(data)


def display_record(name, values):
    """A 128-byte display record, its 28-byte spectral record and the spectrum."""
    record = bytearray(128)
    record[0:16] = text_field("DISPLAY DATA", 16)
    record[16:80] = text_field(name, 64)
    spectral = bytearray(28)
    spectral[0:16] = text_field("SPECTRAL DATA", 16)
    struct.pack_into("<i", spectral, 16, len(values))
    return bytes(record) + bytes(spectral) + struct.pack("<%dd" % len(values), *values)


def correction_record(factors):
    """A 92-byte correction record and its factors."""
    record = bytearray(92)
    record[0:16] = text_field("CORRECTION DATA", 16)
    record[16:80] = text_field("unity", 64)
    struct.pack_into("<i", record, 80, len(factors))
    return bytes(record) + struct.pack("<%dd" % len(factors), *factors)


def display_data():
    names = ["red", "green", "blue", "white"]
    body = b"".join(display_record(name, spectrum(name)) for name in names)
    return header(len(names)) + body + correction_record([1.0] * SAMPLES)


def ccss():
    """The display's four spectra as a CCSS file, in 10 nm bands."""
    names = ["red", "green", "blue", "white"]
    bands = list(range(FIRST_NM, LAST_NM + 1, 10))
    lines = ["CCSS", 'DESCRIPTOR "A made-up LCD for the guides"', 'ORIGINATOR "make_samples.py"',
             'DISPLAY "Sample LCD"', 'TECHNOLOGY "LCD"', 'DISPLAY_TYPE_REFRESH "NO"',
             'SPECTRAL_BANDS "%d"' % len(bands), 'SPECTRAL_START_NM "%d"' % FIRST_NM,
             'SPECTRAL_END_NM "%d"' % LAST_NM, 'SPECTRAL_NORM "1.0"',
             "NUMBER_OF_FIELDS %d" % (len(bands) + 1), "BEGIN_DATA_FORMAT",
             "SAMPLE_ID " + " ".join("SPEC_%d" % nm for nm in bands), "END_DATA_FORMAT",
             "NUMBER_OF_SETS %d" % len(names), "BEGIN_DATA"]
    for index, name in enumerate(names, 1):
        values = spectrum(name)
        lines.append("%d " % index + " ".join("%.6g" % values[nm - FIRST_NM] for nm in bands))
    return "\n".join(lines + ["END_DATA", ""])


def built_in_cmf():
    """The 1053 values of the library's built-in table, from its generated source."""
    # The generated table's folder, wherever the library's layers keep it.
    source = next(ROOT.glob("*/data/default_cmf_table.cpp")).read_text()
    table = source[source.index("{", source.index("DefaultCMF")):source.index("};")]
    table = re.sub(r"//[^\n]*", "", table)
    values = re.findall(r"-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?", table)
    assert len(values) == 3 * SAMPLES, len(values)
    return values


def cmf_file():
    values = built_in_cmf()
    lines = [", ".join(values[i:i + 6]) + "," for i in range(0, len(values), 6)]
    lines[-1] = lines[-1].rstrip(",")
    return "<CMFDATA>\n" + "\n".join(lines) + "\n<CMFDATA>\n"


def patches():
    rows = ["Y,x,y,R,G,B"]
    for rgb in FIT_RGB:
        x, y, z = (sum(m * v for m, v in zip(row, rgb)) for row in FIT_MATRIX)
        total = x + y + z
        rows.append("%r,%r,%r,%d,%d,%d" % (y, x / total, y / total, *rgb))
    return "\n".join(rows) + "\n"


def ccss():
    """The display's four spectra as a CCSS file: 71 bands at 5 nm from 380 to 730 nm."""
    names = ["red", "green", "blue", "white"]
    bands = list(range(FIRST_NM, LAST_NM + 1, 5))
    lines = ["CCSS", 'DESCRIPTOR "Sample LCD"', 'ORIGINATOR "make_samples.py"',
             'TECHNOLOGY "LCD"', 'DISPLAY "Sample panel"', 'KEYWORD "SPECTRAL_BANDS"',
             'SPECTRAL_BANDS "%d"' % len(bands), 'KEYWORD "SPECTRAL_START_NM"',
             'SPECTRAL_START_NM "%d"' % FIRST_NM, 'KEYWORD "SPECTRAL_END_NM"',
             'SPECTRAL_END_NM "%d"' % LAST_NM, "NUMBER_OF_FIELDS %d" % (len(bands) + 1),
             "BEGIN_DATA_FORMAT", "SAMPLE_ID " + " ".join("SPEC_%d" % nm for nm in bands),
             "END_DATA_FORMAT", "NUMBER_OF_SETS %d" % len(names), "BEGIN_DATA"]
    for index, name in enumerate(names):
        values = spectrum(name)
        lines.append(" ".join([str(index + 1)] + [repr(values[nm - FIRST_NM]) for nm in bands]))
    return "\n".join(lines + ["END_DATA"]) + "\n"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    (out / "display.edr").write_bytes(display_data())
    (out / "ORVIMapping.txt").write_text("1,display.edr\n")
    (out / "display.ccss").write_text(ccss())
    (out / "cie1931.cmf").write_text(cmf_file())
    for name in ("white", "red", "green", "blue"):
        lines = ["%d %r" % (FIRST_NM + k, v) for k, v in enumerate(spectrum(name))]
        (out / (name + ".txt")).write_text("\n".join(lines) + "\n")
    (out / "patches.csv").write_text(patches())
    (out / "display.ccss").write_text(ccss())
    print("sample files written to", out)


if __name__ == "__main__":
    main()
