"""The virtual Orvi instrument, for tests and development without hardware."""

import ctypes

from . import _library
from .errors import check

STEADY, SQUARE, SINE = 0, 1, 2


class VirtualInstrument:
    """One instrument on a virtual bus; its light and faults are set here."""

    def __init__(self, pointer):
        self._pointer = pointer
        self._lib = _library.virtual()

    def blackbody(self, kelvin, luminance):
        self._lib.OrviVirtualSetLightBlackbody(self._pointer, kelvin, luminance)

    def d65(self, luminance):
        self._lib.OrviVirtualSetLightD65(self._pointer, luminance)

    def display(self, red, green, blue, luminance):
        """The model display driven at red, green, blue (0..1); full white has this luminance."""
        self._lib.OrviVirtualSetLightDisplay(self._pointer, red, green, blue, luminance)

    def spectrum(self, radiance):
        """351 spectral radiance values, 380..730 nm, W/(sr m² nm)."""
        values = (ctypes.c_double * 351)(*radiance)
        self._lib.OrviVirtualSetLightSpectrum(self._pointer, values)

    def dark(self):
        self._lib.OrviVirtualSetDark(self._pointer)

    def noise(self, relative, seed=1):
        self._lib.OrviVirtualSetNoise(self._pointer, relative, seed)

    def flicker(self, frequency, waveform=SQUARE, depth=0.8, duty_cycle=0.5):
        self._lib.OrviVirtualSetFlicker(self._pointer, waveform, frequency, depth, duty_cycle)

    def locked(self, locked):
        """Lock the instrument again (as after a close), or unlock it."""
        self._lib.OrviVirtualSetLocked(self._pointer, 1 if locked else 0)

    def unlock_key(self, key):
        """The 8-byte key the instrument checks unlock responses against."""
        self._lib.OrviVirtualSetUnlockKey(self._pointer, bytes(key))


class VirtualBus:
    """A bus of virtual instruments that the SDK uses while the bus is entered:

        with VirtualBus() as bus:
            bus.add().blackbody(2856, 100)
            with Instrument() as inst:
                print(inst.measure())
    """

    def __init__(self):
        self._lib = _library.virtual()
        self._core = _library.core()
        self._bus = self._lib.OrviVirtualBusCreate()
        self.instruments = []

    def add(self, vendor_id=0, product_id=0):
        """Plug in a factory-calibrated instrument (ids 0: the SDK's defaults)."""
        pointer = self._lib.OrviVirtualBusAddInstrument(self._bus, vendor_id, product_id)
        instrument = VirtualInstrument(pointer)
        self.instruments.append(instrument)
        return instrument

    @property
    def time_us(self):
        """The bus clock, microseconds."""
        return self._lib.OrviVirtualBusTimeUs(self._bus)

    def __enter__(self):
        check(self._lib.OrviVirtualBusInstall(self._bus), "OrviVirtualBusInstall")
        return self

    def __exit__(self, *exc):
        self._core.OrviDestroy()
        self._core.OrviSetHidBackend(None)
        self._lib.OrviVirtualBusDestroy(self._bus)
        self._bus = None
        return False
