#!/usr/bin/env python3
"""The layer-symbol checker finds calls of exports, C and C++ linkage, and nothing else."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layer_symbols  # noqa: E402


class ExportedReferencesTest(unittest.TestCase):
    def test_calls_of_exports_are_found_and_other_symbols_are_not(self):
        symbols = {
            "memory/a.o": ["OrviFuncReadExternalEEPROM_Buffer", "memcpy",
                           "_ZN4orvi12ReadInternalEv"],
            "link/b.o": ["_OrviInitialize", "_Z11OrviFCTOpenPv", "OrviFuncReadExternalEEPROM"],
        }
        found = check_layer_symbols.exported_references(
            symbols, {"OrviFuncReadExternalEEPROM_Buffer", "OrviInitialize"}, {"OrviFCTOpen"})
        self.assertEqual(found, [("link/b.o", "OrviFCTOpen"), ("link/b.o", "OrviInitialize"),
                                 ("memory/a.o", "OrviFuncReadExternalEEPROM_Buffer")])


if __name__ == "__main__":
    unittest.main()
