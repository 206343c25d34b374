#!/usr/bin/env python3
"""The build tree's pkg-config files work in place: with PKG_CONFIG_PATH set to the build folder,
an application compiles and links against the libraries and headers there, and runs.
Usage: build_tree_pkg_config_test.py --build DIR --cc CC --source FILE --work DIR
"""

import argparse
import os
import subprocess
import sys


def run(command, env=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env)
    if result.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{result.stdout}{result.stderr}")
    return result.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for option in ("--build", "--cc", "--source", "--work"):
        parser.add_argument(option, required=True)
    args = parser.parse_args()
    env = dict(os.environ, PKG_CONFIG_PATH=args.build)
    env.pop("PKG_CONFIG_LIBDIR", None)
    flags = run(["pkg-config", "--cflags", "--libs", "orvi-virtual", "orvi-colour"], env).split()
    libdirs = [flag[2:] for flag in flags if flag.startswith("-L")]
    includedirs = [flag[2:] for flag in flags if flag.startswith("-I")]
    if not any(os.path.exists(os.path.join(d, "liborvi.so")) for d in libdirs):
        sys.exit(f"no -L folder of {flags} holds liborvi.so")
    if not any(os.path.exists(os.path.join(d, "orvi.h")) for d in includedirs):
        sys.exit(f"no -I folder of {flags} holds orvi.h")
    os.makedirs(args.work, exist_ok=True)
    program = os.path.join(args.work, "build-tree-consumer")
    run([args.cc, "-std=c11", "-o", program, args.source] + flags +
        ["-Wl,-rpath," + ":".join(libdirs)])
    print(run([program]), end="")
    return 0


if __name__ == "__main__":
    sys.exit(main())
