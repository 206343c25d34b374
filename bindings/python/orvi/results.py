"""Measurement results as named tuples."""

from typing import NamedTuple


class Yxy(NamedTuple):
    """Luminance Y (in the units of the calibration, cd/m² by default) and chromaticity x, y, z."""
    Y: float
    x: float
    y: float
    z: float


class XYZ(NamedTuple):
    X: float
    Y: float
    Z: float


class RGB(NamedTuple):
    """Dark-corrected sensor frequencies, Hz."""
    R: float
    G: float
    B: float


class Calibration(NamedTuple):
    index: int
    type: int
    label: str
    name: str
    current: bool
