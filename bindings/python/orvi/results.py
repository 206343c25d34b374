"""Measurement results as named tuples."""

from typing import NamedTuple, Optional, Tuple

from .enums import ImageRule, Range, ReadingKind


class Yxy(NamedTuple):
    """Luminance Y (in the units of the calibration, cd/m² by default) and chromaticity x, y, z."""
    Y: float
    x: float
    y: float
    z: float


class XYZ(NamedTuple):
    """Tristimulus values (Y in the units of the calibration, cd/m² by default)."""
    X: float
    Y: float
    Z: float


class RGB(NamedTuple):
    """Dark-corrected sensor frequencies, Hz."""
    R: float
    G: float
    B: float


class Calibration(NamedTuple):
    """One entry of the calibration catalogue; `current` marks the one in use."""
    index: int
    type: int
    label: str
    name: str
    current: bool


class Uncertain(NamedTuple):
    """A value with the bound of its uncertainty: value ± uncertainty."""
    value: float
    uncertainty: float


class ChannelVerdict(NamedTuple):
    """One channel of a reading: its range and its light after the dark signal, Hz."""
    range: Range
    light: Uncertain


class ReadingVerdict(NamedTuple):
    """The library's verdict on a reading (OrviGetReadingVerdict); x and y are None when
    X + Y + Z is 0."""
    kind: ReadingKind
    range: Range
    channels: Tuple[ChannelVerdict, ChannelVerdict, ChannelVerdict]
    Y: Uncertain
    x: Optional[Uncertain]
    y: Optional[Uncertain]


class ImageCheck(NamedTuple):
    """What the memory-image rules found (OrviCheckMemoryImage): the first rule broken, the
    external record's stored and computed checksums, the internal image's and the instrument's
    serial numbers ("" for none)."""
    rule: ImageRule
    stored_checksum: int
    computed_checksum: int
    image_serial_number: str
    instrument_serial: str

    @property
    def fits(self) -> bool:
        return self.rule == ImageRule.FITS
