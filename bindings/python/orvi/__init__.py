"""Python interface of the Orvi SDK (ctypes over liborvi; standard library only).

    import orvi
    with orvi.VirtualBus() as bus:          # or attached hardware, without the bus
        bus.add().d65(100.0)
        with orvi.Instrument() as instrument:
            reading = instrument.measure()   # Yxy(Y=..., x=..., y=..., z=...)

Failing calls raise OrviError, which carries the status `code`, its `name` and its `text`
(the library's own words, as status_name() and status_text() give them).

The colorimetry of liborvi-colour is in orvi.colour (chromaticity, u′v′, CIELAB, CIEDE2000,
correlated colour temperature and Δuv); its CGATS, CCSS and CCMX files in orvi.colour_files;
the display evaluations in orvi.evaluations (contrast, greyscale, verification, ICC profiles);
PatchWindow shows patches in a browser. Their failures raise orvi.colour.ColourError, with the
library's reason in `why` where it gives one (orvi.colour_files.FileError for a file). The patch
loop, which measures colours shown on a display, is in orvi.patches.

Threads: every function and object here may be used from any thread. An Instrument runs one of
its methods at a time; different instruments measure at the same time.
"""

from . import colour, patches
from . import colour_files
from . import evaluations
from .enums import (CMFTarget, ImageRule, LEDMode, LuminanceUnits, MeasurementMode, Memory, Range,
                    ReadingKind)
from .errors import OrviError, status_name, status_text
from .fit import fit_matrix
from .patch_window import PatchWindow
from .instrument import (Instrument, InstrumentInfo, MODE_ADAPTIVE_PERIOD, MODE_AIO,
                         MODE_AUTOMATIC, MODE_ESTIMATED_PERIOD, MODE_FIXED_PERIOD, MODE_FREQUENCY,
                         count, list_instruments, release_all, toolkit_version)
from .results import (Calibration, ChannelVerdict, ImageCheck, ReadingVerdict, RGB, Uncertain, XYZ,
                      Yxy)
from ._version import __version__
from .virtual import (CAPTURE_INSTANTANEOUS, CAPTURE_INTEGRATED, SINE, SQUARE, STEADY,
                      TONE_BT1886, TONE_POWER, TONE_SRGB, VirtualBus, VirtualDisplay,
                      VirtualInstrument)

__all__ = [
    "CMFTarget", "Calibration", "colour", "evaluations", "patches", "Instrument", "InstrumentInfo",
    "LEDMode",
    "LuminanceUnits", "MeasurementMode", "OrviError", "PatchWindow", "RGB", "VirtualBus",
    "VirtualDisplay", "VirtualInstrument", "XYZ", "Yxy",
    "Range", "ReadingKind", "ReadingVerdict", "ChannelVerdict", "Uncertain", "Memory", "ImageRule",
    "ImageCheck", "__version__",
    "count", "fit_matrix", "list_instruments", "release_all", "status_name", "status_text",
    "toolkit_version", "MODE_ADAPTIVE_PERIOD", "MODE_AIO", "MODE_AUTOMATIC",
    "MODE_ESTIMATED_PERIOD", "MODE_FIXED_PERIOD", "MODE_FREQUENCY", "SINE", "SQUARE", "STEADY",
    "CAPTURE_INSTANTANEOUS", "CAPTURE_INTEGRATED", "TONE_BT1886", "TONE_POWER", "TONE_SRGB",
]
