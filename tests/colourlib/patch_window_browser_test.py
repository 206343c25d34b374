"""The patch window's real page in headless Chromium against the real server: each patch is
painted exactly (the screenshot's pixels), a wrong token paints nothing, a page that is closed or
dies ends the call with a sentence, not a hang, and the tool measures a patch set and runs the
display evaluations through it.

Arguments: the chromium program, a scratch folder, the orvi program. Exits 77 (skipped) without
Chromium."""

import base64
import json
import math
import os
import re
import select
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from png_rows import png_rows  # noqa: E402 (found through the path above)

CHROMIUM, SCRATCH, ORVI = sys.argv[1:4]
WIDTH, HEIGHT = 240, 160
ANSWER_SECONDS = 30  # the longest any DevTools answer or page load may take on a loaded machine


class Browser:
    """Headless Chromium showing one page, driven over its DevTools pipe (file descriptors 3 and
    4 of the browser). It starts blank and is then sent to the address, which has loaded once the
    constructor returns."""

    def __init__(self, url):
        commands_read, self.commands = os.pipe()
        self.answers, answers_write = os.pipe()

        def give_pipes():
            read, write = os.dup(commands_read), os.dup(answers_write)
            os.dup2(read, 3)
            os.dup2(write, 4)

        profile = os.path.join(SCRATCH, "profile-%d" % time.monotonic_ns())
        self.process = subprocess.Popen(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
             "--remote-debugging-pipe", "--force-device-scale-factor=1",
             "--force-color-profile=srgb", f"--window-size={WIDTH},{HEIGHT}",
             f"--user-data-dir={profile}", "about:blank"],
            preexec_fn=give_pipes, close_fds=False, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(commands_read)
        os.close(answers_write)
        self.pending, self.last_id, self.events = b"", 0, []
        page = next(t for t in self.call("Target.getTargets")["targetInfos"] if t["type"] == "page")
        self.target = page["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=self.target,
                                 flatten=True)["sessionId"]
        self.call("Emulation.setDeviceMetricsOverride", self.session, width=WIDTH, height=HEIGHT,
                  deviceScaleFactor=1, mobile=False)
        # Navigating only once the page's events are on means its load event cannot be missed,
        # however slowly the browser starts.
        self.call("Page.enable", self.session)
        navigated = self.call("Page.navigate", self.session, url=url)
        assert "errorText" not in navigated, navigated
        self.wait_for("Page.loadEventFired", f"{url} to load")

    def call(self, method, session=None, **params):
        self.last_id += 1
        message = {"id": self.last_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self.commands, json.dumps(message).encode() + b"\0")
        answer = self.receive(lambda m: m.get("id") == self.last_id, f"an answer to {method}")
        if "error" in answer:
            raise RuntimeError(f"{method}: {answer['error']}")
        return answer["result"]

    def wait_for(self, event, what):
        """Waits for the page session's event, which may have come during an earlier call."""
        def wanted(message):
            return message.get("method") == event and message.get("sessionId") == self.session

        earlier = next((m for m in self.events if wanted(m)), None)
        if earlier:
            self.events.remove(earlier)
            return earlier
        return self.receive(wanted, what)

    def receive(self, wanted, what):
        """The first message from Chromium that is wanted; the events before it are kept."""
        deadline = time.monotonic() + ANSWER_SECONDS
        while True:
            while b"\0" not in self.pending:
                left = deadline - time.monotonic()
                ready, _, _ = select.select([self.answers], [], [], max(left, 0))
                if not ready:
                    raise TimeoutError(f"Chromium gave no {what} within {ANSWER_SECONDS} s")
                chunk = os.read(self.answers, 1 << 16)
                if not chunk:
                    raise ConnectionError(f"Chromium ended before giving {what}")
                self.pending += chunk
            raw, self.pending = self.pending.split(b"\0", 1)
            message = json.loads(raw)
            if wanted(message):
                return message
            if "method" in message:
                self.events.append(message)

    def screenshot(self):
        png = self.call("Page.captureScreenshot", self.session, format="png")["data"]
        width, height, rows = png_rows(base64.b64decode(png))
        assert (width, height) == (WIDTH, HEIGHT), (width, height)
        return rows

    def evaluate(self, expression):
        return self.call("Runtime.evaluate", self.session, expression=expression)["result"]["value"]

    def close_tab(self):
        self.call("Target.closeTarget", targetId=self.target)

    def close(self):
        """Ends the browser at once, as a crash would: the page sends nothing more."""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=ANSWER_SECONDS)
            os.close(self.commands)
            os.close(self.answers)


def expected_rectangle(area, percent=None, grid=None, cell=None):
    """The painted pixels' box (left, top, right, bottom) in the WIDTH x HEIGHT page."""
    if area == "window":
        side = math.sqrt(percent / 100)
        return ((1 - side) / 2 * WIDTH, (1 - side) / 2 * HEIGHT,
                (1 + side) / 2 * WIDTH, (1 + side) / 2 * HEIGHT)
    if area == "cell":
        (columns, rows), (column, row) = grid, cell
        return (column * WIDTH / columns, row * HEIGHT / rows,
                (column + 1) * WIDTH / columns, (row + 1) * HEIGHT / rows)
    return (0, 0, WIDTH, HEIGHT)


class PatchWindowInChromium(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(SCRATCH, ignore_errors=True)
        os.makedirs(SCRATCH)

    def open_window(self, **times):
        # Time-outs far beyond what a loaded machine's browser needs, unless a test runs one out.
        window = orvi.PatchWindow(**{"open_timeout_ms": 60000, "poll_timeout_ms": 20000,
                                     "paint_timeout_ms": 30000, **times})
        self.addCleanup(window.close)
        return window

    def open_browser(self, url):
        browser = Browser(url)
        self.addCleanup(browser.close)
        return browser

    def assertPainted(self, rows, rgb, box):
        """Every pixel inside the box is rgb, every pixel outside black (the pixel rows and
        columns that the box's edges cross are left out)."""
        left, top, right, bottom = box
        wrong = []
        for y in range(HEIGHT):
            for x in range(WIDTH):
                inside = left <= x and x + 1 <= right and top <= y and y + 1 <= bottom
                outside = x + 1 <= left or x >= right or y + 1 <= top or y >= bottom
                if (inside and rows[y][x] != rgb) or (outside and rows[y][x] != (0, 0, 0)):
                    wrong.append((x, y, rows[y][x]))
        self.assertEqual(wrong[:5], [], f"{len(wrong)} pixels differ from {rgb} in {box}")

    def test_each_patch_of_a_sequence_is_painted_exactly(self):
        window = self.open_window()
        browser = self.open_browser(window.url)
        patches = [  # rgb (0..1), the 8-bit values painted, area
            ((1, 0, 0), (255, 0, 0), {}),
            ((0.2, 0.4, 0.6), (51, 102, 153), {}),
            ((1 / 3, 0.5, 0.999), (85, 128, 255), {}),
            ((1, 1, 1), (255, 255, 255), {"window_percent": 10}),
            ((0.5, 0.25, 0.75), (128, 64, 191), {"window_percent": 50}),
            ((0, 1, 0), (0, 255, 0), {"grid": (3, 2), "cell": (2, 1)}),
            ((0, 0, 1), (0, 0, 255), {"grid": (5, 4), "cell": (0, 0)}),
            ((0, 0, 0), (0, 0, 0), {}),
        ]
        for index, (rgb, painted, area) in enumerate(patches):
            with self.subTest(index=index, rgb=rgb, area=area):
                window.show(rgb, index=index, count=len(patches), **area)
                if "window_percent" in area:
                    box = expected_rectangle("window", percent=area["window_percent"])
                elif "cell" in area:
                    box = expected_rectangle("cell", grid=area["grid"], cell=area["cell"])
                else:
                    box = expected_rectangle("full")
                self.assertPainted(browser.screenshot(), painted, box)
        window.finish()
        deadline = time.monotonic() + ANSWER_SECONDS
        while "The run has ended." not in browser.evaluate("document.body.innerText"):
            self.assertLess(time.monotonic(), deadline, "the page did not show the run's end")
            time.sleep(0.02)

    def test_a_wrong_token_is_refused_and_nothing_is_painted(self):
        window = self.open_window(open_timeout_ms=1500)
        wrong = window.url[:-2] + ("0" if window.url[-2] != "0" else "1") + "/"
        # The refused page has loaded before the patch is shown: had it been served the window's
        # page instead, that page would be asking for colours and the patch would be shown.
        browser = self.open_browser(wrong)
        with self.assertRaises(orvi.colour.ColourError) as raised:
            window.show((0.2, 0.4, 0.6))
        self.assertEqual(raised.exception.name, "OrvcErrPatchWindowNotOpened")
        self.assertIn("no browser page opened", raised.exception.why)
        # The browser shows the refusal, not the patch window's page.
        self.assertEqual(browser.evaluate("location.href"), wrong)
        self.assertEqual(browser.evaluate("document.body.innerText").strip(), "Not found.")

    def test_a_page_that_goes_away_ends_the_call_with_a_sentence(self):
        cases = [  # how the page goes, the poll time-out, what the call then says, at most how long
            # A closed tab says goodbye: the call ends long before the page would be missed.
            ("the tab is closed", Browser.close_tab, 60000, "page was closed", 20.0),
            # A dead browser is missed once the poll time-out has passed; the live page asks
            # again every second, leaving a loaded machine two seconds to spare.
            ("the browser dies", Browser.close, 3000, "has not asked for a colour for 3 s", 20.0),
        ]
        for name, end, poll_ms, sentence, seconds in cases:
            with self.subTest(name):
                window = self.open_window(poll_timeout_ms=poll_ms)
                browser = self.open_browser(window.url)
                window.show((0.5, 0.5, 0.5))
                end(browser)
                begun = time.monotonic()
                with self.assertRaises(orvi.colour.ColourError) as raised:
                    window.show((1, 1, 1))
                self.assertLess(time.monotonic() - begun, seconds)
                self.assertEqual(raised.exception.name, "OrvcErrPatchWindowClosed")
                self.assertIn(sentence, raised.exception.why)

    def start_tool_with_window(self, arguments):
        """Starts the tool on the virtual instrument with --window; gives it and the address of
        the page it serves."""
        tool = subprocess.Popen([ORVI, "--simulate", *arguments, "--window"],
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        self.addCleanup(tool.kill)
        told = ""
        while "http://" not in told:
            line = tool.stderr.readline()
            self.assertTrue(line, f"the tool gave no address: {told}")
            told += line
        address = re.search(r"http://127\.0\.0\.1:\d+/[0-9a-f]{32}/", told)
        self.assertTrue(address, told)
        return tool, address.group(0)

    def test_the_tool_measures_a_patch_set_through_the_page(self):
        patch_set, out = os.path.join(SCRATCH, "set.ti1"), os.path.join(SCRATCH, "set.ti3")
        with open(patch_set, "w") as file:
            file.write("CTI1\nNUMBER_OF_FIELDS 4\nBEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\n"
                       "END_DATA_FORMAT\nNUMBER_OF_SETS 3\nBEGIN_DATA\n"
                       "1 100 100 100\n2 100 0 0\n3 0 0 0\nEND_DATA\n")
        tool, address = self.start_tool_with_window(["patches", patch_set, "-o", out, "--settle",
                                                     "0", "--window-open-timeout", "60000"])
        self.open_browser(address)
        _, errors = tool.communicate(timeout=ANSWER_SECONDS)
        self.assertEqual(tool.returncode, 0, errors)
        with open(out) as file:
            text = file.read()
        self.assertRegex(text, r'PATCH_SOURCE\s+"browser patch window and virtual display"')
        fields = text.split("BEGIN_DATA_FORMAT")[1].split("END_DATA_FORMAT")[0].split()
        rows = [line.split() for line in
                text.split("BEGIN_DATA\n")[1].split("END_DATA")[0].strip().splitlines()]
        luminance = [float(row[fields.index("XYZ_Y")]) for row in rows]
        # The virtual display showed what the page showed: white, then red, then black.
        self.assertEqual(len(luminance), 3)
        self.assertGreater(luminance[0], luminance[1])
        self.assertGreater(luminance[1], luminance[2])

    def run_tool_through_page(self, arguments):
        """Runs the tool with --window, opens its page, and gives the JSON records it printed."""
        tool, address = self.start_tool_with_window(["--format", "json", *arguments,
                                                     "--window-open-timeout", "60000"])
        browser = Browser(address)
        try:
            output, errors = tool.communicate(timeout=ANSWER_SECONDS)
        finally:
            browser.close()
        self.assertEqual(tool.returncode, 0, errors)
        return [json.loads(line) for line in output.splitlines() if line.startswith("{")]

    def test_the_evaluations_measure_through_the_page(self):
        """The greyscale's full fields and the uniformity's cells, one at a time, come through the
        page to the virtual display: what the tool reports is the display's truth."""
        bus = orvi.VirtualBus()
        truth = bus.add_display()  # a display like the tool's own
        steps = [r for r in self.run_tool_through_page(["greyscale", "--steps", "5"])
                 if "level" in r]
        self.assertEqual([r["level"] for r in steps], [0, 25, 50, 75, 100])
        for step in steps:
            level = step["level"] / 100
            self.assertAlmostEqual(step["Y"] / truth.true_xyz(level, level, level)[1], 1,
                                   delta=0.01, msg=step)
        cells = [r for r in self.run_tool_through_page(["uniformity", "--grid", "3x3"])
                 if "column" in r]
        self.assertEqual(len(cells), 9)
        centre = truth.true_xyz(1, 1, 1)[1]
        for cell in cells:
            x, y = (cell["column"] - 0.5) / 3, (cell["row"] - 0.5) / 3
            exact = 100 * (truth.true_xyz(1, 1, 1, x, y)[1] - centre) / centre
            self.assertAlmostEqual(cell["deviation"], exact, delta=1.0, msg=cell)
        # The corners are darker than the centre: each cell was measured where it was shown.
        self.assertLess(cells[0]["deviation"], -5)


if __name__ == "__main__":
    if not os.access(CHROMIUM, os.X_OK):
        print(f"skipped: no Chromium ({CHROMIUM}); install Debian's chromium package")
        sys.exit(77)
    import orvi  # the package of bindings/python, on the built shared libraries
    unittest.main(argv=sys.argv[:1], verbosity=2)
