#!/usr/bin/env python3
"""Tests of the export checker on the real header and on a fixture library."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_exports  # noqa: E402


def read_header():
    with open(os.environ["ORVI_HEADER"], encoding="utf-8") as header:
        return header.read()


class DeclaredFunctionsTest(unittest.TestCase):
    def test_header_declarations_split_by_linkage(self):
        c_names, cpp_names = check_exports.declared_functions(read_header(), "ORVI_API")
        self.assertEqual(cpp_names, {"OrviFCTOpen", "OrviMeasureAnalogSensorSingle"})
        # First and last of the extern "C" block, one declared over several lines, one
        # returning a pointer; the backend's function-pointer members are no declarations.
        for name in ("OrviSetHidBackend", "OrviLoadCMFDataFile", "OrviFuncDoCommand",
                     "OrviGetToolkitVersion", "OrviFuncMeasureAnalogSensorSingle"):
            self.assertIn(name, c_names)
        self.assertFalse({"open", "write", "read", "close", "sleep"} & c_names)
        self.assertFalse(c_names & cpp_names)

    def test_commented_out_declarations_do_not_count(self):
        text = ('extern "C" {\nORVI_API int OrviA(void);\n/* ORVI_API int OrviB(void); */\n'
                '// ORVI_API int OrviC(void);\n}\nORVI_API int OrviD(void *handle);\n')
        self.assertEqual(check_exports.declared_functions(text, "ORVI_API"),
                         ({"OrviA"}, {"OrviD"}))


    def test_functions_of_another_prefix_are_found_by_it(self):
        text = ('extern "C" {\nORVC_API int OrvcA(void);\nORVC_API const char *OrvcB(int s);\n'
                'ORVC_API int OrviC(void);\n}\n')
        self.assertEqual(check_exports.declared_functions(text, "ORVC_API", "Orvc"),
                         ({"OrvcA", "OrvcB"}, set()))


class CheckTest(unittest.TestCase):
    def test_decorated_names_match_only_cpp_linkage_declarations(self):
        unexpected, missing = check_exports.check(
            {"OrviInitialize"}, {"OrviFCTOpen"},
            ["OrviInitialize", "_Z11OrviFCTOpenPv", "_Z14OrviInitializev", "OrviFCTOpen",
             "_Z11OrviFCTOpe"])
        self.assertEqual(unexpected, ["OrviFCTOpen", "_Z11OrviFCTOpe", "_Z14OrviInitializev"])
        self.assertEqual(missing, [])

    def test_msvc_decorations_count_for_cpp_linkage_functions_only(self):
        msvc = "?OrviFCTOpen@@YA?AW4OrviStatus@@PEAX@Z"
        unexpected, missing = check_exports.check(
            {"OrviInitialize"}, {"OrviFCTOpen"},
            ["OrviInitialize", "_Z11OrviFCTOpenPv", "?OrviInitialize@@YAHXZ"], [msvc])
        self.assertEqual(unexpected, ["?OrviInitialize@@YAHXZ"])
        self.assertEqual(missing, [msvc])

    def test_missing_exports_are_listed(self):
        unexpected, missing = check_exports.check({"OrviA", "OrviB"}, {"OrviC"}, ["OrviB"])
        self.assertEqual(unexpected, [])
        self.assertEqual(missing, ["OrviA", "OrviC"])


class FixtureLibraryTest(unittest.TestCase):
    def test_stray_exports_of_a_built_library_are_found(self):
        symbols = check_exports.exported_symbols(os.environ["ORVI_SYMBOL_TOOL"],
                                                 os.environ["ORVI_SYMBOL_STYLE"],
                                                 os.environ["ORVI_FIXTURE_LIBRARY"])
        c_names, cpp_names = check_exports.declared_functions(read_header(), "ORVI_API")
        unexpected, missing = check_exports.check(c_names, cpp_names, symbols)
        self.assertEqual(len(unexpected), 2, unexpected)
        self.assertEqual(check_exports.decorated_base(unexpected[0]), "OrviUndeclaredHelper")
        self.assertEqual(unexpected[1], "orvi_stray_symbol")
        self.assertNotIn("OrviGetToolkitVersion", missing)
        self.assertNotIn("OrviFCTOpen", missing)
        self.assertIn("OrviInitialize", missing)


if __name__ == "__main__":
    unittest.main(verbosity=2)
