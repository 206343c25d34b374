"""The one exception type of the package: a failing status of the SDK, in the library's words."""

from . import _library


def status_name(code: int) -> str:
    """The status's name as the C header spells it, e.g. "OrviErrInstrumentLocked".

    A positive code is a status byte of the instrument ("OrviInstrumentStatus"); a code the
    library does not know is "OrviUnknownStatus".
    """
    return _library.core().OrviGetStatusName(code).decode()


def status_text(code: int) -> str:
    """What the status means, one English sentence, e.g. "no instrument was found"."""
    return _library.core().OrviGetStatusText(code).decode()


class OrviError(Exception):
    """A call into the SDK failed.

    `code` is its status, `name` the status's name, `text` its sentence and `operation` the call
    that failed.
    """

    def __init__(self, code: int, operation: str):
        self.code = code
        self.name = status_name(code)
        self.text = status_text(code)
        self.operation = operation
        super().__init__("%s failed: %s (%s, %d)" % (operation, self.text, self.name, code))


def check(code: int, operation: str) -> None:
    """Raise OrviError unless the status is success."""
    if code != 0:
        raise OrviError(code, operation)

