"""The one exception type of the package: a failing status of the SDK."""

STATUS_NAMES = {
    0: "OrviSuccess", -1: "OrviErrFailure", -3: "OrviErrLinkTimeout",
    -101: "OrviErrInvalidDeviceHandle", -102: "OrviErrNoDeviceFound",
    -504: "OrviErrFunctionNotSupported", -505: "OrviErrInstrumentLocked",
    -508: "OrviErrDeviceAlreadyOpen", -509: "OrviErrDeviceNotOpen",
    -510: "OrviErrUnexpectedReply", -512: "OrviErrAcquisitionRejected",
    -513: "OrviErrCalibrationChecksum", -517: "OrviErrInvalidArgument",
    -520: "OrviErrIncompatibleInstrument", -522: "OrviErrCommandTimeout",
    -523: "OrviErrCommandFailed", -524: "OrviErrFirstUseTimeRefused",
    -525: "OrviErrFirstUseTimeAlreadySet", -526: "OrviErrMemoryResetVerify",
    -600: "OrviErrDisplayDataUnreadable", -601: "OrviErrTooFewDisplays",
    -602: "OrviErrWavelengthIncrement", -603: "OrviErrWavelengthRange",
    -605: "OrviErrCMFFileOpen", -606: "OrviErrCMFFileFormat",
}


def status_name(code):
    """The status's name; positive codes are the instrument's own status bytes."""
    if code in STATUS_NAMES:
        return STATUS_NAMES[code]
    if 0 < code < 256:
        return "instrument status 0x%02X" % code
    return "unknown status"


class OrviError(Exception):
    """A call into the SDK failed; `code` is its status and `name` the status's name."""

    def __init__(self, code, operation):
        self.code = code
        self.name = status_name(code)
        self.operation = operation
        super().__init__("%s failed: %s (%d)" % (operation, self.name, code))


def check(code, operation):
    """Raise OrviError unless the status is success."""
    if code != 0:
        raise OrviError(code, operation)
