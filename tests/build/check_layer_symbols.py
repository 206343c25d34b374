#!/usr/bin/env python3
"""Checks that no object file of the layers below interface/ calls an exported function.

An include check cannot see a call to a function whose declaration comes from the public header:
each object's undefined symbols (nm -u) are compared with the functions the header declares
with its export macro. Usage: check_layer_symbols.py --header orvi.h --nm NM OBJECT...
"""

import argparse
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_exports import decorated_base, declared_functions  # noqa: E402


def undefined_symbols(nm, path):
    result = subprocess.run([nm, "-u", path], capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{nm} -u {path} failed:\n{result.stderr}")
    # "                 U <name>"; a leading underscore on platforms that decorate C names.
    return [line.split()[-1] for line in result.stdout.splitlines() if line.strip()]


def exported_references(symbols_by_object, c_names, cpp_names):
    """(object, export) pairs: each object that references a function of the interface."""
    found = []
    for path, symbols in symbols_by_object.items():
        for symbol in symbols:
            plain = symbol[1:] if symbol.startswith("_") and symbol[1:] in c_names else symbol
            if plain in c_names or decorated_base(symbol) in cpp_names:
                found.append((path, plain if plain in c_names else decorated_base(symbol)))
    return sorted(found)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--header", required=True)
    parser.add_argument("--api", default="ORVI_API")
    parser.add_argument("--nm", required=True)
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()
    with open(args.header, encoding="utf-8") as header:
        c_names, cpp_names = declared_functions(header.read(), args.api)
    symbols = {path: undefined_symbols(args.nm, path) for path in args.objects}
    found = exported_references(symbols, c_names, cpp_names)
    print(f"{len(args.objects)} objects below interface/, {len(found)} calls of exports")
    for path, name in found:
        print(f"{path} calls the export {name}: only interface/ may")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
