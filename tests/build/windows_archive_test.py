#!/usr/bin/env python3
"""Makes the Windows archive with cpack -G ZIP, checks that it holds the DLLs, the tool, the import
libraries (MinGW, and MSVC with the .def files when they are built), the headers and the CMake
package, unpacks it and runs orvi.exe --version (the project version) and --simulate measure from
the unpacked folder under the emulator."""

import argparse
import os
import shutil
import subprocess
import sys
import zipfile

EXPECTED = ["bin/orvi.dll", "bin/orvi-virtual.dll", "bin/orvi.exe", "lib/liborvi.dll.a",
            "lib/liborvi-virtual.dll.a", "include/orvi.h", "include/orvi_virtual.h",
            "lib/cmake/Orvi/OrviConfig.cmake", "lib/cmake/Orvi/OrviTargets.cmake",
            "lib/cmake/Orvi/OrviVirtualTargets.cmake", "bin/orvi-colour.dll",
            "lib/liborvi-colour.dll.a", "include/orvi_colour.h", "include/orvi_colour.hpp",
            "lib/cmake/Orvi/OrviColourTargets.cmake"]
# Built with MSVC import libraries (ORVI_MSVC_IMPORT_LIBRARIES).
EXPECTED_MSVC = ["bin/orvi.def", "lib/orvi.lib", "bin/orvi-virtual.def", "lib/orvi-virtual.lib",
                 "bin/orvi-colour.def", "lib/orvi-colour.lib"]


def run(command, **options):
    """Runs a command, shows its output and returns its standard output."""
    print("+ " + " ".join(command), flush=True)
    result = subprocess.run(command, capture_output=True, text=True, **options)
    sys.stdout.write(result.stdout)
    sys.stdout.write(result.stderr)
    if result.returncode != 0:
        sys.exit(f"failed ({result.returncode}): {' '.join(command)}")
    return result.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--config", required=True, help="the build's CPackConfig.cmake")
    parser.add_argument("--work", required=True, help="scratch folder, emptied first")
    parser.add_argument("--version", required=True, help="the project version")
    parser.add_argument("--emulator", default="", help="'|'-separated command to run programs")
    parser.add_argument("--msvc", action="store_true", help="the MSVC import libraries are built")
    args = parser.parse_args()
    emulator = [part for part in args.emulator.split("|") if part]

    shutil.rmtree(args.work, ignore_errors=True)
    run([args.cpack, "-G", "ZIP", "--config", args.config, "-B", args.work])
    archives = [name for name in os.listdir(args.work) if name.endswith(".zip")]
    if len(archives) != 1 or f"-{args.version}-" not in archives[0]:
        sys.exit(f"expected one archive of version {args.version}, found {archives}")
    unpacked = os.path.join(args.work, "unpacked")
    with zipfile.ZipFile(os.path.join(args.work, archives[0])) as archive:
        archive.extractall(unpacked)
    (top,) = os.listdir(unpacked)
    root = os.path.join(unpacked, top)
    expected = EXPECTED + (EXPECTED_MSVC if args.msvc else [])
    missing = [name for name in expected if not os.path.isfile(os.path.join(root, name))]
    if missing:
        sys.exit(f"{archives[0]} lacks {', '.join(missing)}")

    # The tool finds the DLLs beside it, with no WINEPATH pointing anywhere else.
    env = {name: value for name, value in os.environ.items() if name != "WINEPATH"}
    tool = emulator + [os.path.join(root, "bin", "orvi.exe")]
    version = run(tool + ["--version"], env=env, cwd=args.work).splitlines()[0]
    if version != f"orvi {args.version}":
        sys.exit(f"orvi.exe --version says {version!r}, not 'orvi {args.version}'")
    run(tool + ["--simulate", "measure"], env=env, cwd=args.work)
    print(f"{archives[0]}: complete, and orvi.exe measures from the unpacked folder")
    return 0


if __name__ == "__main__":
    sys.exit(main())
