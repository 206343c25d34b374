"""The package's version: the project's one version file in a source tree, else the version its
installation recorded (cmake --install and pip both write the distribution's metadata)."""

import os


def _version() -> str:
    tree = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    source = os.path.join(tree, "VERSION")
    if os.path.isfile(source) and os.path.isfile(os.path.join(tree, "pyproject.toml")):
        with open(source, encoding="ascii") as version:
            return version.read().strip()
    from importlib import metadata
    return metadata.version("orvi")


__version__ = _version()
