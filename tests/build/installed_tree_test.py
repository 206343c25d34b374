#!/usr/bin/env python3
"""Installs the build into a fresh prefix and builds a C program against the installed tree twice,
through the CMake package (find_package(Orvi)) and through pkg-config, and a C++ program on the
installed C++ headers through pkg-config, then runs them. Checks too that every installed file
belongs to one of the packaged install components."""

import argparse
import os
import re
import shutil
import subprocess
import sys


def run(command, env=None, show=False):
    """Runs a command and returns its output; shows the output when asked or when it failed."""
    print("+ " + " ".join(command), flush=True)
    result = subprocess.run(command, env=env, capture_output=True, text=True)
    if show or result.returncode != 0:
        sys.stdout.write(result.stdout)
        sys.stdout.write(result.stderr)
    if result.returncode != 0:
        sys.exit(f"failed ({result.returncode}): {' '.join(command)}")
    return result.stdout


def files_under(root):
    """The files and links of a tree, relative to its root."""
    found = set()
    for folder, folders, names in os.walk(root):
        links = [name for name in folders if os.path.islink(os.path.join(folder, name))]
        for name in names + links:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def version_defines(version):
    major, minor, patch = version.split(".")[:3]
    return [f"-DORVI_EXPECTED_VERSION_MAJOR={major}", f"-DORVI_EXPECTED_VERSION_MINOR={minor}",
            f"-DORVI_EXPECTED_VERSION_PATCH={patch}"]


class InstalledTree:
    def __init__(self, args):
        self.args = args
        self.prefix = os.path.join(args.work, "prefix")
        self.libdir = os.path.join(self.prefix, args.libdir)
        self.windows = args.system == "Windows"
        self.exe = ".exe" if self.windows else ""

    def install(self):
        shutil.rmtree(self.args.work, ignore_errors=True)
        run([self.args.cmake, "--install", self.args.build, "--prefix", self.prefix])
        if self.args.system == "Linux":
            rule = os.path.join(self.prefix, "lib", "udev", "rules.d", "70-orvi.rules")
            if not os.path.isfile(rule):
                sys.exit(f"udev rule not installed: {rule}")
            if self.args.tool:
                manpage = os.path.join(self.prefix, "share", "man", "man1", "orvi.1")
                if not os.path.isfile(manpage):
                    sys.exit(f"man page not installed: {manpage}")

    def check_components(self):
        """Each file of the install comes with one of the components the packages are made of."""
        packaged = set()
        for component in self.args.components:
            root = os.path.join(self.args.work, "component-" + component)
            run([self.args.cmake, "--install", self.args.build, "--prefix", root,
                 "--component", component])
            packaged |= files_under(root)
        unpackaged = sorted(files_under(self.prefix) - packaged)
        if unpackaged:
            sys.exit("installed but in no package (give the install rule a COMPONENT of "
                     f"{', '.join(self.args.components)}): {', '.join(unpackaged)}")

    def run_tool(self):
        """The installed orvi tool finds the installed libraries on its own."""
        tool = os.path.join(self.prefix, "bin", "orvi" + self.exe)
        env = dict(os.environ)
        env.pop("LD_LIBRARY_PATH", None)
        if self.windows:
            env["WINEPATH"] = os.path.join(self.prefix, "bin")
        run(self.args.emulator + [tool, "--simulate", "measure"], env=env, show=True)

    def run_program(self, program):
        env = dict(os.environ)
        if self.windows:
            env["WINEPATH"] = os.path.join(self.prefix, "bin")
        else:
            env["LD_LIBRARY_PATH"] = self.libdir
        run(self.args.emulator + [program], env=env, show=True)

    def build_with_cmake(self):
        build = os.path.join(self.args.work, "cmake-consumer")
        configure = [self.args.cmake, "-S", self.args.consumer, "-B", build, "-G", "Ninja",
                     f"-DCMAKE_PREFIX_PATH={self.prefix}", "-DCMAKE_BUILD_TYPE=Release",
                     f"-DORVI_EXPECTED_VERSION={self.args.version}",
                     f"-DORVI_CONSUMER_SOURCE={self.args.source}"]
        if self.args.toolchain:
            # A cross build looks for packages only under its find roots.
            configure += [f"-DCMAKE_TOOLCHAIN_FILE={self.args.toolchain}",
                          f"-DCMAKE_FIND_ROOT_PATH={self.prefix}"]
        run(configure)
        run([self.args.cmake, "--build", build])
        program = os.path.join(build, "orvi_consumer" + self.exe)
        self.run_program(program)
        return program

    def build_with_pkg_config(self):
        env = dict(os.environ, PKG_CONFIG_LIBDIR=os.path.join(self.libdir, "pkgconfig"))
        env.pop("PKG_CONFIG_PATH", None)
        version = run(["pkg-config", "--modversion", "orvi"], env=env).strip()
        if version != self.args.version:
            sys.exit(f"orvi.pc gives version {version}, the build is {self.args.version}")
        colour = run(["pkg-config", "--modversion", "orvi-colour"], env=env).strip()
        if colour != self.args.version:
            sys.exit(f"orvi-colour.pc gives version {colour}, the build is {self.args.version}")
        flags = run(["pkg-config", "--cflags", "--libs", "orvi-virtual", "orvi-colour"],
                    env=env).split()
        program = os.path.join(self.args.work, "pkg-config-consumer" + self.exe)
        command = [self.args.cc, "-std=c11", "-o", program, self.args.source, *flags,
                   *version_defines(self.args.version)]
        if self.windows:
            command += ["-lversion", "-static-libgcc"]
        run(command)
        self.run_program(program)
        return program

    def build_cpp_with_pkg_config(self):
        """The C++ first reading on the installed headers, with a virtual instrument linked in."""
        env = dict(os.environ, PKG_CONFIG_LIBDIR=os.path.join(self.libdir, "pkgconfig"))
        env.pop("PKG_CONFIG_PATH", None)
        flags = run(["pkg-config", "--cflags", "--libs", "orvi-virtual"], env=env).split()
        program = os.path.join(self.args.work, "cpp-consumer" + self.exe)
        if self.windows:
            # The MinGW runtime linked in whole, the SDK through its import libraries by name.
            flags = [f"-l:lib{f[2:]}.dll.a" if f.startswith("-l") else f for f in flags]
            flags += ["-static"]
        command = [self.args.cxx, "-std=c++17", "-o", program, *self.args.cpp_sources, *flags]
        run(command)
        self.run_program(program)

    def run_readme_python_example(self):
        """The README's Python example, as written, on the installed package, which loads the
        libraries of its own install without ORVI_LIBRARY_DIR."""
        with open(self.args.readme, encoding="utf-8") as readme:
            example = re.search(r"```python\n(.*?)```", readme.read(), re.S)
        if example is None:
            sys.exit("no Python example in the README")
        env = dict(os.environ, PYTHONPATH=os.path.join(self.prefix, self.args.python_dir),
                   PYTHONDONTWRITEBYTECODE="1")
        env.pop("ORVI_LIBRARY_DIR", None)
        run([sys.executable, "-c", example.group(1)], env=env, show=True)
        found = run([sys.executable, "-c", "import importlib.metadata\nfrom orvi import _library\n"
                     "print(importlib.metadata.version('orvi'), _library.core()._name, "
                     "_library.virtual()._name)"], env=env).split()
        if found[0] != self.args.version:
            sys.exit(f"the installed Python package is version {found[0]}, not {self.args.version}")
        loaded = found[1:]
        outside = [name for name in loaded if not name.startswith(self.libdir + os.sep)]
        if outside:
            sys.exit(f"the installed package loaded {', '.join(outside)}, not the libraries in "
                     f"{self.libdir}")

    def check_soname_dependency(self, program):
        """A program linked on Linux depends on liborvi by its SONAME, the major version."""
        major = self.args.version.split(".")[0]
        headers = run(["objdump", "-p", program])
        if not re.search(rf"NEEDED\s+liborvi\.so\.{major}\s", headers):
            sys.exit(f"{program} does not depend on liborvi.so.{major}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--cmake", required=True)
    parser.add_argument("--build", required=True, help="the build tree to install")
    parser.add_argument("--work", required=True, help="scratch folder, emptied first")
    parser.add_argument("--libdir", required=True, help="CMAKE_INSTALL_LIBDIR")
    parser.add_argument("--system", required=True, help="CMAKE_SYSTEM_NAME")
    parser.add_argument("--version", required=True, help="the project version")
    parser.add_argument("--consumer", required=True, help="the consumer CMake project")
    parser.add_argument("--source", required=True, help="the consumer's C source")
    parser.add_argument("--cc", required=True, help="the C compiler")
    parser.add_argument("--cxx", required=True, help="the C++ compiler")
    parser.add_argument("--cpp-sources", nargs="+", required=True,
                        help="a C++ program on orvi.hpp and orvi_virtual.hpp")
    parser.add_argument("--readme", required=True)
    parser.add_argument("--python-dir", required=True, help="the Python package's folder in the prefix")
    parser.add_argument("--components", required=True, help="','-separated packaged components")
    parser.add_argument("--toolchain", default="")
    parser.add_argument("--tool", action="store_true", help="the orvi tool was built")
    parser.add_argument("--emulator", default="", help="'|'-separated command to run programs")
    args = parser.parse_args()
    args.emulator = [part for part in args.emulator.split("|") if part]
    args.components = args.components.split(",")

    tree = InstalledTree(args)
    tree.install()
    tree.check_components()
    cmake_program = tree.build_with_cmake()
    pkg_config_program = tree.build_with_pkg_config()
    tree.build_cpp_with_pkg_config()
    if args.system == "Linux":
        tree.check_soname_dependency(cmake_program)
        tree.check_soname_dependency(pkg_config_program)
        tree.run_readme_python_example()
    if args.tool:
        tree.run_tool()
    print("installed tree: both consumers built and ran")
    return 0


if __name__ == "__main__":
    sys.exit(main())
