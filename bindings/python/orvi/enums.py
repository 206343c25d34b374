"""The named values of the C interface as enum.IntEnum, so they read as names and pass as ints."""

import enum


class MeasurementMode(enum.IntEnum):
    """How an emissive reading measures (OrviMeasurementMode...)."""
    DEFAULT = 0             #: automatic: frequency, low-light channels by period
    ADAPTIVE_PERIOD = 1     #: all channels by period, edge counts adapted to the target time
    ADAPTIVE_PERIOD_ALT = 2  #: the same procedure as ADAPTIVE_PERIOD
    NO_PROCEDURE = 3        #: stored, but a reading in it fails with OrviErrInvalidArgument
    FREQUENCY = 4           #: all channels by frequency over the integration time
    AUTOMATIC = 5           #: the same procedure as DEFAULT
    FIXED_PERIOD = 6        #: period with the edge counts of the last reading
    ESTIMATED_PERIOD = 7    #: frequency, then period with estimated edge counts
    AIO = 8                 #: one combined command; firmware 538 or later


class Range(enum.IntEnum):
    """Whether a reading, or one of its channels, is a reading (OrviRange...)."""
    OK = 0     #: within the limits of orvi.h
    UNDER = 1  #: too little light for a value within the limits
    OVER = 2   #: a sensor at its ceiling: the value no longer follows the light


class ReadingKind(enum.IntEnum):
    """What a verdict judges (OrviReading...)."""
    NONE = 0
    EMISSIVE = 1
    AMBIENT = 2


class Memory(enum.IntEnum):
    """The instrument's two memories (OrviMemory...)."""
    INTERNAL = 0  #: 256 bytes: device number, dark counts, serial number
    EXTERNAL = 1  #: 8192 bytes: calibration record and stored matrices


class ImageRule(enum.IntEnum):
    """The rule a memory image breaks, in the order they are checked (OrviImage...)."""
    FITS = 0
    SIZE = 1
    RECORD_ERASED = 2
    CHECKSUM = 3
    SENSITIVITIES = 4
    SERIAL_NUMBER = 5
    UNCHECKED = 6


class LuminanceUnits(enum.IntEnum):
    """A stored setting only: no value is ever scaled by it (OrviLuminanceUnits...)."""
    FOOT_LAMBERT = 0
    CANDELA_PER_SQUARE_METRE = 1


class LEDMode(enum.IntEnum):
    """How the LED is driven (OrviLEDMode...); other values are sent as SINGLE."""
    SINGLE = 0      #: first time only, units of 0.043690667 s
    BLINK = 1       #: both times in units of 0.043690667 s
    SLOW_BLINK = 3  #: second time in units of 0.699050667 s


class CMFTarget(enum.IntEnum):
    """Which colour-matching functions a CMF data file replaces (OrviCMFTarget...)."""
    EMISSIVE = 1
    AMBIENT = 2
    BOTH = 3
