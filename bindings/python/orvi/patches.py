"""The patch loop of liborvi-colour: show each colour on a display, wait for it to settle,
measure it.

    with orvi.VirtualBus() as bus:
        instrument_light = bus.add()
        display = bus.add_display()
        instrument_light.place_on(display)
        with orvi.Instrument() as instrument:
            readings = patches.measure_patches(instrument, display, [(1, 1, 1), (0.5, 0.5, 0.5)],
                                               settle_ms=50, bus=bus)

The source is a VirtualDisplay, a PatchWindow (the browser), or a function show(rgb, index,
count) of the application's own that returns once the colour is on the screen and raises to stop
the run. A failed run raises
PatchError with the library's sentence; the readings measured before it are in its `readings`.
"""

import ctypes
from typing import Any, Callable, List, NamedTuple, Optional, Sequence, Tuple, Union

from . import _library
from .colour import status_name
from .results import XYZ
from .virtual import VirtualBus, VirtualDisplay

_OK = 0
_PATCH_SOURCE_FAILED = -300
_STOPPED = -302


class PatchReading(NamedTuple):
    """One measured patch: its XYZ as the instrument reports it (cd/m²), the integration time
    of the reading kept, and with `precision` the estimated relative deviation of Y."""
    xyz: XYZ
    integration_seconds: float
    repeatability_y: float


class PatchError(RuntimeError):
    """A run stopped: the status `code`, its `name`, the library's sentence, and the readings of
    the patches measured before the failure."""

    def __init__(self, code: int, sentence: str, readings: List[PatchReading]):
        self.code = code
        self.name = status_name(code)
        self.readings = readings
        super().__init__("%s (%s, %d)" % (sentence, self.name, code))


ShowFunction = Callable[[Tuple[float, float, float], int, int], None]


def _source(source, keep: list) -> _library.OrvcPatchSource:
    """The C patch source of a virtual display, a patch window, or a Python function."""
    if isinstance(source, _library.OrvcPatchSource):
        return source
    if hasattr(source, "source") and isinstance(source.source, _library.OrvcPatchSource):
        return source.source  # a PatchWindow
    c_source = _library.OrvcPatchSource()
    if isinstance(source, VirtualDisplay):
        _library.virtual().OrviVirtualDisplayPatchSource(source._pointer,
                                                         ctypes.addressof(c_source))
        return c_source

    def show(_context, patch, why, why_size):
        try:
            source(tuple(patch.contents.rgb), patch.contents.index, patch.contents.count)
        except Exception as error:  # the loop reports it as the source's sentence
            if why and why_size > 0:
                text = str(error).encode()[:why_size - 1]
                ctypes.memmove(why, text + b"\0", len(text) + 1)
            return _PATCH_SOURCE_FAILED
        return _OK

    callback = _library.OrvcShowFunction(show)
    keep.append(callback)
    c_source.show = callback
    return c_source


def measure_patches(instrument, source: Union[VirtualDisplay, ShowFunction, Any],
                    colours: Sequence[Tuple[float, float, float]], settle_ms: int = 0,
                    integration_seconds: float = 0.0, precision: float = 0.0,
                    bus: Optional[VirtualBus] = None,
                    on_patch: Optional[Callable[[int, PatchReading], None]] = None
                    ) -> List[PatchReading]:
    """Measure each RGB colour (0..1) in turn on an opened Instrument, through `source`.

    settle_ms is waited after each patch is shown (on the bus clock when `bus` is given);
    integration_seconds fixes every reading's time, or precision (e.g. 0.001) picks each one's
    time for that relative deviation of Y. on_patch(index, reading) is called as each patch is
    measured, to save it at once."""
    keep: list = []
    c_source = _source(source, keep)
    patches = (_library.OrvcPatch * len(colours))()
    for patch, rgb in zip(patches, colours):
        patch.rgb[:] = [float(value) for value in rgb]
    options = _library.OrvcPatchLoopOptions(settleMs=settle_ms,
                                            integrationSeconds=integration_seconds,
                                            precision=precision)
    if bus is not None:
        wait = _library.virtual().OrviVirtualBusWait
        options.wait = _library.OrvcWaitFunction(ctypes.cast(wait, ctypes.c_void_p).value)
        options.waitContext = bus._bus
    readings: List[PatchReading] = []
    raised: List[BaseException] = []

    def measured(_context, patch, reading):
        value = reading.contents
        readings.append(PatchReading(XYZ(value.xyz.X, value.xyz.Y, value.xyz.Z),
                                     value.integrationSeconds, value.repeatabilityY))
        try:
            if on_patch is not None:
                on_patch(patch.contents.index, readings[-1])
        except BaseException as error:  # stops the run; raised again below
            raised.append(error)
            return _STOPPED
        return _OK

    options.measured = _library.OrvcMeasuredFunction(measured)
    why = ctypes.create_string_buffer(512)
    status = _library.colour().OrvcMeasurePatches(
        instrument.handle, ctypes.byref(c_source), patches, len(colours), ctypes.byref(options),
        None, None, why, len(why))
    if raised:
        raise raised[0]
    if status != _OK:
        raise PatchError(status, why.value.decode(errors="replace"), readings)
    return readings
