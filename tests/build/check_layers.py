#!/usr/bin/env python3
"""Checks that every #include of the library, the virtual instrument, liborvi-colour, the tool and
the layers' test suites points down.

Each file belongs to the folder its path starts with (link/hidapi/ belongs to link). A quoted
include names a file from the repository root, or a public header. An include is allowed when it
stays in its own folder, names a public header the folder may use, or follows an edge of the table
below; anything else is reported and the check fails. A layer's suite (tests/<layer>/) may include
what its layer may, its layer itself, the shared fixtures of tests/support/ and the public headers.

  check_layers.py [--root DIR]   (DIR defaults to the repository holding this script)
"""

import argparse
import os
import re
import sys

# The layers, lowest first, and what each may include beside itself.
LIBRARY = {
    "base": set(),
    "link": {"base"},
    "colour": {"base"},
    "instrument": {"base", "link", "colour"},
    "memory": {"base", "link", "colour", "instrument"},
    "measure": {"base", "link", "colour", "instrument"},
    "calib": {"base", "link", "colour", "instrument"},
    "open": {"base", "link", "colour", "instrument", "memory", "measure", "calib"},
    "interface": {"base", "link", "colour", "instrument", "memory", "measure", "calib", "open"},
}
# Beside the library: the virtual instrument keeps its own reading of the protocol and takes only
# the shared crypto, the byte-order helpers and the built-in reference tables; the tool is a
# client of the public headers only (its flicker captures go through the capture export);
# liborvi-colour takes orvi.h and the built-in reference tables only.
OTHERS = {
    "sim": {"base/crypto/hmac_sha256.h", "base/little_endian.h", "colour/default_cmf.h",
            "colour/wavelength_grid.h", "colour/data/d65.h"},
    "colourlib": {"colour/default_cmf.h", "colour/wavelength_grid.h", "colour/data/d65.h"},
    "tools": set(),
}
# The public headers in include/: the library sees only orvi.h, liborvi-colour orvi.h and its own
# header, the others see them all.
LIBRARY_HEADER = "orvi.h"
PUBLIC_HEADERS = {"colourlib": {"orvi.h", "orvi_colour.h"}}
CHECKED = set(LIBRARY) | set(OTHERS)
SOURCE_SUFFIXES = (".h", ".hpp", ".c", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(path):
    """The folder a repository path belongs to: its first component."""
    return path.replace("\\", "/").split("/", 1)[0]


def allowed(source_folder, target):
    """Whether a file of source_folder may include target (a path from the root)."""
    if "/" not in target:
        if source_folder in PUBLIC_HEADERS:
            return target in PUBLIC_HEADERS[source_folder]
        return target == LIBRARY_HEADER or source_folder in OTHERS
    target_folder = folder_of(target)
    if target_folder == source_folder:
        return True
    if source_folder in LIBRARY:
        return target_folder in LIBRARY[source_folder]
    rules = OTHERS[source_folder]
    return target_folder in rules or target in rules


def source_files(root):
    for folder in sorted(CHECKED):
        for directory, _, names in os.walk(os.path.join(root, folder)):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(directory, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def includes(root, path):
    """(line number, included path) of every quoted include of a file."""
    with open(os.path.join(root, path), encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1)


def violations(root):
    """(file, line number, included path, reason) of every include outside the rules."""
    found = []
    for path in source_files(root):
        folder = folder_of(path)
        for number, target in includes(root, path):
            public = "/" not in target
            where = os.path.join(root, "include", target) if public else os.path.join(root, target)
            if not os.path.isfile(where):
                found.append((path, number, target, "names no file of the repository or of include/"))
            elif not allowed(folder, target):
                found.append((path, number, target,
                              "%s may not include %s" % (folder, folder_of(target))))
    return found


def test_violations(root):
    """The same for the layers' suites: each tests its own layer, from below or at the side."""
    found = []
    for layer in sorted(LIBRARY):
        folder = os.path.join(root, "tests", layer)
        for directory, _, names in os.walk(folder):
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                for number, target in includes(root, path):
                    target_folder = folder_of(target)
                    if "/" not in target or target_folder in ("support", layer):
                        continue
                    if target_folder not in LIBRARY[layer]:
                        found.append((path, number, target, "the %s suite may not include %s"
                                      % (layer, target_folder)))
    return found


def layers_acyclic():
    """True when the library table has no cycle (each layer reaches only layers below)."""
    order = list(LIBRARY)
    return all(order.index(lower) < order.index(layer)
               for layer, lowers in LIBRARY.items() for lower in lowers)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default_root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--root", default=default_root)
    args = parser.parse_args(argv)
    found = violations(args.root) + test_violations(args.root)
    for path, number, target, reason in found:
        print('%s:%d: #include "%s": %s' % (path, number, target, reason))
    if found:
        print("%d include(s) outside the layer rules (see docs/architecture.md)" % len(found))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
