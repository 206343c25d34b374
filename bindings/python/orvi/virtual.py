"""The virtual Orvi instrument, for tests and development without hardware."""

import ctypes
from typing import Any, Iterable, List, Optional, Tuple

from . import _library
from .errors import check

STEADY, SQUARE, SINE = 0, 1, 2
# What one sample of the virtual capture is: the light at an instant, or counted over the interval.
CAPTURE_INSTANTANEOUS, CAPTURE_INTEGRATED = 0, 1
TONE_POWER, TONE_SRGB, TONE_BT1886 = 0, 1, 2

# The light a new instrument sees: the white of the model display at 100 cd/m², as in the tool.
DEFAULT_WHITE_LUMINANCE = 100.0


class VirtualDisplay:
    """A virtual display on a bus (the model of orvi_virtual.h); instruments are placed on it."""

    def __init__(self, pointer: int):
        self._pointer = pointer
        self._lib = _library.virtual()

    def luminance(self, white: float, black: float) -> None:
        """White and black luminance, cd/m²."""
        self._lib.OrviVirtualDisplaySetLuminance(self._pointer, white, black)

    def white_point(self, x: float, y: float) -> None:
        """The chromaticity of white; ValueError when the primaries cannot mix it."""
        if self._lib.OrviVirtualDisplaySetWhitePoint(self._pointer, x, y) != 0:
            raise ValueError(f"the display's primaries cannot mix a white at {x}, {y}")

    def tone_response(self, curve: int, gamma: float = 2.4, channel: int = -1) -> None:
        """TONE_POWER, TONE_SRGB or TONE_BT1886 for one channel (0..2) or all (-1)."""
        self._lib.OrviVirtualDisplaySetToneResponse(self._pointer, channel, curve, gamma)

    def interaction(self, k: float) -> None:
        """The channel interaction, 0..0.5."""
        self._lib.OrviVirtualDisplaySetInteraction(self._pointer, k)

    def response_time(self, milliseconds: float) -> None:
        """The time a new colour takes to reach the screen."""
        self._lib.OrviVirtualDisplaySetResponseTime(self._pointer, milliseconds)

    def uniformity(self, luminance_falloff: float, colour_shift: float) -> None:
        """Luminance lost in the corners (fraction) and the red-to-blue shift across."""
        self._lib.OrviVirtualDisplaySetUniformity(self._pointer, luminance_falloff, colour_shift)

    def noise(self, relative: float, seed: int = 1) -> None:
        """The display's own reading-to-reading noise."""
        self._lib.OrviVirtualDisplaySetNoise(self._pointer, relative, seed)

    def show(self, red: float, green: float, blue: float, window_percent: Optional[float] = None,
             grid: Optional[Tuple[int, int]] = None, cell: Tuple[int, int] = (0, 0)) -> None:
        """A colour from now on (bus time): over the whole screen, in a centred window of
        window_percent of its area, or in the cell (column, row) of a grid (columns, rows);
        black elsewhere."""
        if window_percent is not None:
            self._lib.OrviVirtualDisplayShow(self._pointer, red, green, blue, 1, window_percent,
                                             1, 1, 0, 0)
        elif grid is not None:
            self._lib.OrviVirtualDisplayShow(self._pointer, red, green, blue, 2, 100.0, grid[0],
                                             grid[1], cell[0], cell[1])
        else:
            self._lib.OrviVirtualDisplayShow(self._pointer, red, green, blue, 0, 100.0, 1, 1, 0,
                                             0)

    def true_xyz(self, red: float, green: float, blue: float, x: float = 0.5,
                 y: float = 0.5) -> Tuple[float, float, float]:
        """The exact settled XYZ (cd/m²) of a colour at a position: ground truth."""
        xyz = (ctypes.c_double * 3)()
        self._lib.OrviVirtualDisplayTrueXYZ(self._pointer, red, green, blue, x, y, xyz)
        return (xyz[0], xyz[1], xyz[2])


class VirtualInstrument:
    """One instrument on a virtual bus; its light and faults are set here."""

    def __init__(self, pointer: int):
        self._pointer = pointer
        self._lib = _library.virtual()

    def blackbody(self, kelvin: float, luminance: float) -> None:
        """A blackbody radiator of this temperature and luminance (cd/m²)."""
        self._lib.OrviVirtualSetLightBlackbody(self._pointer, kelvin, luminance)

    def d65(self, luminance: float) -> None:
        """CIE illuminant D65 of this luminance (cd/m²)."""
        self._lib.OrviVirtualSetLightD65(self._pointer, luminance)

    def display(self, red: float, green: float, blue: float, luminance: float) -> None:
        """The model display driven at red, green, blue (0..1); full white has this luminance."""
        self._lib.OrviVirtualSetLightDisplay(self._pointer, red, green, blue, luminance)

    def spectrum(self, radiance: Iterable[float]) -> None:
        """351 spectral radiance values, 380..730 nm, W/(sr m² nm)."""
        values = (ctypes.c_double * 351)(*radiance)
        self._lib.OrviVirtualSetLightSpectrum(self._pointer, values)

    def dark(self) -> None:
        """No light at all."""
        self._lib.OrviVirtualSetDark(self._pointer)

    def noise(self, relative: float, seed: int = 1) -> None:
        """Relative standard deviation of each sensor frequency, and the seed of the noise."""
        self._lib.OrviVirtualSetNoise(self._pointer, relative, seed)

    def flicker(self, waveform: int, frequency: float, depth: float = 0.8,
                duty_cycle: float = 0.5) -> None:
        """Backlight flicker of the light: STEADY, SQUARE or SINE at this frequency (Hz), in the
        order of OrviVirtualSetFlicker."""
        self._lib.OrviVirtualSetFlicker(self._pointer, waveform, frequency, depth, duty_cycle)

    def place_on(self, display: "VirtualDisplay", x: float = 0.5, y: float = 0.5) -> None:
        """Hang the instrument in front of a display at a position (0..1 from left and top)."""
        self._lib.OrviVirtualPlaceOnDisplay(self._pointer, display._pointer, x, y)

    def capture_model(self, model: int, counts_per_candela: float = 0.5) -> None:
        """What a capture sample is (CAPTURE_INSTANTANEOUS or CAPTURE_INTEGRATED) and its mean
        level per cd/m² (not above 0: the default 0.5)."""
        self._lib.OrviVirtualSetCaptureModel(self._pointer, model, counts_per_candela)

    def locked(self, locked: bool) -> None:
        """Lock the instrument again (as after a close), or unlock it."""
        self._lib.OrviVirtualSetLocked(self._pointer, 1 if locked else 0)

    def unlock_key(self, key: bytes) -> None:
        """The 8-byte key the instrument checks unlock responses against."""
        self._lib.OrviVirtualSetUnlockKey(self._pointer, bytes(key))

    def diffuser(self, in_place: bool) -> None:
        """Put the diffuser over the sensors (ambient light: the light fills the half-space in
        front, so 100 cd/m² gives pi * 100 lx) or take it away."""
        self._lib.OrviVirtualSetDiffuserInPlace(self._pointer, 1 if in_place else 0)


class VirtualBus:
    """A bus of virtual instruments that the SDK uses while the bus is entered:

        with VirtualBus() as bus:
            bus.add().blackbody(2856, 100)
            with Instrument() as inst:
                print(inst.measure())
    """

    def __init__(self) -> None:
        self._lib = _library.virtual()
        self._core = _library.core()
        self._bus = self._lib.OrviVirtualBusCreate()
        self.instruments: List[VirtualInstrument] = []

    def add(self, vendor_id: int = 0, product_id: int = 0) -> VirtualInstrument:
        """Plug in a factory-calibrated instrument (ids 0: the SDK's defaults) that sees the
        white of the model display at 100 cd/m², as the tool's --simulate does."""
        pointer = self._lib.OrviVirtualBusAddInstrument(self._bus, vendor_id, product_id)
        instrument = VirtualInstrument(pointer)
        instrument.display(1.0, 1.0, 1.0, DEFAULT_WHITE_LUMINANCE)
        self.instruments.append(instrument)
        return instrument

    def add_display(self) -> VirtualDisplay:
        """A display with the defaults of orvi_virtual.h, showing black."""
        return VirtualDisplay(self._lib.OrviVirtualBusAddDisplay(self._bus))

    def advance(self, microseconds: int) -> None:
        """Let time pass on the bus clock."""
        self._lib.OrviVirtualBusAdvance(self._bus, microseconds)

    @property
    def time_us(self) -> int:
        """The bus clock, microseconds."""
        return self._lib.OrviVirtualBusTimeUs(self._bus)

    def __enter__(self) -> "VirtualBus":
        check(self._lib.OrviVirtualBusInstall(self._bus), "OrviVirtualBusInstall")
        return self

    def __exit__(self, *exc: Any) -> bool:
        self._core.OrviDestroy()
        self._core.OrviSetHidBackend(None)
        self._lib.OrviVirtualBusDestroy(self._bus)
        self._bus = None
        return False
