"""The tool's pictures rendered by headless Chromium: each reading's point, D65, the flicker mark,
the contrast bars and the white point's tolerance land at the pixels their values map to through
the frame the picture declares.

Arguments: the orvi program, the chromium program, a scratch folder."""

import json
import math
import os
import shutil
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from png_rows import png_rows  # noqa: E402 (found through the path above)

ORVI, CHROMIUM, SCRATCH = sys.argv[1:4]
SVG = "{http://www.w3.org/2000/svg}"
D65_XY = (0.3127, 0.3290)  # CIE 1931 2 degree chromaticity of D65, to four places


def orvi_json(*args):
    run = subprocess.run([ORVI, "--simulate", "--format", "json", *args],
                         capture_output=True, text=True, check=True)
    return [json.loads(line) for line in run.stdout.splitlines()]


def read_png(path):
    with open(path, "rb") as file:
        return png_rows(file.read())


class Picture:
    """An SVG written by the tool, checked for well-formedness and rendered to pixels."""

    def __init__(self, path):
        self.root = ElementTree.parse(path).getroot()
        assert self.root.tag == SVG + "svg", self.root.tag
        width, height = int(float(self.root.get("width"))), int(float(self.root.get("height")))
        png = path[:-4] + ".png"
        subprocess.run([CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                        "--force-device-scale-factor=1", f"--user-data-dir={SCRATCH}/profile",
                        f"--window-size={width},{height}", f"--screenshot={png}",
                        "file://" + os.path.abspath(path)],
                       capture_output=True, check=True, timeout=120)
        self.width, self.height, self.rows = read_png(png)
        assert (self.width, self.height) == (width, height), (self.width, self.height)

    def frame(self, name):
        rect = next(r for r in self.root.iter(SVG + "rect") if r.get("id") == name)
        left, top = float(rect.get("x")), float(rect.get("y"))
        width, height = float(rect.get("width")), float(rect.get("height"))
        x0, x1 = float(rect.get("data-x-min")), float(rect.get("data-x-max"))
        y0, y1 = float(rect.get("data-y-min")), float(rect.get("data-y-max"))
        return lambda x, y: (left + (x - x0) / (x1 - x0) * width,
                             top + (y1 - y) / (y1 - y0) * height), (left, top, width, height)

    def pixels(self, match, box):
        left, top, width, height = (int(v) for v in box)
        return [(x + 0.5, y + 0.5) for y in range(max(top, 0), min(top + height + 1, self.height))
                for x in range(max(left, 0), min(left + width + 1, self.width))
                if match(self.rows[y][x])]


def red(p):
    return p[0] > 180 and p[1] < 110 and p[2] < 110


def blue(p):  # the D65 mark and the traces, #1f77b4
    return abs(p[0] - 31) < 60 and abs(p[1] - 119) < 50 and abs(p[2] - 180) < 50 and p[2] > p[0] + 60


def green(p):  # the white point's tolerance circle, #2ca02c
    return p[1] > 120 and p[0] < 110 and p[2] < 110 and p[1] > p[0] + 50


def centroid(points):
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


def u_prime_v_prime(x, y):
    d = -2 * x + 12 * y + 3
    return 4 * x / d, 9 * y / d


class RenderedPictures(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.access(CHROMIUM, os.X_OK):
            raise RuntimeError(
                f"no Chromium ({CHROMIUM}): install Debian's chromium package (scripts/test does)")
        shutil.rmtree(SCRATCH, ignore_errors=True)
        os.makedirs(SCRATCH)

    def assertNear(self, got, expected, tolerance, what):
        self.assertLessEqual(abs(got[0] - expected[0]), tolerance, f"{what}: {got} vs {expected}")
        self.assertLessEqual(abs(got[1] - expected[1]), tolerance, f"{what}: {got} vs {expected}")

    def test_xy_diagram_places_the_readings_and_d65(self):
        path = f"{SCRATCH}/xy.svg"
        records = orvi_json("--light", "blackbody:2856:100", "measure", "--count", "2",
                            "--plot", path)
        readings = [r for r in records if "reading" in r]  # the summary record follows them
        self.assertEqual(len(readings), 2)
        picture = Picture(path)
        to_pixel, box = picture.frame("chromaticity-frame")
        expected = centroid([to_pixel(r["x"], r["y"]) for r in readings])
        self.assertNear(centroid(picture.pixels(red, box)), expected, 1.0, "reading")
        wx, wy = to_pixel(*D65_XY)
        mark = picture.pixels(blue, (wx - 7, wy - 7, 14, 14))
        self.assertNear(centroid(mark), (wx, wy), 1.5, "D65")

    def test_uv_diagram_places_the_reading(self):
        path = f"{SCRATCH}/uv.svg"
        reading = orvi_json("--light", "display:red:50", "measure", "--plot", path,
                            "--plot-space", "uv")[0]
        picture = Picture(path)
        to_pixel, box = picture.frame("chromaticity-frame")
        expected = to_pixel(*u_prime_v_prime(reading["x"], reading["y"]))
        self.assertNear(centroid(picture.pixels(red, box)), expected, 1.0, "reading")

    def test_flicker_mark_and_spectrum_peak_sit_at_the_frequency(self):
        path = f"{SCRATCH}/flicker.svg"
        frequency = orvi_json("--flicker", "120", "flicker", "--plot", path)[0]["frequency"]
        self.assertGreater(frequency, 100)
        picture = Picture(path)
        to_pixel, (left, top, width, height) = picture.frame("spectrum-frame")
        expected_x = to_pixel(frequency, 0)[0]
        marked = picture.pixels(red, (left, top, width, height))
        columns = {}
        for x, _ in marked:
            columns[x] = columns.get(x, 0) + 1
        mark = [x for x, count in columns.items() if count > 0.8 * height]
        self.assertTrue(mark, "no full-height mark in the spectrum")
        self.assertLessEqual(abs(sum(mark) / len(mark) - expected_x), 1.0)
        # The highest point of the spectrum trace lies within one bin of the frequency.
        trace = picture.pixels(blue, (left + 1, top - 2, width - 2, height))
        peak = min(trace, key=lambda p: p[1])
        bin_pixels = to_pixel(1000 / 256, 0)[0] - to_pixel(0, 0)[0]
        self.assertLessEqual(abs(peak[0] - expected_x), bin_pixels + 1.5, peak)

    def test_contrast_bars_reach_the_white_and_the_blacks_bound(self):
        path = f"{SCRATCH}/contrast.svg"
        record = orvi_json("contrast", "--plot", path)[0]
        self.assertEqual(record["black_resolved"], 0)  # the virtual display's black is a bound
        picture = Picture(path)
        to_pixel, (left, top, width, height) = picture.frame("luminance-frame")
        slot = width / 2
        white = picture.pixels(blue, (left, top, slot, height))
        bound = picture.pixels(red, (left + slot, top, slot, height))
        # Within the bars' outline of their tops.
        self.assertLessEqual(abs(min(y for _, y in white) -
                                 to_pixel(0, math.log10(record["white_Y"]))[1]), 2.0)
        self.assertLessEqual(abs(min(y for _, y in bound) -
                                 to_pixel(0, math.log10(record["black_below"]))[1]), 2.0)

    def test_white_point_readings_and_tolerance_sit_around_the_target(self):
        path = f"{SCRATCH}/whitepoint.svg"
        readings = orvi_json("whitepoint", "--target", "d65", "--plot", path)
        picture = Picture(path)
        to_pixel, box = picture.frame("white-point-frame")
        expected = centroid([to_pixel(*u_prime_v_prime(r["x"], r["y"])) for r in readings])
        self.assertNear(centroid(picture.pixels(red, box)), expected, 1.0, "readings")
        # The dashed circle of Δu'v' 0.002 around D65 (0.3127, 0.3290).
        cx, cy = to_pixel(*u_prime_v_prime(*D65_XY))
        ring = picture.pixels(green, box)
        radius = to_pixel(u_prime_v_prime(*D65_XY)[0] + 0.002, 0)[0] - cx
        self.assertGreater(len(ring), 2 * radius)  # the dashes of most of the circle
        off = max(abs(math.hypot(x - cx, y - cy) - radius) for x, y in ring)
        self.assertLessEqual(off, 1.5, f"tolerance circle of {radius} px around {cx}, {cy}")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
