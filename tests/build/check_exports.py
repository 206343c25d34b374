#!/usr/bin/env python3
"""Checks that a built shared library exports exactly the functions its public header declares.

Every exported symbol must be a function of the header's prefix (Orvi..., Orvc... for
liborvi-colour) declared with the header's export macro: a
C-linkage function under its plain name, a C++-linkage one (declared after the header's
extern "C" block) under its decorated name, and in a DLL also under MSVC's decoration.
Declared functions that are not exported are listed, and fail the check only with
--require-all; each --require-symbol name must be exported.
"""

import argparse
import re
import subprocess
import sys


def declared_functions(header_text, api_macro, prefix="Orvi"):
    """(C-linkage names, C++-linkage names) declared with api_macro in the header."""
    text = re.sub(r"/\*.*?\*/", " ", header_text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    declaration = re.compile(r"\b" + re.escape(api_macro) + r"\b[^;{}()]*?\b(" + re.escape(prefix)
                             + r"\w+)\s*\(")
    # The block ends at the first brace alone on its line (records end in "} Name;", enums in "};").
    block = re.search(r'extern\s+"C"\s*\{(.*?)^\}[ \t]*$', text, flags=re.S | re.M)
    if block is None:
        sys.exit("no extern \"C\" block found in the header")
    c_names = set(declaration.findall(block.group(1)))
    outside = text[: block.start()] + text[block.end():]
    cpp_names = set(declaration.findall(outside))
    return c_names, cpp_names


def exported_symbols(tool, style, library):
    if style == "nm":
        output = run([tool, "-D", "--defined-only", library])
        # "<address> <type> <name>[@version]"; only code and data, not the ELF bookkeeping.
        symbols = []
        for line in output.splitlines():
            fields = line.split()
            if len(fields) == 3:
                symbols.append(fields[2].split("@")[0])
        return symbols
    output = run([tool, "-p", library])
    table = output.split("[Ordinal/Name Pointer] Table", 1)
    if len(table) < 2:
        return []  # a DLL without an export table exports nothing
    symbols = []
    for line in table[1].splitlines()[1:]:
        match = re.match(r"\s*\[\s*\d+\]\s+(\S+)", line)
        if match:
            symbols.append(match.group(1))
        elif line.strip() == "":
            break
    return symbols


def run(command):
    result = subprocess.run(command, capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{result.stderr}")
    return result.stdout


def decorated_base(symbol):
    """The function name inside an Itanium-decorated global function name, or None."""
    match = re.match(r"_Z(\d+)", symbol)
    if not match:
        return None
    length = int(match.group(1))
    return symbol[match.end(): match.end() + length]


def msvc_decorated_base(symbol):
    """The function name inside an MSVC-decorated global function name, or None."""
    match = re.match(r"\?(\w+)@@", symbol)
    return match.group(1) if match else None


def check(c_names, cpp_names, symbols, required=()):
    """(unexpected exports, interface functions and required names not exported)"""
    unexpected = []
    found = set()
    for symbol in symbols:
        if symbol in c_names:
            found.add(symbol)
        elif decorated_base(symbol) in cpp_names:
            found.add(decorated_base(symbol))
        elif msvc_decorated_base(symbol) in cpp_names:
            found.add(symbol)
        else:
            unexpected.append(symbol)
    missing = sorted((c_names | cpp_names | set(required)) - found)
    return sorted(unexpected), missing


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--library", required=True)
    parser.add_argument("--header", required=True)
    parser.add_argument("--api", required=True, help="the header's export macro")
    parser.add_argument("--tool", required=True, help="nm, or objdump for a DLL")
    parser.add_argument("--style", choices=["nm", "objdump"], required=True)
    parser.add_argument("--prefix", default="Orvi", help="the prefix of the header's functions")
    parser.add_argument("--require-all", action="store_true")
    parser.add_argument("--require-symbol", action="append", default=[],
                        help="an export that must be there (the MSVC-decorated names of a DLL)")
    args = parser.parse_args()

    with open(args.header, encoding="utf-8") as header:
        c_names, cpp_names = declared_functions(header.read(), args.api, args.prefix)
    if not c_names:
        sys.exit(f"no functions declared with {args.api} in {args.header}")
    symbols = exported_symbols(args.tool, args.style, args.library)
    unexpected, missing = check(c_names, cpp_names, symbols, args.require_symbol)

    print(f"{args.library}: {len(symbols)} exports, {len(c_names) + len(cpp_names)} declared")
    for symbol in unexpected:
        print(f"not part of the interface: {symbol}")
    if missing:
        print(f"declared but not exported ({len(missing)}): {' '.join(missing)}")
    failed = bool(unexpected) or (args.require_all and bool(missing)) or bool(
        set(args.require_symbol) - set(symbols))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
