"""The virtual Orvi instrument, for tests and development without hardware."""

import ctypes
from typing import Any, Iterable, List

from . import _library
from .errors import check

STEADY, SQUARE, SINE = 0, 1, 2
# What one sample of the virtual capture is: the light at an instant, or counted over the interval.
CAPTURE_INSTANTANEOUS, CAPTURE_INTEGRATED = 0, 1

# The light a new instrument sees: the white of the model display at 100 cd/m², as in the tool.
DEFAULT_WHITE_LUMINANCE = 100.0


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
