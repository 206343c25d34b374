#!/usr/bin/env python3
"""Tests of the include-direction check: the repository passes, and a tree with an upward, a
sideways or a forbidden include fails with the edge named."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def make_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


# A small tree whose includes all point down.
SOUND = {
    "include/orvi.h": "#pragma once\n",
    "include/orvi_virtual.h": "#pragma once\n",
    "include/orvi_colour.h": '#pragma once\n#include "orvi.h"\n',
    "base/little_endian.h": "#pragma once\n",
    "link/protocol.h": '#pragma once\n#include "orvi.h"\n',
    "link/commander.cpp": '#include "link/protocol.h"\n#include "base/little_endian.h"\n',
    "instrument/instrument.h": '#include "link/protocol.h"\n',
    "measure/backlight.cpp": '#include "instrument/instrument.h"\n',
    "calib/catalogue.cpp": '#include "instrument/instrument.h"\n',
    "interface/registry.h": '#include "instrument/instrument.h"\n',
    "colour/default_cmf.h": "#pragma once\n",
    "sim/backend.cpp": '#include "orvi_virtual.h"\n#include "colour/default_cmf.h"\n',
    "tools/orvi/app.cpp": '#include "orvi.h"\n',
    "colourlib/cielab.cpp": '#include "orvi_colour.h"\n#include "colour/default_cmf.h"\n',
}


class LayerCheckTest(unittest.TestCase):
    def check(self, extra):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**SOUND, **extra})
            return check_layers.violations(root)

    def test_repository_includes_point_down(self):
        self.assertEqual(check_layers.violations(REPOSITORY), [])
        self.assertEqual(check_layers.test_violations(REPOSITORY), [])

    def test_a_suite_tests_its_own_layer(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**SOUND, "tests/measure/backlight_test.cpp":
                             '#include "orvi.h"\n#include "support/fixture.h"\n'
                             '#include "measure/backlight.h"\n#include "instrument/instrument.h"\n'
                             '#include "interface/registry.h"\n'})
            self.assertEqual(check_layers.test_violations(root),
                             [("tests/measure/backlight_test.cpp", 5, "interface/registry.h",
                               "the measure suite may not include interface")])

    def test_table_has_no_cycle(self):
        self.assertTrue(check_layers.layers_acyclic())

    def test_sound_tree_passes(self):
        self.assertEqual(self.check({}), [])

    def test_edges_outside_the_table_fail(self):
        cases = [
            # The link layer reaching up to the registry for the default ids.
            ("link/commander.cpp", "interface/registry.h", "link may not include interface"),
            # One feature folder into another.
            ("measure/backlight.cpp", "calib/catalogue.h", "measure may not include calib"),
            # The virtual instrument keeps its own reading of the protocol.
            ("sim/backend.cpp", "link/protocol.h", "sim may not include link"),
            # The tool uses the public headers, not the instrument object nor the colour layer.
            ("tools/orvi/app.cpp", "instrument/instrument.h", "tools may not include instrument"),
            # Nor the wire protocol: its captures go through the capture export.
            ("tools/orvi/app.cpp", "link/protocol.h", "tools may not include link"),
            ("tools/orvi/app.cpp", "colour/matrix.h", "tools may not include colour"),
            # The library never includes the virtual instrument's header.
            ("link/commander.cpp", "orvi_virtual.h", "link may not include orvi_virtual.h"),
            # liborvi-colour is built on the public interface, never on the instrument object
            # nor the virtual instrument.
            ("colourlib/cielab.cpp", "instrument/instrument.h", "colourlib may not include instrument"),
            ("colourlib/cielab.cpp", "orvi_virtual.h", "colourlib may not include orvi_virtual.h"),
            ("base/little_endian.h", "link/missing.h", "names no file of the repository or of include/"),
            ("sim/backend.cpp", "orvi_missing.h", "names no file of the repository or of include/"),
        ]
        for source, target, reason in cases:
            with self.subTest(source=source, target=target):
                extra = {source: SOUND.get(source, "") + '#include "%s"\n' % target}
                if target.endswith(".h") and "/" in target and "missing" not in target:
                    extra[target] = "#pragma once\n"
                found = self.check(extra)
                self.assertEqual(len(found), 1, found)
                self.assertEqual((found[0][0], found[0][2], found[0][3]), (source, target, reason))

    def test_main_fails_and_names_the_edge(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**SOUND, "interface/registry.h": "#pragma once\n",
                             "link/commander.cpp": '#include "interface/registry.h"\n'})
            self.assertEqual(check_layers.main(["--root", root]), 1)
            make_tree(root, {"link/commander.cpp": '#include "link/protocol.h"\n'})
            self.assertEqual(check_layers.main(["--root", root]), 0)


if __name__ == "__main__":
    unittest.main()
