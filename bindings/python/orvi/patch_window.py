"""The patch window: patches shown in a browser page that liborvi-colour serves on 127.0.0.1.

    with orvi.PatchWindow() as window:
        print("open", window.url)             # in a browser on this computer
        window.show((1.0, 1.0, 1.0), window_percent=10)   # returns once it is on the screen
        window.finish()

Failures raise orvi.colour.ColourError (its `name`, e.g. "OrvcErrPatchWindowClosed", and the
library's sentence `why`).
A PatchWindow serves from a thread of the library; call show() and finish() from one thread at
a time, and close it (or leave the with block) after the run.
"""

import ctypes
from typing import Optional, Sequence, Tuple

from . import _library
from .colour import ColourError

FULL, WINDOW, CELL = 0, 1, 2
_WHY_SIZE = 512


class PatchWindow:
    """A page on 127.0.0.1 that shows the patches of a run (see orvi_colour.h).

    Times in milliseconds; 0 takes the library's default: open_timeout_ms (120000) for a page
    to open `url` before a run's first patch, poll_timeout_ms (5000, at least 50) after which a
    silent page counts as closed, paint_timeout_ms (10000) for the page to confirm a colour.
    """

    def __init__(self, open_timeout_ms: int = 0, poll_timeout_ms: int = 0,
                 paint_timeout_ms: int = 0):
        self._lib = _library.colour()
        options = _library.OrvcPatchWindowOptions(open_timeout_ms, poll_timeout_ms,
                                                  paint_timeout_ms)
        window = ctypes.c_void_p()
        url = ctypes.create_string_buffer(_library.PATCH_WINDOW_URL_SIZE)
        why = ctypes.create_string_buffer(_WHY_SIZE)
        status = self._lib.OrvcPatchWindowOpen(ctypes.byref(options), ctypes.byref(window), url,
                                               len(url), why, len(why))
        if status != 0:
            raise ColourError(status, "OrvcPatchWindowOpen", why.value.decode())
        self._window = window
        self.url: str = url.value.decode()
        self._source = _library.OrvcPatchSource()
        self._lib.OrvcPatchWindowSource(self._window, ctypes.byref(self._source))

    @property
    def source(self) -> "_library.OrvcPatchSource":
        """The OrvcPatchSource_t of this window, for the patch loop."""
        self._check_open()
        return self._source

    def show(self, rgb: Sequence[float], *, window_percent: Optional[float] = None,
             grid: Optional[Tuple[int, int]] = None, cell: Optional[Tuple[int, int]] = None,
             index: int = 0, count: int = 1) -> None:
        """Shows rgb (each 0..1) over the whole page, in a centred window of window_percent of
        its area, or in the cell (column, row) of a grid (columns, rows); returns once the page
        has presented it."""
        self._check_open()
        patch = _library.OrvcPatch(index=index, count=count)
        patch.rgb[:] = [float(value) for value in rgb]
        if window_percent is not None:
            patch.area, patch.windowPercent = WINDOW, window_percent
        elif grid is not None or cell is not None:
            patch.area = CELL
            (patch.columns, patch.rows), (patch.column, patch.row) = grid, cell
        why = ctypes.create_string_buffer(_WHY_SIZE)
        status = self._source.show(self._source.context, ctypes.byref(patch), why, len(why))
        if status != 0:
            raise ColourError(status, "show", why.value.decode())

    def finish(self) -> None:
        """Ends the run: the page goes dark and says so, ready for another run."""
        self._check_open()
        self._source.finish(self._source.context)

    def close(self) -> None:
        """Stops serving; the page says that the window has closed. Closing twice is harmless."""
        if self._window:
            self._lib.OrvcPatchWindowClose(self._window)
            self._window = None

    def _check_open(self) -> None:
        if not self._window:
            raise ValueError("the patch window is closed")

    def __enter__(self) -> "PatchWindow":
        return self

    def __exit__(self, *_) -> None:
        self.close()

    def __del__(self) -> None:
        self.close()
