/**
 * @file orvi.h
 * @brief Orvi SDK: host-side interface of the Orvi colorimeter.
 *
 * @par Results
 * Every function returns an #OrviStatus_t unless its comment says otherwise: 0 (#OrviSuccess) on
 * success, a negative code raised by the library, or a positive status byte reported by the
 * instrument in the first byte of a reply and passed on unchanged. The exceptions are
 * OrviGetNumberOfDevices() (a count), OrviGetToolkitVersion() (a text) and the factory test
 * functions (result numbers of their own).
 *
 * @par Order of checks
 * A function that acts on one instrument takes its handle first and tests it first: a null
 * handle, or one that is not a registered instrument, gives #OrviErrInvalidDeviceHandle and
 * nothing else happens. Then come the argument checks its comment names
 * (#OrviErrInvalidArgument), then the open-state and capability checks (#OrviErrDeviceNotOpen,
 * #OrviErrDeviceAlreadyOpen, #OrviErrFunctionNotSupported), then the commands. The direct-connect
 * slot functions are the exception: they test their index and matrix before the handle. An
 * output pointer is tested only where its comment says so; everywhere else it must point to
 * storage of the documented size. A function stops at its first failing step and does not undo
 * what earlier steps wrote; each comment says what stays unchanged.
 *
 * @par Open states
 * An instrument is closed (state 0), quick-opened (state 2: identified, not unlocked; also the
 * state of a full open that left the instrument locked) or fully opened (state 1: unlocked, its
 * calibration records loaded, its matrices and catalogue built). The state is the `openState`
 * field of the measurement state block. Each comment names the state a function needs.
 *
 * @par Commands and time-outs
 * Every command is one 65-byte request report (a report-ID byte 0 and 64 payload bytes) answered
 * by one reply report. Identity, unlock, close, memory, LED and diffuser commands wait 1000 ms for
 * their reply; analog sensor commands wait the block's `commandTimeoutMs` (20000 ms after an
 * open); sensor acquisition and backlight sampling wait as long as the instrument measures for
 * the request (its integration, target or capture time) plus 2 s, and never less than
 * `commandTimeoutMs`; OrviFuncDoCommand() waits 20000 ms. A reply that does not come in time gives
 * #OrviErrCommandTimeout, and a time-out or a failed write closes that instrument's HID link:
 * every later command to it fails with #OrviErrCommandFailed until OrviDestroy() and
 * OrviInitialize() build a new instrument object (see OrviInitialize()).
 *
 * @par Handles and pointers the library hands out
 * A handle is the address of an instrument object that OrviInitialize() created; it stays valid
 * until OrviDestroy(), which deletes every instrument object. The measurement state block and its
 * two matrices (OrviFuncGetCalDataBlock(), OrviFuncGetCurrentMatrix(),
 * OrviFuncGetAmbientMatrix()) belong to the instrument object, never move, and stay valid until
 * OrviDestroy(); their values change with every later call on that instrument. Catalogue entries
 * (OrviGetCalibrationList(), OrviGetCalibration()) stay valid only until the next catalogue
 * rebuild (a full open, OrviSetCalibrationFromFile(), OrviSetCalibrationFromBuffer(),
 * OrviSetSupportFilePath() on an open instrument, OrviLoadCMFDataFile(), or choosing the user
 * entry). The caller frees nothing the library hands out.
 *
 * @par Threads
 * Every function may be called from any thread at any time. The library starts no threads of its
 * own: every function runs on the caller's thread and blocks until its commands are answered or
 * time out.
 *  - Calls on one instrument take turns: each runs whole (all its exchanges, every value it reads
 *    or writes) before the next call on that instrument starts, in no promised order.
 *  - Calls on different instruments run at the same time: no lock that two instruments share is
 *    held while a call waits for its instrument.
 *  - OrviInitialize() and OrviDestroy() take turns with each other and go on beside the calls on
 *    instruments. Once OrviDestroy() has begun, a call on a handle it takes away returns
 *    #OrviErrInvalidDeviceHandle and never touches the instrument; a call already in progress on
 *    it finishes first, as OrviDestroy() waits for it before it closes that instrument.
 *  - The factory test functions take turns with each other, each one whole.
 *
 * What the library hands out by pointer it cannot guard: the measurement state block, its two
 * matrices and the catalogue entries are written (entries freed) by later calls on the same
 * instrument, so read them only while no other thread calls on that instrument. A handle kept
 * after OrviDestroy() is stale: calls on it return #OrviErrInvalidDeviceHandle, also after later
 * OrviInitialize() calls, as a handle names one instrument only (see OrviDestroy()). What a HID
 * backend's functions may call is said at #OrviHidBackend_t.
 *
 * @par Units
 * Sensor values R, G, B are pulse frequencies in Hz, dark-corrected. X, Y, Z come from them
 * through a 3 x 3 calibration matrix (row-major, X = M[0]·R + M[1]·G + M[2]·B) and carry its
 * units: with the generic colour-matching-function calibration, whose built-in table is the CIE
 * 1931 2° observer times 683.002, Y is a luminance in cd/m². Times are in seconds unless a name
 * ends in `Ms` (milliseconds) or `Ticks` (ticks of the instrument's 12 MHz clock). Multi-byte
 * values in instrument memories and reports are little-endian.
 */
#ifndef ORVI_H
#define ORVI_H

#include <stddef.h>
#include <stdint.h>

/**
 * @defgroup version Version
 * @brief The version of the interface this header declares, and of the library at run time.
 *
 * A function that came after 1.4.0 says since which version in its "Since" line. Compare
 * versions as numbers made by ORVI_MAKE_VERSION(), e.g.
 * `#if ORVI_VERSION >= ORVI_MAKE_VERSION(1, 5, 0)` at build time, or OrviGetVersion() at run time.
 * @{
 */
/** One number for a version: major, minor and patch in 8 bits each, major highest. */
#define ORVI_MAKE_VERSION(major, minor, patch) (((major) << 16) | ((minor) << 8) | (patch))
#define ORVI_VERSION_MAJOR 1 /**< Major version of this header: a change breaks callers. */
#define ORVI_VERSION_MINOR 5 /**< Minor version of this header: functions were added. */
#define ORVI_VERSION_PATCH 0 /**< Patch version of this header: only faults were mended. */
/** This header's version as one number. */
#define ORVI_VERSION ORVI_MAKE_VERSION(ORVI_VERSION_MAJOR, ORVI_VERSION_MINOR, ORVI_VERSION_PATCH)
/** @} */

/** @cond INTERNAL */
#if defined(_WIN32)
#  if defined(ORVI_BUILDING_LIBRARY)
#    define ORVI_API __declspec(dllexport)
#  elif defined(ORVI_STATIC)
#    define ORVI_API
#  else
#    define ORVI_API __declspec(dllimport)
#  endif
#else
#  define ORVI_API __attribute__((visibility("default")))
#endif
/** @endcond */

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------------
 * Status codes
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup status Status codes
 * @brief The result of every function: 0, a library code (negative) or an instrument status
 * byte (1 to 255).
 *
 * Positive values are the instrument's status byte, passed on unchanged, except where a
 * function translates one (0x01, 0x10, 0x80, 0x81 and 0xCD are translated by the functions whose
 * comments say so; 0x50 and 0x51 make external memory transfers try again, at most three
 * attempts 10 ms apart). No other negative value is returned by any function.
 *
 * A status code, once released, is never removed and its value never given to another meaning:
 * later versions only add codes, so a caller may keep comparing against the values it knows.
 * @{
 */

// clang-format off
/** Status of every function (signed, 32 bits). */
typedef enum OrviStatus {
    OrviSuccess = 0,                  /**< The call succeeded. */
    OrviErrFailure = -1,              /**< A raw exchange failed on the link (instrument not attached, a write or read failed), the instrument has no transport for its device path, or no memory was available for a working buffer. */
    OrviErrLinkTimeout = -3,          /**< No reply report arrived within the time-out of a raw exchange (OrviFuncSendGetData()). */
    OrviErrInvalidDeviceHandle = -101, /**< The handle is null or not a registered instrument. */
    OrviErrNoDeviceFound = -102,      /**< Enumeration found no instrument, or a registry index is out of range. */
    OrviErrFunctionNotSupported = -504, /**< The instrument does not offer the function: a capability bit is clear, a calibration status byte is not 255, the firmware is older than 538 or the hardware revision below 2 where the function needs them, the direct-connect flag is erased, or the instrument refused the hardware-information command (status byte 0x80). */
    OrviErrInstrumentLocked = -505,   /**< The instrument is still locked after the unlock handshake, or it refused the all-in-one acquisition as locked (status byte 0x10). */
    OrviErrDeviceAlreadyOpen = -508,  /**< A quick open was asked of an instrument that is not closed. */
    OrviErrDeviceNotOpen = -509,      /**< The instrument is not in the open state the function needs (fully opened, or for some functions any state but closed). */
    OrviErrUnexpectedReply = -510,    /**< The reply does not echo the command code (for internal memory commands also the address and length). */
    OrviErrAcquisitionRejected = -512, /**< The instrument rejected a sensor acquisition command (status byte 0x81). */
    OrviErrCalibrationChecksum = -513, /**< The checksum of the external calibration record does not match its contents (instruments of hardware revision 1). */
    OrviErrInvalidArgument = -517,    /**< An argument is null, zero or out of range. */
    OrviErrIncompatibleInstrument = -520, /**< The instrument's protocol level is below 5, so a full open is refused. */
    OrviErrCommandTimeout = -522,     /**< A command's reply, or the sending of the boot-loader command, timed out; the link is closed. */
    OrviErrCommandFailed = -523,      /**< A command failed on the link (or the link was closed before), a memory command was answered with status byte 0xCD, or a chunk of an external memory reset could not be written. */
    OrviErrFirstUseTimeRefused = -524, /**< The instrument refused to write the first-use time (status byte 0x10, hardware revision 2 or later). */
    OrviErrFirstUseTimeAlreadySet = -525, /**< The first-use time is already set. */
    OrviErrMemoryResetVerify = -526,  /**< The read-back after a memory reset differs from what was written. */
    OrviErrDisplayDataUnreadable = -600, /**< A display-data file or buffer cannot be opened or read, holds no usable spectra (too short, not finite), or its spectra give no finite matrix. */
    OrviErrTooFewDisplays = -601,     /**< The display data hold fewer than 3 display records. */
    OrviErrWavelengthIncrement = -602, /**< The display data's wavelength increment is not exactly 1.0 nm. */
    OrviErrWavelengthRange = -603,    /**< The display data end below 730 nm (or their end wavelength is not a number). */
    OrviErrCMFFileOpen = -605,        /**< A colour-matching-function file cannot be opened. */
    OrviErrCMFFileFormat = -606       /**< A colour-matching-function file is malformed (a marker or one of the 1053 numbers is missing or wrong), or its values are not finite or give no finite matrix. */
} OrviStatus_t;
// clang-format on

/**
 * @brief The name of a status as it is spelled in this header, e.g. "OrviErrInstrumentLocked".
 *
 * In the style of libusb_error_name: for messages and logs, never to be parsed.
 * @param status any status an export returned.
 * @returns a static NUL-terminated text, never null: the status's enumerator name;
 *          "OrviInstrumentStatus" for a positive status byte (1 to 255) that the instrument
 *          reported; "OrviUnknownStatus" for any other value. The function cannot fail.
 * @since 1.5.0
 */
ORVI_API const char *OrviGetStatusName(OrviStatus_t status);

/**
 * @brief What a status means, as one English sentence for a person to read.
 *
 * The sentence starts in lower case and has no full stop, so that it reads inside a longer
 * message, e.g. "the instrument is locked: the unlock key was refused".
 * @param status any status an export returned.
 * @returns a static NUL-terminated text, never null; a positive status byte of the instrument
 *          and an unknown value each have one fixed sentence of their own. The function cannot
 *          fail.
 * @since 1.5.0
 */
ORVI_API const char *OrviGetStatusText(OrviStatus_t status);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Reading verdicts: whether the last reading is a reading, and how far it can be trusted
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup verdicts Reading verdicts
 * @brief Whether the last emissive or ambient reading of an instrument is a reading, each
 * channel's state, and the reading's estimated uncertainty of Y and of x, y.
 *
 * Each channel's uncertainty is a bound, in Hz, of three shares added together:
 *  - the quantisation of its measurement: ±1 edge over the integration time T (1 / (2 T)) for
 *    edges counted by the frequency command, ±1 tick of the 12 MHz clock for edges or cycles
 *    timed by the period or all-in-one command (f / ticks), and for a channel that gave no edge
 *    or cycle at all, the most light that gives none (1 / (2 T) or 1 / T);
 *  - the dark signal: #ORVI_DARK_SIGNAL_SHARE of the dark frequency, which is measured once in
 *    the factory and drifts with temperature (emissive readings take it off, ambient readings
 *    keep it in their values).
 * The three bounds are carried through the matrix that made the reading's X, Y, Z (the current
 * matrix at the time of an emissive reading, the ambient matrix for an ambient one) to first
 * order, each channel's share counted with its sign taken away, so they add up to a bound of
 * Y, x and y.
 *
 * The reading is judged by what its channels do to Y and x, y, not by each channel alone: a
 * narrow primary that leaves one channel without light is a good reading when that channel's
 * uncertainty moves Y and x, y less than the limits below.
 *  - #OrviRangeOver when any channel is at or above #ORVI_OVER_RANGE_HZ, 95 % of the sensors'
 *    1 MHz full scale: the sensor no longer follows the light and no bound holds.
 *  - Otherwise #OrviRangeUnder when Y is not above 0, x, y are not defined (X + Y + Z = 0), the
 *    uncertainty of Y is more than #ORVI_LUMINANCE_UNCERTAINTY_LIMIT of Y, or that of x or of y
 *    is more than #ORVI_CHROMATICITY_UNCERTAINTY_LIMIT.
 *  - Otherwise #OrviRangeOk.
 * A channel on its own is over at the same ceiling, and under when it has no light after the
 * dark correction, less light than its dark signal, or a quantisation of more than
 * #ORVI_CHANNEL_QUANTISATION_LIMIT of its value (fewer than 20 counted edges).
 * @{
 */

/** A sensor frequency at or above this (Hz, 95 % of the 1 MHz full scale) is over range. */
#define ORVI_OVER_RANGE_HZ 950000.0
/** The largest uncertainty of Y of a reading in range, as a fraction of Y (5 %). */
#define ORVI_LUMINANCE_UNCERTAINTY_LIMIT 0.05
/** The largest uncertainty of x and of y of a reading in range (each, absolute). */
#define ORVI_CHROMATICITY_UNCERTAINTY_LIMIT 0.01
/** The share of a channel's dark frequency counted in its uncertainty (10 %). */
#define ORVI_DARK_SIGNAL_SHARE 0.1
/** The largest quantisation of a channel in range, as a fraction of its value (5 %). */
#define ORVI_CHANNEL_QUANTISATION_LIMIT 0.05

/** What an #OrviReadingVerdict_t judges. */
typedef uint32_t OrviReadingKind_t;
/** Values of #OrviReadingKind_t. */
enum {
    OrviReadingNone = 0,     /**< No reading: none yet, or the last measurement failed. */
    OrviReadingEmissive = 1, /**< The last emissive reading (the results of the block). */
    OrviReadingAmbient = 2   /**< The last ambient reading. */
};

/** The range of a reading or of one of its channels. */
typedef uint32_t OrviReadingRange_t;
/** Values of #OrviReadingRange_t. */
enum {
    OrviRangeOk = 0,    /**< A reading: within the limits of the group's page. */
    OrviRangeUnder = 1, /**< Too little light for a value within the limits. */
    OrviRangeOver = 2   /**< A sensor at its ceiling: the value no longer follows the light. */
};

/** The verdict on the last reading of an instrument, filled by OrviGetReadingVerdict(). */
typedef struct OrviReadingVerdict_t {
    OrviReadingKind_t kind;   /**< The reading judged; #OrviReadingNone: nothing else is set. */
    OrviReadingRange_t range; /**< The reading as a whole; #OrviRangeUnder for no reading. */
    OrviReadingRange_t channelRange[3]; /**< R, G, B each on its own. */
    double channelValue[3];       /**< R, G, B light after the dark signal, Hz (never negative). */
    double channelUncertainty[3]; /**< R, G, B bound, Hz; infinite where a channel gave none. */
    double Y;                     /**< Y of the reading, in its matrix's units. */
    double x;                     /**< x of the reading; 0 when not defined. */
    double y;                     /**< y of the reading; 0 when not defined. */
    double uncertaintyOfY;        /**< Bound of Y, in Y's units. */
    double uncertaintyOfx;        /**< Bound of x; 0 when x, y are not defined. */
    double uncertaintyOfy;        /**< Bound of y; 0 when x, y are not defined. */
    uint32_t chromaticityDefined; /**< 1 when X + Y + Z is not 0, so x, y are defined; else 0. */
} OrviReadingVerdict_t;

/**
 * @brief Judge the last emissive or ambient reading of an instrument.
 *
 * The reading is the last OrviMeasure(), OrviMeasureRGB(), OrviMeasureXYZ(), OrviMeasureYxy() or
 * OrviMeasureAmbient() that ran its measurement; one that failed leaves no reading
 * (#OrviReadingNone). The verdict is worked out from what that measurement saw, so later
 * changes of the settings, the matrices or the state block do not change it. Sends no command
 * and does not look at the open state.
 * @param handle The instrument.
 * @param[out] verdict The verdict; for #OrviReadingNone every field but kind and range is 0.
 * @returns #OrviSuccess; #OrviErrInvalidDeviceHandle; #OrviErrInvalidArgument when verdict is
 *          null.
 * @since 1.5.0
 */
ORVI_API OrviStatus_t OrviGetReadingVerdict(void *handle, OrviReadingVerdict_t *verdict);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Settings values (32-bit numbers on the interface; the named values are the meaningful ones)
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup values Settings values
 * @brief Measurement modes, luminance units, LED modes, result kinds and CMF targets (32-bit
 * numbers on the interface; the named values are the meaningful ones).
 * @{
 */

/** External measurement mode; any value not listed measures as #OrviMeasurementModeAutomatic. */
typedef uint32_t OrviMeasurementMode_t;
/** Values of #OrviMeasurementMode_t. OrviGetMeasurementMode() reports 0, 1, 7 or 8. */
enum {
    OrviMeasurementModeDefault =
        0, /**< Automatic: frequency, low-light channels again by period (read back as 0). */
    OrviMeasurementModeAdaptivePeriod =
        1, /**< All channels by period, edge counts adapted to the target LCD time. */
    OrviMeasurementModeAdaptivePeriodAlt = 2, /**< The same procedure as 1 (read back as 1). */
    OrviMeasurementModeNoProcedure =
        3, /**< Stored, but a measurement in it fails with #OrviErrInvalidArgument (read back as 0). */
    OrviMeasurementModeFrequency =
        4, /**< All channels by frequency over the integration time (read back as 0). */
    OrviMeasurementModeAutomatic = 5, /**< The same procedure as 0 (read back as 0). */
    OrviMeasurementModeFixedPeriod =
        6, /**< Period with the edge counts of the last measurement (read back as 0). */
    OrviMeasurementModeEstimatedPeriod =
        7, /**< Frequency, then period with edge counts estimated from it. */
    OrviMeasurementModeAIO =
        8 /**< One combined command, optionally synchronised to the backlight; firmware 538 or later. */
};

/** Luminance unit: a stored setting only; no value is ever scaled by it. */
typedef uint32_t OrviLuminanceUnits_t;
/** Values of #OrviLuminanceUnits_t; any value other than 0 is stored as 1. */
enum {
    OrviLuminanceUnitsFootLambert = 0, /**< Foot-lamberts (a label only). */
    OrviLuminanceUnitsCandelaPerSquareMetre =
        1 /**< Candela per square metre (a label only; the default). */
};

/** LED mode; any value not listed is sent as #OrviLEDModeSingle. */
typedef uint32_t OrviLEDMode_t;
/** Values of #OrviLEDMode_t. */
enum {
    OrviLEDModeSingle = 0,   /**< First time only (units of 0.043690667 s). */
    OrviLEDModeBlink = 1,    /**< Both times in units of 0.043690667 s. */
    OrviLEDModeSlowBlink = 3 /**< Second time in units of 0.699050667 s. */
};

/** Kinds of OrviGetLastMeasurement(). */
enum {
    OrviResultYxy = 0, /**< Y, x, y of the last emissive measurement. */
    OrviResultXYZ = 1, /**< X, Y, Z of the last emissive measurement. */
    OrviResultRGB =
        2 /**< Sensor values R, G, B (Hz, dark-corrected) of the last emissive measurement. */
};

/** Targets of OrviLoadCMFDataFile(). */
enum {
    OrviCMFTargetEmissive =
        1, /**< The colour-matching functions of emissive (display) measurement. */
    OrviCMFTargetAmbient = 2, /**< The colour-matching functions of ambient measurement. */
    OrviCMFTargetBoth = 3     /**< Both sets. */
};

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Records exchanged with callers
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup records Records
 * @brief Records exchanged with callers. Their sizes and offsets are fixed (checked at compile
 * time at the end of this header); texts are NUL-terminated within their fields unless a field
 * says otherwise, and multi-byte values are in the host's order (little-endian).
 * @{
 */

/** Identity of an instrument (99 bytes, byte-aligned), filled by OrviGetDeviceInfo(). */
typedef struct OrviDeviceInfo_t {
    char identityText10[32]; /**< Identity text of sub-code 0x10, cut to 31 characters. */
    uint8_t
        identityBytes11[2];  /**< The two bytes of identity sub-code 0x11 (reply bytes 3 and 4). */
    char identityText12[32]; /**< Identity text of sub-code 0x12, cut to 31 characters. */
    char identityText13[32]; /**< Identity text of sub-code 0x13, cut to 31 characters. */
    uint8_t lockFlag;        /**< 1 locked, 0 unlocked. */
} OrviDeviceInfo_t;

/** Sensor sensitivities as stored in the external calibration record. */
typedef struct SensitivityBlock {
    char sensitivityName
        [25]; /**< Name of the sensitivity data (unterminated when 25 characters long); not interpreted. */
    uint8_t
        emissiveCalStatus; /**< 255: emissive calibration valid; any other value refuses emissive measurement. */
    uint64_t sensitivityStamp; /**< Not interpreted. */
    float sensitivityCurves
        [3]
        [351]; /**< Rows R, G, B; element k at 380 + k nm. A NaN first element means the instrument holds no sensitivities. */
} SensitivityBlock;

/** A ready-made calibration matrix stored in the instrument (70 bytes in memory). */
typedef struct StoredMatrix {
    float matrix[3][3]; /**< Row-major, sensor values to X, Y, Z; first element NaN: empty slot. */
    char name[25];  /**< The name shown in the catalogue (unterminated when 25 characters long). */
    uint8_t status; /**< Not interpreted. */
    uint64_t creationTime; /**< Copied into the catalogue entry's creation time. */
} StoredMatrix;

/** The bits of ExternalEEStruct::capabilityFlags: what the instrument can measure.
    @since 1.5.0 (the bits are those of 1.4.0, which spelled them as numbers) */
typedef enum OrviCapability_t {
    OrviCapabilityEmissive = 1, /**< Bit 0: emissive (display) readings. */
    OrviCapabilityAmbient = 2,  /**< Bit 1: ambient-light readings. */
    OrviCapabilityAnalog = 4    /**< Bit 2: the analog sensor. */
} OrviCapability_t;

/** In-memory form of the external calibration record (external memory 0..6029). */
typedef struct ExternalEEStruct {
    uint16_t header; /**< Not interpreted; read and written unchanged (address 0). */
    uint16_t
        checksum; /**< Sum of bytes 4..6029 modulo 65536 (address 2); a write stores the computed sum, whatever this holds. */
    SensitivityBlock sensitivity; /**< Addresses 4..4249. */
    char ambientFactorName
        [25]; /**< Name of the ambient factor data (address 4250); not interpreted. */
    uint8_t ambientCalStatus;    /**< 255: ambient calibration valid (address 4275). */
    uint64_t ambientFactorStamp; /**< Not interpreted (address 4276). */
    float ambientFactor
        [351]; /**< Per-wavelength factor turning the sensitivities into ambient sensitivities; element k at 380 + k nm (address 4284). */
    uint8_t reserved5688[40]; /**< Not interpreted (address 5688). */
    uint8_t reserved5728[20]; /**< Not interpreted (address 5728). */
    uint8_t reserved5748;     /**< Not interpreted (address 5748). */
    uint8_t
        capabilityFlags; /**< #OrviCapability_t bits: emissive, ambient, analog sensor (address 5749). */
    StoredMatrix storedMatrices[4]; /**< Addresses 5750, 5820, 5890 and 5960. */
} ExternalEEStruct;

/** In-memory form of the internal calibration record (internal memory 0..72). */
typedef struct InternalEEStruct {
    uint32_t deviceNumber; /**< The device number (address 0); kept by an internal memory reset. */
    uint32_t darkPeriodCounts
        [3]; /**< Dark-signal ticks per edge of R, G, B (address 4); 0 or 0xFFFFFFFF: no dark correction. */
    uint8_t
        serialNumber[20];   /**< Serial number (address 16), unterminated; first byte 0xFF: none. */
    uint64_t reserved36;    /**< Not interpreted (address 36). */
    uint8_t reserved44[10]; /**< Not interpreted (address 44). */
    uint8_t reserved54;     /**< Not interpreted (address 54). */
    uint64_t
        firstUseTime; /**< First-use time (address 55) on instruments that keep it here; all bits set: not set. */
    uint8_t reserved63; /**< Not interpreted (address 63). */
    uint8_t
        directConnectFlag; /**< Direct-connect support (address 64): 0 no, 1..254 yes, 255 erased. */
    uint8_t reserved65[8]; /**< Not interpreted (address 65). */
} InternalEEStruct;

/** Kinds of calibration in the catalogue (CalibrationEntry::type). */
enum {
    CalMatrix = 0,        /**< Identity (index -1) or stored matrix slot 0..3. */
    CalGenericCMF = 1,    /**< Fitted from the colour-matching functions and the sensitivities. */
    CalMappedDisplay = 3, /**< Display-data file named in the mapping file. */
    CalUserDisplay = 4    /**< The display data supplied last by the caller. */
};

/** One calibration of the catalogue (760 bytes), owned by the library; see OrviGetCalibrationList(). */
typedef struct CalibrationEntry {
    uint32_t type; /**< CalMatrix, CalGenericCMF, CalMappedDisplay or CalUserDisplay. */
    uint64_t
        creationTime; /**< Creation time of the display data or of the stored matrix; 0 otherwise. */
    char path
        [512]; /**< Display-data file of the entry ("<From Buffer>" for a buffer); empty for the other kinds. */
    char name
        [64]; /**< "__IDENTITY__", the stored matrix's name, "__Generic CMF__", "Generic Type N" or the display name of the caller's data. */
    char labelPrefix
        [64]; /**< Label prefix of the caller's display data; empty for the other kinds. */
    char labelSuffix
        [64];       /**< Label suffix of the caller's display data; empty for the other kinds. */
    char label[32]; /**< Short label: the name, or prefix and suffix, cut to 31 characters. */
    int16_t
        index; /**< Stored-matrix slot, -1 for the identity, 0 for the generic entry, or the display type. */
} CalibrationEntry;

/** Measurement state block of an instrument (1560 bytes), readable through
    OrviFuncGetCalDataBlock(). Fields are undefined until the first open; every open from the
    closed state loads the defaults named here. */
typedef struct OrviMeasurementStateBlock_t {
    uint32_t quickOpenMarker; /**< 2 after every quick open; read by nothing. */
    uint32_t openState;       /**< 0 closed, 1 open, 2 identified but not unlocked. */
    uint32_t
        commandTimeoutMs; /**< Time-out of analog commands, and the shortest wait of acquisition and sampling commands (20000 after an open). */
    uint32_t deviceNumber;      /**< The device number read at the last full open. */
    uint16_t protocolLevel;     /**< Identity sub-code 0x01; 5 or more for a full open. */
    char identityText10[32];    /**< As OrviDeviceInfo_t::identityText10, read by the quick open. */
    uint8_t identityBytes11[2]; /**< As OrviDeviceInfo_t::identityBytes11. */
    char identityText12[32];    /**< As OrviDeviceInfo_t::identityText12. */
    char identityText13[32];    /**< As OrviDeviceInfo_t::identityText13. */
    uint8_t lockFlag;           /**< 1 locked, 0 unlocked. */
    uint8_t reserved117[1027];  /**< Not used. */
    uint8_t
        measurementMode; /**< Internal mode code (5 after an open); OrviGetMeasurementMode() maps it back. */
    uint32_t luminanceUnit;  /**< 0 or 1 (1 after an open). */
    uint16_t settingsMarker; /**< 3 after every quick open; read by nothing. */
    double darkFrequency
        [3]; /**< Dark frequency of R, G, B in Hz, subtracted from every emissive reading. */
    double integrationTime;      /**< Seconds (0.2 after an open). */
    uint32_t integrationTicks;   /**< The integration time in 12 MHz ticks, rounded. */
    uint32_t frequencyCounts[3]; /**< Counts of the last frequency or all-in-one acquisition. */
    double frequencyValues[3];   /**< Frequencies from those counts, Hz. */
    uint16_t edgeCounts[3];   /**< Edge counts of the last period acquisition (0 after an open). */
    uint32_t periodTicks[3];  /**< Ticks of the last period or all-in-one acquisition. */
    double periodValues[3];   /**< Frequencies from those ticks, Hz. */
    double targetLCDTime;     /**< Seconds a period measurement aims at (0.2 after an open). */
    double targetLCDTicks;    /**< The target LCD time in 12 MHz ticks. */
    double lowLightCycles;    /**< Low-light threshold in sensor cycles (50.0). */
    double lowLightFrequency; /**< Low-light threshold in Hz of the last automatic measurement. */
    double lastYxyz[4];       /**< Y, x, y, z of the last emissive measurement. */
    double lastXYZ[3];        /**< X, Y, Z of the last emissive measurement. */
    double lastRGB[3];        /**< Sensor values R, G, B (Hz) of the last emissive measurement. */
    double currentMatrix[9];  /**< Row-major; X, Y, Z = matrix × (R, G, B) for emissive results. */
    double ambientMatrix[9];  /**< Row-major; the same for ambient results. */
    uint8_t ledMode;          /**< Last LED mode code sent by OrviSetLEDControl(). */
    uint8_t ledTime1;         /**< Last first LED time sent, in units. */
    uint8_t ledTime2;         /**< Last second LED time sent, in units. */
    uint8_t ledCount;         /**< Last LED count sent. */
    uint16_t computedChecksum; /**< Byte sum computed by the last external record read. */
    uint8_t reserved1542[18];  /**< Not used. */
} OrviMeasurementStateBlock_t;

/** @} */

/* ---------------------------------------------------------------------------------------------
 * HID backend hook: route the SDK's reports through the application's own functions
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup backend HID backend hook
 * @brief Route the SDK's reports through the application's own functions (the virtual
 * instrument, a recorded session, an instrument behind a network link).
 *
 * The library, not the backend, closes the link after a read time-out or a failed write. Report
 * lengths come from open and include the report-ID byte.
 * @{
 */

/** What the functions of an #OrviHidBackend_t return.
    @since 1.5.0 (the values are those of 1.4.0, which spelled them as numbers) */
typedef enum OrviHidBackendResult_t {
    OrviHidBackendOk = 0,           /**< The call succeeded. */
    OrviHidBackendFailure = -1,     /**< Any failure not named below. */
    OrviHidBackendTimeout = -2,     /**< read: nothing arrived in time. */
    OrviHidBackendNoInterface = -3  /**< open: no such interface. */
} OrviHidBackendResult_t;

/**
 * @brief The functions of an application's HID backend; see OrviSetHidBackend().
 *
 * @par Threads
 * The SDK calls a backend on the threads of its own callers.
 *  - Calls for one device never overlap: write, read, sleep and close for a device come from the
 *    calls on its instrument, which take turns.
 *  - Calls for different devices may run at the same time on different threads, and beside an
 *    open: a backend that serves several devices must allow that. open is called by
 *    OrviInitialize() only, one call at a time. close may come from any thread: from a call whose
 *    link closes, or, after OrviDestroy(), from whichever call on the instrument ends last.
 *  - The backend's functions may call OrviGetNumberOfDevices(), OrviGetDeviceHandle(),
 *    OrviGetToolkitVersion(), OrviGetStatusName() and OrviGetStatusText(): these never wait for
 *    a call in progress. They must not call any other function of the library: a call on an
 *    instrument waits for (or breaks into) the calls in progress on it, the callback's own among
 *    them, and OrviInitialize(), OrviDestroy() and the factory test functions wait for one
 *    another.
 */
typedef struct OrviHidBackend_t {
    void *context; /**< Handed back to every call. */
    /** Open the index-th (from 0) present interface whose vendor and product id match, counting
        only interfaces that can be opened. 0: `*device` set, path copied NUL-terminated (at most
        pathSize - 1 characters), both report lengths set (they include the report-ID byte).
        #OrviHidBackendNoInterface (-3): no such interface. #OrviHidBackendFailure (-1): any
        other failure. */
    int32_t (*open)(void *context, uint16_t vendorId, uint16_t productId, uint32_t index,
                    void **device, char *path, size_t pathSize, uint16_t *inputReportLength,
                    uint16_t *outputReportLength);
    /** Write one output report of exactly `length` bytes, report-ID byte first.
        #OrviHidBackendOk (0), or #OrviHidBackendFailure (-1). */
    int32_t (*write)(void *context, void *device, const uint8_t *report, size_t length);
    /** Read one input report of `length` bytes, report-ID byte first, waiting at most timeoutMs.
        #OrviHidBackendOk (0), #OrviHidBackendTimeout (-2) when nothing arrived in time, or
        #OrviHidBackendFailure (-1). */
    int32_t (*read)(void *context, void *device, uint8_t *report, size_t length,
                    uint32_t timeoutMs);
    /** Close a device that open returned; called once, when the link closes for any reason. */
    void (*close)(void *context, void *device);
    /** May be null. When set, every pause the SDK makes on instruments of this backend (the 10 ms
        pauses, the boot-loader waits) is handed here instead of sleeping, so a backend keeps its
        own time; the wait for pending device installations is then skipped. */
    void (*sleep)(void *context, uint32_t milliseconds);
} OrviHidBackend_t;

/**
 * @brief Use this backend for every instrument object created afterwards (by later
 * OrviInitialize() calls); null returns to the system's HID.
 * @param backend The functions to use, copied (the structure need not outlive the call; its
 *        context and functions must stay usable while instruments created on it exist), or null.
 * @returns #OrviSuccess, or #OrviErrInvalidArgument when open, write, read or close is null (the
 *          backend in use stays as it was). Instruments already registered keep their link, also
 *          when this is called while they are in use.
 */
ORVI_API OrviStatus_t OrviSetHidBackend(const OrviHidBackend_t *backend);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Library lifecycle and device registry
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup lifecycle Library lifecycle and device registry
 * @brief Finding the instruments, handing out handles, the enumeration ids and unlock key.
 * @{
 */

/**
 * @brief Register every attached instrument not registered yet, in the order the system lists
 * them.
 *
 * A second call without OrviDestroy() appends only instruments found at indices beyond those
 * already registered; registered instruments keep their handles. The instruments stay closed.
 * Because the index counts every matching attached instrument, an instrument plugged in after
 * another was unplugged may sit at an index already covered and is then not found. An interface
 * whose device path is registered already (an instrument that became openable during the
 * enumeration shifts the later indices onto ones found before) is passed over, and the enumeration
 * goes on: one instrument never has two handles.
 *
 * After an unplug, a time-out (#OrviErrCommandTimeout) or a failed write, the instrument's link
 * stays closed: every later call on its handle gives #OrviErrCommandFailed, OrviDeviceClose() and
 * OrviDeviceOpen() included, and plugging it in again does not revive the handle. The way back:
 * OrviDestroy(), OrviInitialize(), new handles from OrviGetDeviceHandle(), OrviDeviceOpen(). A
 * reply that comes after its read failed is waited for and thrown away before the next request,
 * and on the system's HID so is any report already waiting, so a late reply is never taken for
 * the reply to another command.
 * @returns #OrviSuccess when at least one instrument is registered, or #OrviErrNoDeviceFound when
 *          none is (an earlier registry is kept).
 */
ORVI_API OrviStatus_t OrviInitialize(void);
/**
 * @brief Close (sending the close command to each open instrument) and delete every registered
 * instrument. Every handle and every pointer the library handed out becomes invalid.
 *
 * Calls in progress on an instrument end before it is closed; calls on its handle that start
 * later return #OrviErrInvalidDeviceHandle. An instrument object goes with the last call on it.
 *
 * A handle never names another instrument: instrument objects take their addresses in turn from
 * 16384 places, passing over places still in use, and the place of a deleted object (its memory
 * given back to the system) is used again only when the turn comes round to it. So a handle comes
 * back only after at least 16384 - n later registrations, n being the most instruments alive at
 * once meanwhile; until then a kept handle gives #OrviErrInvalidDeviceHandle.
 * @returns #OrviSuccess; never fails, also on an empty registry.
 */
ORVI_API OrviStatus_t OrviDestroy(void);
/**
 * @brief Number of registered instruments.
 * @returns A count, not a status: 0 before OrviInitialize() and after OrviDestroy().
 */
ORVI_API uint32_t OrviGetNumberOfDevices(void);
/**
 * @brief Handle of the index-th registered instrument.
 * @param index From 0, below OrviGetNumberOfDevices().
 * @param[out] handle Receives the handle, or null when the index is out of range (not tested).
 * @returns #OrviSuccess, or #OrviErrNoDeviceFound when the index is out of range.
 */
ORVI_API OrviStatus_t OrviGetDeviceHandle(uint32_t index, void **handle);
/**
 * @brief Set the USB ids that later OrviInitialize() calls look for and the key that later full
 * opens unlock with. Needs no initialisation; instruments already registered keep their link.
 * @param vendorId USB vendor id; only the low 16 bits count, and 0 keeps the current one
 *        (default 0x1209).
 * @param productId USB product id; the same rules (default 0x0001).
 * @param key 8 bytes, copied; null restores the built-in key.
 * @returns #OrviSuccess; never fails.
 */
ORVI_API OrviStatus_t OrviOverrideDeviceDefaults(uint32_t vendorId, uint32_t productId,
                                                 const uint8_t *key);
/**
 * @brief The version text of the interface, "Orvi SDK 1.4.0.9515".
 * @param[out] buffer Receives the text and its NUL (20 bytes) when not null.
 * @returns The library's own static text (not a status), valid while the library is loaded.
 */
ORVI_API const char *OrviGetToolkitVersion(char *buffer);
/**
 * @brief The library's version as ORVI_MAKE_VERSION() makes it, e.g. 0x010500 for 1.5.0; compare
 * it with #ORVI_VERSION to find a library older than the header an application was built with.
 * @returns The version number (not a status); the call cannot fail.
 * @since 1.5.0
 */
ORVI_API uint32_t OrviGetVersion(void);
/**
 * @brief Why the last OrviInitialize() passed over interfaces it found, in the manner of hidapi's
 * hid_error(): each interface with the enumeration's USB ids that the system listed but would not
 * open, with the system's reason.
 *
 * For example "1 Orvi device at /dev/hidraw3 cannot be opened: Permission denied", or for several
 * "2 Orvi devices cannot be opened: /dev/hidraw3: Permission denied; /dev/hidraw4: ...". The text
 * is empty when every such interface opened (or none was listed), and before the first
 * OrviInitialize(). On Linux the usual cause is a missing udev rule (docs/platforms.md). Interfaces
 * reached through OrviSetHidBackend() are the backend's to explain and are never listed.
 * @param[out] buffer Receives the text and its NUL, cut to fit.
 * @param size The buffer's size in bytes.
 * @returns #OrviSuccess, or #OrviErrInvalidArgument when buffer is null or size is 0.
 * @since 1.5.0
 */
ORVI_API OrviStatus_t OrviGetInitializeError(char *buffer, uint64_t size);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Measurement state block pointers
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup block Measurement state block pointers
 * @brief Direct read access to an instrument's settings and last results. The addresses stay
 * valid until OrviDestroy(); the values change with every later call on the instrument, and are
 * undefined before its first open.
 * @{
 */

/**
 * @brief Address of the instrument's measurement state block. Needs no open state.
 * @param handle Instrument handle.
 * @param[out] block Receives the address (not tested).
 * @returns #OrviSuccess, or #OrviErrInvalidDeviceHandle (block unchanged).
 */
ORVI_API OrviStatus_t OrviFuncGetCalDataBlock(void *handle, OrviMeasurementStateBlock_t **block);
/**
 * @brief Address of the current matrix: 9 doubles, row-major, sensor values to X, Y, Z; the
 * identity after a quick open. Needs no open state.
 * @param handle Instrument handle.
 * @param[out] matrix Receives the address (not tested).
 * @returns #OrviSuccess, or #OrviErrInvalidDeviceHandle (matrix unchanged).
 */
ORVI_API OrviStatus_t OrviFuncGetCurrentMatrix(void *handle, double **matrix);
/**
 * @brief Address of the ambient matrix: 9 doubles, row-major, used by OrviMeasureAmbient().
 * Needs no open state.
 * @param handle Instrument handle.
 * @param[out] matrix Receives the address (not tested).
 * @returns #OrviSuccess, or #OrviErrInvalidDeviceHandle (matrix unchanged).
 */
ORVI_API OrviStatus_t OrviFuncGetAmbientMatrix(void *handle, double **matrix);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Factory test functions (result numbers, not statuses, except OrviFCTTestLEDs)
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup factory Factory test functions
 * @brief A production station's checks of one freshly built instrument, on one library-wide
 * handle. They return result numbers, not statuses, except OrviFCTTestLEDs().
 *
 * Use: OrviFCTInitialize(), any of the tests, OrviFCTClose(). Called without a successful
 * OrviFCTInitialize() (or after OrviFCTClose()), the tests act on no instrument and their calls
 * fail with #OrviErrInvalidDeviceHandle: OrviFCTTestEEPROM() gives 1, OrviFCTTestRGBSensors() 8,
 * OrviFCTTestAnalogSensor() 1, OrviFCTReadDiffuserPosition() 0, OrviFCTTestLEDs()
 * #OrviErrInvalidDeviceHandle and OrviFCTClose() 1.
 * @{
 */

/**
 * @brief Throw away the registry, register the instruments again and fully open the one
 * instrument attached, with the built-in unlock key.
 * @returns 0 exactly one instrument found and fully opened; 1 none found; 2 more than one found
 *          (both stay registered and closed); 3 its handle could not be taken; 4 the full open
 *          failed, and the registry has been destroyed.
 */
ORVI_API int32_t OrviFCTInitialize(void);
/**
 * @brief Write the complement of the byte at external address 0x1DFF, read it back, check that
 * 0x1CFF did not change with it, and write the byte back.
 * @returns 0 passed; 1 the complement did not read back (the byte is not written back); 2 the
 *          write also changed 0x1CFF.
 */
ORVI_API int32_t OrviFCTTestEEPROM(void);
/**
 * @brief One frequency measurement; a channel is dark when it counted no edge.
 * @returns 0..7: bit 0, 1, 2 set for each dark channel R, G, B; 8 the measurement failed.
 */
ORVI_API int32_t OrviFCTTestRGBSensors(void);
/**
 * @brief One analog sensor reading.
 * @returns 0 the reading is not zero; 1 it is zero (or could not be read).
 */
ORVI_API int32_t OrviFCTTestAnalogSensor(void);
/**
 * @brief The diffuser position byte.
 * @returns 0..255 as the instrument reports it; 0 when it could not be read.
 */
ORVI_API int32_t OrviFCTReadDiffuserPosition(void);
/**
 * @brief Blink the LED: OrviSetLEDControl() with #OrviLEDModeBlink, both times 0.5 s, count 128.
 * @returns The status of OrviSetLEDControl().
 */
ORVI_API OrviStatus_t OrviFCTTestLEDs(void);
/**
 * @brief Close the tested instrument and destroy the registry.
 * @returns 0 closed and destroyed; 1 the close failed; 2 the destroy failed.
 */
ORVI_API int32_t OrviFCTClose(void);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Raw command channel
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup channel Raw command channel
 * @brief One request report and one reply report, as the library's own commands use them. None
 * needs an open state.
 *
 * Request byte 0 is the command code, bytes 1..63 its arguments (zero where unused); reply byte 0
 * is the instrument's status (0 success), byte 1 echoes the command code for most commands.
 * @{
 */

/**
 * @brief Send one request and wait 20000 ms for its reply.
 * @param handle Instrument handle.
 * @param request 65-byte buffer; its first 64 bytes are sent.
 * @param requestLength Not used (one report is always sent).
 * @param[out] reply 65 bytes: the 64 reply bytes followed by a zero.
 * @param replyLength Not used.
 * @returns #OrviSuccess; the reply's non-zero status byte (positive; the reply bytes are still
 *          in reply); #OrviErrCommandTimeout (the link is then closed); #OrviErrCommandFailed
 *          (link closed or write failed).
 */
ORVI_API OrviStatus_t OrviFuncDoCommand(void *handle, const uint8_t *request,
                                        uint32_t requestLength, uint8_t *reply,
                                        uint32_t replyLength);
/**
 * @brief The same exchange with the caller's time-out, untranslated; the reply's status byte is
 * not examined.
 * @param handle Instrument handle.
 * @param request 65-byte buffer; its first 64 bytes are sent.
 * @param requestLength Not used.
 * @param[out] reply 65 bytes: the 64 reply bytes followed by a zero.
 * @param replyLength Not used.
 * @param timeoutMs How long to wait for the reply, in milliseconds.
 * @returns #OrviSuccess; #OrviErrLinkTimeout when no reply came in time (the link is then
 *          closed); #OrviErrFailure when the link is closed or a write or read failed.
 */
ORVI_API OrviStatus_t OrviFuncSendGetData(void *handle, const uint8_t *request,
                                          uint32_t requestLength, uint8_t *reply,
                                          uint32_t replyLength, uint32_t timeoutMs);
/**
 * @brief Send one request and read no reply.
 * @param handle Instrument handle.
 * @param request 65-byte buffer; its first 64 bytes are sent.
 * @param requestLength Not used.
 * @returns #OrviSuccess, or #OrviErrFailure when the link is closed or the write failed (the
 *          link is then closed).
 */
ORVI_API OrviStatus_t OrviFuncSendData(void *handle, const uint8_t *request,
                                       uint32_t requestLength);
/**
 * @brief The system path of the instrument's HID interface.
 * @param handle Instrument handle.
 * @param[out] buffer Receives the path, NUL-terminated, cut to size - 1 characters.
 * @param size Capacity of buffer in bytes.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for a null buffer or a size of 0; #OrviErrFailure
 *          when the instrument has no transport. The buffer is unchanged on failure.
 */
ORVI_API OrviStatus_t OrviFuncGetDevicePath(void *handle, char *buffer, uint64_t size);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Open, close and identity
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup open Open, close and identity
 * @brief The quick open (identify, load default settings), the full open (unlock, load the
 * calibration records, build the matrices and the catalogue), close, and the identity queries.
 *
 * Command failures in these functions give #OrviErrCommandTimeout, #OrviErrCommandFailed or the
 * instrument's status byte (positive).
 * @{
 */

/**
 * @brief Identify a closed instrument and load the default settings, without unlocking it.
 *
 * Sets the open state to 2, loads the defaults (integration and target LCD time 0.2 s,
 * measurement mode #OrviMeasurementModeAutomatic, luminance unit 1, command time-out 20000 ms,
 * identity current matrix), counts every capability and calibration as offered until a full open
 * reads them, and reads the protocol level and the identity fields into the block. Settings,
 * identity and internal memory work afterwards; measurement needs OrviDeviceOpen().
 * @param handle Instrument handle; the instrument must be closed.
 * @returns #OrviSuccess; #OrviErrDeviceAlreadyOpen when it is not closed (nothing sent); a
 *          command failure of an identity query, after which the state stays 2 and the defaults
 *          stay loaded.
 */
ORVI_API OrviStatus_t OrviDeviceQuickOpen(void *handle);
/**
 * @brief The quick open of OrviDeviceQuickOpen(), its status not passed through the translation
 * step (which changes nothing in this version).
 * @param handle Instrument handle; the instrument must be closed.
 * @param unused1 Not used.
 * @param unused2 Not used.
 * @returns As OrviDeviceQuickOpen().
 */
ORVI_API OrviStatus_t OrviFuncOpenCalibratorRaw(void *handle, void *unused1, void *unused2);
/**
 * @brief Fully open the instrument: identify it (running the quick open first when it is
 * closed), unlock it with the current unlock key, load its calibration records, and build the
 * current matrix (the generic colour-matching-function calibration), the ambient matrix and the
 * catalogue.
 *
 * On an instrument that is already open or quick-opened the quick open is skipped, so settings
 * changed since are kept. The emissive colour-matching functions return to the built-in table.
 * @param handle Instrument handle; any state.
 * @returns #OrviSuccess (state 1);
 *          #OrviErrIncompatibleInstrument when the protocol level is below 5;
 *          #OrviErrUnexpectedReply when the unlock challenge is not echoed;
 *          #OrviErrInstrumentLocked when the instrument stays locked (state 2: settings and
 *          identity work, measurement gives #OrviErrDeviceNotOpen);
 *          #OrviErrCalibrationChecksum when the external record's checksum does not match on
 *          hardware revision 1;
 *          a command failure, including a failed hardware-information query (an instrument
 *          that refuses it with status byte 0x80 keeps the revision known so far) and a failed
 *          read of either calibration record: the open never goes on with a device number, dark
 *          frequencies or revision that were not read.
 *          After every failure but the locked one the state is 1, but the matrices and the
 *          catalogue are not rebuilt.
 */
ORVI_API OrviStatus_t OrviDeviceOpen(void *handle);
/**
 * @brief Close the instrument: send the close command (its result ignored) and set the state to
 * closed. The HID link stays attached, so the instrument can be opened again; settings in the
 * block are reloaded by the next open, the backlight settings, the user calibration and the
 * ambient colour-matching functions are kept.
 * @param handle Instrument handle; on a closed instrument nothing is sent.
 * @returns #OrviSuccess; never fails for a registered instrument.
 */
ORVI_API OrviStatus_t OrviDeviceClose(void *handle);
/**
 * @brief Query identity sub-codes 0x10, 0x11, 0x12, 0x13 and the lock status, in that order.
 * Needs no open state.
 * @param handle Instrument handle.
 * @param[out] info Filled field by field; the first failure leaves the fields after it unchanged.
 * @returns #OrviSuccess or a command failure.
 */
ORVI_API OrviStatus_t OrviGetDeviceInfo(void *handle, OrviDeviceInfo_t *info);
/**
 * @brief The instrument's version text (identity sub-code 0x00). Needs no open state.
 * @param handle Instrument handle.
 * @param[out] text At least 63 bytes: up to 62 characters and a NUL; unchanged on failure.
 * @returns #OrviSuccess or a command failure.
 */
ORVI_API OrviStatus_t OrviFuncGetVersionString(void *handle, char *text);
/**
 * @brief The hardware revision (command 0x10). Needs no open state.
 * @param handle Instrument handle.
 * @param[out] major Receives the major revision (high nibble of the reply).
 * @param[out] minor Receives the minor revision (low nibble).
 * @returns #OrviSuccess; #OrviErrFunctionNotSupported when the instrument refuses the command
 *          (status byte 0x80); a command failure. Both outputs are unchanged on failure.
 */
ORVI_API OrviStatus_t OrviFuncGetHardwareInformation(void *handle, uint8_t *major, uint8_t *minor);
/**
 * @brief The firmware version (identity sub-code 0x31), e.g. 540. Needs no open state.
 * @param handle Instrument handle.
 * @param[out] version Receives the version; unchanged on failure.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for a null version; a command failure.
 */
ORVI_API OrviStatus_t OrviFuncGetFWVersion(void *handle, uint16_t *version);
/**
 * @brief The serial number from the internal calibration record. Needs an open or quick-opened
 * instrument.
 * @param handle Instrument handle.
 * @param[out] text At least 21 bytes: the 20 stored characters and a NUL, or an empty text when
 *        the field is erased; unchanged on failure.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen when the instrument is closed; a memory failure
 *          (#OrviErrUnexpectedReply or a command failure).
 */
ORVI_API OrviStatus_t OrviGetSerialNumber(void *handle, char *text);
/**
 * @brief The device number at internal address 0. Needs a fully opened instrument.
 * @param handle Instrument handle.
 * @param[out] value Receives the number; unchanged on failure.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened; a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncGetDeviceNumber(void *handle, uint32_t *value);
/**
 * @brief Write the device number at internal address 0. The block's deviceNumber keeps the
 * value of the last full open. Needs a fully opened instrument.
 * @param handle Instrument handle.
 * @param value The new device number.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened (nothing written); a memory
 *          failure.
 */
ORVI_API OrviStatus_t OrviFuncSetDeviceNumber(void *handle, uint32_t value);
/**
 * @brief Whether #OrviMeasurementModeAIO can be used. Needs a fully opened instrument.
 * @param handle Instrument handle.
 * @returns #OrviSuccess when it can; #OrviErrDeviceNotOpen unless fully opened;
 *          #OrviErrFunctionNotSupported when the firmware is older than 538 (or was not read,
 *          on hardware revision 1).
 */
ORVI_API OrviStatus_t OrviSupportsAIOMode(void *handle);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Memory access (internal memory 256 bytes, external memory 8192 bytes)
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup memory Memory access
 * @brief Raw and typed access to the internal memory (256 bytes) and the external memory
 * (8192 bytes), the calibration records, whole images, the direct-connect store, resets and the
 * first-use time.
 *
 * A memory failure is one of: #OrviErrUnexpectedReply (a wrong echo; nothing copied),
 * #OrviErrCommandFailed (also for the instrument's status byte 0xCD), #OrviErrCommandTimeout,
 * or another status byte of the instrument (positive). Erased memory reads 0xFF; multi-byte
 * values are little-endian. The buffer functions and typed accessors need no open state. The
 * memory layout is described in docs/file-formats.md.
 * @{
 */

/**
 * @brief Read bytes of the internal memory in one command.
 * @param handle Instrument handle.
 * @param address Only the low 8 bits are sent.
 * @param length Only the low 8 bits count (300 reads 44 bytes); at most 60.
 * @param[out] buffer Receives the bytes; unchanged on failure.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for more than 60 bytes (nothing sent); a memory
 *          failure.
 */
ORVI_API OrviStatus_t OrviFuncReadInternalEEPROM_Buffer(void *handle, uint16_t address,
                                                        uint16_t length, uint8_t *buffer);
/**
 * @brief Write bytes of the internal memory in one command.
 * @param handle Instrument handle.
 * @param address Only the low 8 bits are sent.
 * @param length Only the low 8 bits count; at most 60.
 * @param buffer The bytes to write.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for more than 60 bytes (nothing sent); a memory
 *          failure.
 */
ORVI_API OrviStatus_t OrviFuncWriteInternalEEPROM_Buffer(void *handle, uint16_t address,
                                                         uint16_t length, const uint8_t *buffer);
/**
 * @brief Read bytes of the external memory in one command.
 * @param handle Instrument handle.
 * @param address 0..8191.
 * @param length Bytes asked for; a reply carries at most 59.
 * @param[out] buffer Receives count bytes; unchanged on failure.
 * @param[out] count Receives the number of bytes delivered (at most length and 59); unchanged on
 *        failure.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncReadExternalEEPROM_Buffer(void *handle, uint16_t address,
                                                        uint8_t length, uint8_t *buffer,
                                                        uint8_t *count);
/**
 * @brief Write bytes of the external memory in one command.
 * @param handle Instrument handle.
 * @param address 0..8191.
 * @param length At most 60.
 * @param buffer The bytes to write.
 * @param[out] count Receives the number of bytes the instrument reports written; unchanged on
 *        failure.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for more than 60 bytes (nothing sent); a memory
 *          failure.
 */
ORVI_API OrviStatus_t OrviFuncWriteExternalEEPROM_Buffer(void *handle, uint16_t address,
                                                         uint8_t length, const uint8_t *buffer,
                                                         uint8_t *count);
/**
 * @brief Read one byte of the internal memory.
 * @param handle Instrument handle.
 * @param address Internal address (low 8 bits).
 * @param[out] value Receives the byte; unchanged on failure.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncReadEEPROM_Byte(void *handle, uint16_t address, uint8_t *value);
/**
 * @brief Read a 16-bit little-endian value of the internal memory in one command.
 * @param handle Instrument handle.
 * @param address Internal address of its first byte (low 8 bits).
 * @param[out] value Receives the value; unchanged on failure.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncReadEEPROM_UShort(void *handle, uint16_t address, uint16_t *value);
/**
 * @brief Read a 32-bit little-endian value of the internal memory in one command.
 * @param handle Instrument handle.
 * @param address Internal address of its first byte (low 8 bits).
 * @param[out] value Receives the value; unchanged on failure.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncReadEEPROM_ULong(void *handle, uint16_t address, uint32_t *value);
/**
 * @brief Read a 32-bit float (little-endian IEEE 754) of the internal memory in one command.
 * @param handle Instrument handle.
 * @param address Internal address of its first byte (low 8 bits).
 * @param[out] value Receives the value (a NaN for erased bytes); unchanged on failure.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncReadEEPROM_Float(void *handle, uint16_t address, float *value);
/**
 * @brief Read a 64-bit float (little-endian IEEE 754) of the internal memory in one command.
 * @param handle Instrument handle.
 * @param address Internal address of its first byte (low 8 bits).
 * @param[out] value Receives the value (a NaN for erased bytes); unchanged on failure.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncReadEEPROM_Double(void *handle, uint16_t address, double *value);
/**
 * @brief Write one byte of the internal memory.
 * @param handle Instrument handle.
 * @param address Internal address (low 8 bits).
 * @param value The byte.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncWriteEEPROM_Byte(void *handle, uint16_t address, uint8_t value);
/**
 * @brief Write a 16-bit value, little-endian, to the internal memory in one command.
 * @param handle Instrument handle.
 * @param address Internal address of its first byte (low 8 bits).
 * @param value The value.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncWriteEEPROM_UShort(void *handle, uint16_t address, uint16_t value);
/**
 * @brief Write a 32-bit value, little-endian, to the internal memory in one command.
 * @param handle Instrument handle.
 * @param address Internal address of its first byte (low 8 bits).
 * @param value The value.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncWriteEEPROM_ULong(void *handle, uint16_t address, uint32_t value);
/**
 * @brief Write a 32-bit float, little-endian, to the internal memory in one command.
 * @param handle Instrument handle.
 * @param address Internal address of its first byte (low 8 bits).
 * @param value The value.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncWriteEEPROM_Float(void *handle, uint16_t address, float value);
/**
 * @brief Write a 64-bit float, little-endian, to the internal memory in one command.
 * @param handle Instrument handle.
 * @param address Internal address of its first byte (low 8 bits).
 * @param value The value.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncWriteEEPROM_Double(void *handle, uint16_t address, double value);

/* Calibration records and whole-memory images. */

/**
 * @brief Read the external calibration record (external addresses 0..6029) in chunks of 59
 * bytes; a chunk answered with status byte 0x50 or 0x51 is tried again (three attempts, 10 ms
 * apart). Also refreshes the sensitivities the library fits matrices with (the matrices
 * themselves are rebuilt only by the next open), and the block's computedChecksum. Needs a fully
 * opened instrument.
 * @param handle Instrument handle.
 * @param[out] record Receives the record; unchanged on failure.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened (nothing sent); a memory
 *          failure (0x50 or 0x51 after the third attempt).
 */
ORVI_API OrviStatus_t OrviFuncReadExternalEEStruct(void *handle, ExternalEEStruct *record);
/**
 * @brief Write the external calibration record in chunks of 32 bytes, with the computed checksum
 * in place of record's, pausing 10 ms after each chunk (0x50 and 0x51 retried as for the read).
 * The library's cached record (capabilities, calibration status bytes, stored matrices) takes
 * the new values at once, also when the write then fails. Needs a fully opened instrument.
 * @param handle Instrument handle.
 * @param record The record to write.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened (nothing written or cached);
 *          a memory failure (the chunks before it stay written).
 */
ORVI_API OrviStatus_t OrviFuncWriteExternalEEStruct(void *handle, const ExternalEEStruct *record);
/**
 * @brief Read the whole external memory. Needs a fully opened instrument. Each chunk moves the
 * read on by the count of bytes the instrument delivered, so a short reply is followed by a read
 * of the rest and success means every byte of the image was read.
 * @param handle Instrument handle.
 * @param[out] image 8192 bytes; on failure it holds the chunks read so far.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened; #OrviErrUnexpectedReply when
 *          a reply delivers no bytes; a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncReadExternalEEPROM(void *handle, uint8_t *image);
/**
 * @brief Write the whole external memory in 32-byte chunks, 10 ms apart. Needs a fully opened
 * instrument.
 * @param handle Instrument handle.
 * @param image 8192 bytes.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened (nothing written); a memory
 *          failure (the chunks before it stay written).
 */
ORVI_API OrviStatus_t OrviFuncWriteExternalEEPROM(void *handle, const uint8_t *image);
/**
 * @brief Read the whole internal memory. Needs a fully opened instrument.
 * @param handle Instrument handle.
 * @param[out] image 256 bytes; on failure it holds the chunks read so far.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened; a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncReadInternalEEPROM(void *handle, uint8_t *image);
/**
 * @brief Write the whole internal memory in 32-byte chunks. Needs a fully opened instrument.
 * @param handle Instrument handle.
 * @param image 256 bytes.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened (nothing written); a memory
 *          failure (the chunks before it stay written).
 */
ORVI_API OrviStatus_t OrviFuncWriteInternalEEPROM(void *handle, const uint8_t *image);

/** The memory an image is for, in OrviCheckMemoryImage(). */
typedef uint32_t OrviMemory_t;
/** Values of #OrviMemory_t. */
enum {
    OrviMemoryInternal = 0, /**< The 256-byte internal memory. */
    OrviMemoryExternal = 1  /**< The 8192-byte external memory. */
};

/** The rule a memory image breaks, in the order OrviCheckMemoryImage() tries them. */
typedef uint32_t OrviImageRule_t;
/** Values of #OrviImageRule_t. */
enum {
    OrviImageFits = 0,          /**< No rule speaks against writing the image. */
    OrviImageSize = 1,          /**< Not 256 (internal) or 8192 (external) bytes. */
    OrviImageRecordErased = 2,  /**< External: the calibration record is erased (all 0xFF). */
    OrviImageChecksum = 3,      /**< External: the record's checksum does not hold. */
    OrviImageSensitivities = 4, /**< External: other sensor sensitivities than the instrument's. */
    OrviImageSerialNumber = 5,  /**< Internal: another serial number than the instrument's. */
    OrviImageUnchecked = 6      /**< The instrument could not be read; the status says why. */
};

/** What OrviCheckMemoryImage() found. */
typedef struct OrviImageCheck_t {
    OrviImageRule_t rule;        /**< The first rule the image breaks, or #OrviImageFits. */
    uint16_t storedChecksum;     /**< External: the image's stored checksum (bytes 2..3). */
    uint16_t computedChecksum;   /**< External: the sum of the image's bytes 4..6029. */
    char imageSerialNumber[21];  /**< Internal: the image's serial number; "" for none. */
    char instrumentSerial[21];   /**< Internal: the instrument's serial number; "" for none. */
} OrviImageCheck_t;

/**
 * @brief Check a whole memory image against an instrument before it is written.
 *
 * The rules, in this order: the size (256 or 8192 bytes). External: the calibration record
 * (bytes 0..6029) is not erased, and its checksum holds as the full open tests it: the stored
 * checksum (bytes 2..3) is the sum of bytes 4..6029 modulo 65536, or on instruments of hardware
 * revision below 2 that sum plus 3060; and when the instrument's own record holds its checksum,
 * the image carries the same sensor sensitivities (bytes 38..4249), which are measured for each
 * instrument, so other ones belong to another instrument or an older calibration. Internal: the
 * image's serial number (bytes 16..35 up to a NUL; none when byte 16 is 0xFF) is the
 * instrument's, unless the instrument has none. Writes nothing; reads the instrument's external
 * memory for the sensitivities and its internal record for the serial number.
 * @param handle The instrument; fully opened.
 * @param memory #OrviMemoryInternal or #OrviMemoryExternal.
 * @param image The image; may be null only when size is 0.
 * @param size The image's length in bytes.
 * @param[out] check What was found; written on every return but the first two below.
 * @returns #OrviSuccess when the image fits (#OrviImageFits); #OrviErrInvalidDeviceHandle;
 *          #OrviErrInvalidArgument for a null check, an unknown memory or a null image of
 *          nonzero size (check untouched); #OrviErrDeviceNotOpen unless fully opened (rule
 *          #OrviImageUnchecked); #OrviErrInvalidArgument for a broken size, sensitivities or
 *          serial-number rule; #OrviErrCalibrationChecksum for an erased record or a checksum
 *          that does not hold; a memory failure reading the instrument (#OrviImageUnchecked).
 * @since 1.5.0
 */
ORVI_API OrviStatus_t OrviCheckMemoryImage(void *handle, OrviMemory_t memory, const uint8_t *image,
                                           size_t size, OrviImageCheck_t *check);
/**
 * @brief Read the internal calibration record (internal addresses 0..72). Needs an open or
 * quick-opened instrument.
 * @param handle Instrument handle.
 * @param[out] record Receives the record; unchanged on failure.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen when the instrument is closed; a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncReadInternalEEStruct(void *handle, InternalEEStruct *record);
/**
 * @brief Write the internal calibration record in chunks of 32, 32 and 9 bytes, 10 ms apart. The
 * library's cached record takes the new values at once, also when the write then fails. Needs a
 * fully opened instrument.
 * @param handle Instrument handle.
 * @param record The record to write.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened (nothing written or cached);
 *          a memory failure (the chunks before it stay written).
 */
ORVI_API OrviStatus_t OrviFuncWriteInternalEEStruct(void *handle, const InternalEEStruct *record);

/* Direct-connect matrix store: 21 slots of 72 bytes and a count. Index and matrix are tested
   before the handle. */

/**
 * @brief Read direct-connect slot index (72 bytes at external address 6032 + 72 × index) in nine
 * chunks of 8 bytes, each tried up to three times. The bytes are not interpreted.
 * @param handle Instrument handle; any state.
 * @param index 0..20 (not tested against the instrument's maximum count).
 * @param[out] matrix 72 bytes; on failure it holds the chunks read so far.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for a null matrix or an index above 20, even
 *          with a null handle; the hardware-information status (#OrviErrInvalidDeviceHandle,
 *          #OrviErrFunctionNotSupported, a command failure); a memory failure after three
 *          attempts.
 */
ORVI_API OrviStatus_t OrviFuncReadDirectConnectMatrix(void *handle, uint32_t index, void *matrix);
/**
 * @brief Write direct-connect slot index, as OrviFuncReadDirectConnectMatrix() reads it.
 * @param handle Instrument handle; any state.
 * @param index 0..20.
 * @param matrix 72 bytes, written as they are.
 * @returns As OrviFuncReadDirectConnectMatrix(); the chunks before a failure stay written.
 */
ORVI_API OrviStatus_t OrviFuncWriteDirectConnectMatrix(void *handle, uint32_t index,
                                                       const void *matrix);
/**
 * @brief Read the direct-connect matrix count (external addresses 6030..6031).
 * @param handle Instrument handle; any state.
 * @param[out] count Receives the count (not tested); unchanged on failure.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncReadDirectConnectMatrixCount(void *handle, uint16_t *count);
/**
 * @brief Write the direct-connect matrix count.
 * @param handle Instrument handle; any state.
 * @param count Below the maximum of OrviFuncGetDirectConnectMaxSupportedMatrixCount().
 * @returns #OrviSuccess; a status of the maximum query; #OrviErrInvalidArgument when count is not
 *          below the maximum (nothing written); a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncWriteDirectConnectMatrixCount(void *handle, uint16_t count);
/**
 * @brief How many direct-connect matrices the instrument supports: 9 below firmware 528, 21 up
 * to 537, and from 538 on what the instrument reports.
 * @param handle Instrument handle; any state.
 * @param[out] maximum Receives the count; unchanged on failure.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for a null maximum; the hardware-information
 *          status (#OrviErrFunctionNotSupported, a command failure);
 *          #OrviErrFunctionNotSupported for firmware 538 or later on hardware revision 1; a
 *          command failure of the capacity query.
 */
ORVI_API OrviStatus_t OrviFuncGetDirectConnectMaxSupportedMatrixCount(void *handle,
                                                                      uint16_t *maximum);
/**
 * @brief Whether the instrument supports direct connect, from its flag at internal address 64.
 * The answer of the first successful query is kept for the life of the instrument object.
 * @param handle Instrument handle; any state.
 * @param[out] supported Set to 0 first (not tested), then 1 when supported.
 * @returns #OrviSuccess; #OrviErrFunctionNotSupported the first time the flag reads erased (255;
 *          later queries answer 0 with #OrviSuccess); a memory failure (nothing kept).
 */
ORVI_API OrviStatus_t OrviFuncDirectConnectSupported(void *handle, uint32_t *supported);
/**
 * @brief The raw direct-connect flag byte at internal address 64, read afresh.
 * @param handle Instrument handle; any state.
 * @param[out] flag Receives the byte; unchanged on failure.
 * @returns #OrviSuccess or a memory failure.
 */
ORVI_API OrviStatus_t OrviFuncReadDirectConnectFlag(void *handle, uint8_t *flag);

/* Memory resets: erase to 0xFF and verify (-526 on a difference). */

/**
 * @brief Erase the internal memory to 0xFF except the device number (addresses 0..3), with 0xA5
 * at address 255, and read it back. Serial number, first-use time (where kept in the record) and
 * direct-connect flag are erased with it. The library's cached records stay as they were until
 * the next full open. Needs a fully opened instrument.
 * @param handle Instrument handle.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened (nothing written);
 *          #OrviErrMemoryResetVerify when the read-back differs; a memory failure (what was
 *          written stays written).
 */
ORVI_API OrviStatus_t OrviFuncResetInternalEEPROM(void *handle);
/**
 * @brief Erase the whole external memory to 0xFF, writing only the 32-byte blocks that are not
 * erased already, and read it back. The instrument's factory calibration is gone afterwards.
 * Needs a fully opened instrument.
 * @param handle Instrument handle.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened (nothing written);
 *          #OrviErrMemoryResetVerify when the read-back differs; #OrviErrCommandFailed or
 *          another memory failure when a chunk could not be written after three attempts.
 */
ORVI_API OrviStatus_t OrviFuncResetExternalEEPROM(void *handle);

/* Write-once first-use time. */

/**
 * @brief Set the write-once first-use time: in the instrument itself on hardware revision 2 or
 * later with firmware 528 or later, otherwise in the internal calibration record. The value is
 * not interpreted.
 * @param handle Instrument handle; on the record path the instrument must be fully opened.
 * @param time Points to the value; the all-ones value leaves the time unset.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for a null time (nothing sent);
 *          #OrviErrFirstUseTimeAlreadySet when it is set already (nothing written);
 *          #OrviErrFirstUseTimeRefused when the instrument refuses the record write (status
 *          byte 0x10 on hardware revision 2 or later); #OrviErrDeviceNotOpen on the record path
 *          unless fully opened; a memory or command failure.
 */
ORVI_API OrviStatus_t OrviFuncSetFirstUseTime(void *handle, const uint64_t *time);
/**
 * @brief Read the first-use time, from wherever OrviFuncSetFirstUseTime() keeps it.
 * @param handle Instrument handle; on the record path the instrument must not be closed.
 * @param[out] time Receives the value, all bits set when not set; unchanged on failure.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for a null time (nothing sent);
 *          #OrviErrDeviceNotOpen on the record path when closed; a memory or command failure.
 */
ORVI_API OrviStatus_t OrviFuncGetFirstUseTime(void *handle, uint64_t *time);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Measurement settings
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup settings Measurement settings
 * @brief Mode, luminance unit, integration and target LCD time (kept in the block and reset to
 * their defaults by every open from the closed state), and the backlight frequency and its
 * synchronisation (kept in the instrument object from OrviInitialize() to OrviDestroy()).
 *
 * Every Get writes its output only when it returns #OrviSuccess; every Set that fails leaves the
 * stored value as it was.
 * @{
 */

/**
 * @brief Set the stored measurement mode used by OrviMeasureRGB(), OrviMeasureXYZ() and
 * OrviMeasureYxy(). Not validated here: #OrviMeasurementModeNoProcedure fails at measurement.
 * @param handle Instrument handle; the instrument must not be closed.
 * @param mode An #OrviMeasurementMode_t value; unlisted values store the automatic mode.
 * @returns #OrviSuccess, or #OrviErrDeviceNotOpen when closed.
 */
ORVI_API OrviStatus_t OrviSetMeasurementMode(void *handle, OrviMeasurementMode_t mode);
/**
 * @brief The stored measurement mode, as 0 (automatic and the modes read back as 0), 1, 7 or 8.
 * @param handle Instrument handle; the instrument must not be closed.
 * @param[out] mode Receives the mode.
 * @returns #OrviSuccess, or #OrviErrDeviceNotOpen when closed.
 */
ORVI_API OrviStatus_t OrviGetMeasurementMode(void *handle, OrviMeasurementMode_t *mode);
/**
 * @brief Set the stored luminance unit, a label only: no result is ever scaled by it.
 * @param handle Instrument handle; the instrument must not be closed.
 * @param units 0 stores 0 (foot-lamberts); any other value stores 1 (cd/m²).
 * @returns #OrviSuccess, or #OrviErrDeviceNotOpen when closed.
 */
ORVI_API OrviStatus_t OrviSetLuminanceUnits(void *handle, OrviLuminanceUnits_t units);
/**
 * @brief The stored luminance unit, 0 or 1.
 * @param handle Instrument handle; the instrument must not be closed.
 * @param[out] units Receives the unit.
 * @returns #OrviSuccess, or #OrviErrDeviceNotOpen when closed.
 */
ORVI_API OrviStatus_t OrviGetLuminanceUnits(void *handle, OrviLuminanceUnits_t *units);
/**
 * @brief Set the integration time of frequency, all-in-one and ambient measurements, and its
 * tick count (rounded to the nearest 12 MHz tick). Any open state.
 * @param handle Instrument handle.
 * @param seconds Greater than 0 and below about 357.9 s (a 32-bit tick count); 0.2 s by default.
 * @returns #OrviSuccess, or #OrviErrInvalidArgument for a time out of range or not a number.
 */
ORVI_API OrviStatus_t OrviSetIntegrationTime(void *handle, double seconds);
/**
 * @brief The integration time. Any open state (undefined before the first open).
 * @param handle Instrument handle.
 * @param[out] seconds Receives the time in seconds.
 * @returns #OrviSuccess.
 */
ORVI_API OrviStatus_t OrviGetIntegrationTime(void *handle, double *seconds);
/**
 * @brief Set the time a period measurement aims to last (its edge counts are chosen to fit it).
 * Not range-checked; any open state.
 * @param handle Instrument handle.
 * @param seconds The target time in seconds; 0.2 s by default.
 * @returns #OrviSuccess.
 */
ORVI_API OrviStatus_t OrviSetTargetLCDTime(void *handle, double seconds);
/**
 * @brief The target LCD time. Any open state (undefined before the first open).
 * @param handle Instrument handle.
 * @param[out] seconds Receives the time in seconds.
 * @returns #OrviSuccess.
 */
ORVI_API OrviStatus_t OrviGetTargetLCDTime(void *handle, double *seconds);
/**
 * @brief Set the display's backlight frequency that the all-in-one measurement synchronises to.
 * Any open state; kept across close and open.
 * @param handle Instrument handle.
 * @param frequency Hz, 0..32767; 60 by default. OrviMeasureBacklightFrequency() measures it.
 * @returns #OrviSuccess, or #OrviErrInvalidArgument above 32767.
 */
ORVI_API OrviStatus_t OrviSetBacklightFreq(void *handle, uint16_t frequency);
/**
 * @brief The backlight frequency setting.
 * @param handle Instrument handle.
 * @param[out] frequency Receives the frequency in Hz.
 * @returns #OrviSuccess, or #OrviErrInvalidArgument for a null frequency.
 */
ORVI_API OrviStatus_t OrviGetBacklightFreq(void *handle, uint16_t *frequency);
/**
 * @brief Set whether the all-in-one measurement synchronises to the backlight frequency. Any open
 * state; kept across close and open.
 * @param handle Instrument handle.
 * @param sync 1 synchronise, 0 do not (the default).
 * @returns #OrviSuccess, or #OrviErrInvalidArgument above 1.
 */
ORVI_API OrviStatus_t OrviSetBacklightFreqSync(void *handle, uint8_t sync);
/**
 * @brief The backlight synchronisation setting.
 * @param handle Instrument handle.
 * @param[out] sync Receives 0 or 1.
 * @returns #OrviSuccess, or #OrviErrInvalidArgument for a null sync.
 */
ORVI_API OrviStatus_t OrviGetBacklightFreqSync(void *handle, uint8_t *sync);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Measurement and results
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup measurement Measurement and results
 * @brief Emissive (display) readings, the stored last results, conversions with the current
 * matrix, ambient light and backlight flicker.
 *
 * The emissive measurements need a fully opened instrument whose record offers emissive
 * measurement (capability bit 0, emissive calibration status 255). Each clears the stored
 * results, runs one of the procedures of #OrviMeasurementMode_t, subtracts the dark frequencies
 * (never below 0), applies the current matrix and forms x = X / (X + Y + Z), y and z likewise
 * (x = y = 1/3 and z = 0 when the sum is 0). A failed measurement writes no output and leaves
 * the stored results at 0.
 *
 * Their statuses: #OrviErrFunctionNotSupported (no emissive capability or calibration; mode
 * #OrviMeasurementModeAIO on firmware older than 538; or a current matrix that gives no finite
 * X, Y, Z, as an erased calibration record or a stored matrix with infinite or NaN elements
 * does: no reading is reported, the output is not written and the stored XYZ and Yxy stay at 0,
 * while the stored RGB keep the sensor values measured); #OrviErrDeviceNotOpen unless fully opened
 * (nothing changed); #OrviErrInvalidArgument for #OrviMeasurementModeNoProcedure;
 * #OrviErrAcquisitionRejected (status byte 0x81); #OrviErrInstrumentLocked (0x10 to the
 * all-in-one command); #OrviErrCommandTimeout, #OrviErrCommandFailed or another status byte.
 * @{
 */

/**
 * @brief Measure in the stored mode; the sensor values.
 * @param handle Instrument handle; fully opened.
 * @param[out] rgb R, G, B in Hz, dark-corrected, never negative.
 * @returns #OrviSuccess or an emissive measurement status.
 */
ORVI_API OrviStatus_t OrviMeasureRGB(void *handle, double rgb[3]);
/**
 * @brief Measure in the stored mode; the tristimulus values.
 * @param handle Instrument handle; fully opened.
 * @param[out] xyz X, Y, Z in the current matrix's units (Y in cd/m² with the generic
 *        calibration).
 * @returns #OrviSuccess or an emissive measurement status.
 */
ORVI_API OrviStatus_t OrviMeasureXYZ(void *handle, double xyz[3]);
/**
 * @brief Measure in the stored mode; luminance and chromaticity.
 * @param handle Instrument handle; fully opened.
 * @param[out] yxyz Four values: Y (as in OrviMeasureXYZ()), x, y and z = 1 - x - y.
 * @returns #OrviSuccess or an emissive measurement status.
 */
ORVI_API OrviStatus_t OrviMeasureYxy(void *handle, double yxyz[4]);
/**
 * @brief Measure in the mode given, not the stored one. Automatic, frequency, estimated-period
 * and all-in-one measurements leave their mode stored as the mode of later measurements.
 * @param handle Instrument handle; fully opened.
 * @param luminanceUnits Accepted and without effect on any value.
 * @param mode An #OrviMeasurementMode_t value.
 * @param[out] yxyz Four values: Y, x, y, z as in OrviMeasureYxy().
 * @returns #OrviSuccess or an emissive measurement status.
 */
ORVI_API OrviStatus_t OrviMeasure(void *handle, OrviLuminanceUnits_t luminanceUnits,
                                  OrviMeasurementMode_t mode, double yxyz[4]);
/**
 * @brief Read a stored result of the last emissive measurement again (zeros after a failed
 * one). Starts no measurement and needs no open state.
 * @param handle Instrument handle.
 * @param kind #OrviResultYxy, #OrviResultXYZ or #OrviResultRGB; any other kind writes nothing.
 * @param reserved Has no effect.
 * @param[out] out Three values of that kind.
 * @returns #OrviSuccess.
 */
ORVI_API OrviStatus_t OrviGetLastMeasurement(void *handle, uint32_t kind, uint32_t reserved,
                                             double out[3]);
/**
 * @brief Apply the current matrix to sensor values of the caller's: no dark correction, no
 * clamping. Needs no open state.
 * @param handle Instrument handle.
 * @param rgb R, G, B.
 * @param[out] xyz X, Y, Z.
 * @returns #OrviSuccess.
 */
ORVI_API OrviStatus_t OrviFuncRGBToXYZ(void *handle, const double rgb[3], double xyz[3]);
/**
 * @brief Y, x, y of sensor values of the caller's through the current matrix; (0, 0, 0) when
 * X + Y + Z is 0 (unlike a measurement). Needs no open state.
 * @param handle Instrument handle.
 * @param rgb R, G, B.
 * @param[out] yxy Y, x, y.
 * @returns #OrviSuccess.
 */
ORVI_API OrviStatus_t OrviFuncRGBToYxy(void *handle, const double rgb[3], double yxy[3]);
/**
 * @brief Measure the light falling on the instrument (turned to the room, through its diffuser):
 * one frequency acquisition over the integration time through the ambient matrix, without dark
 * correction. The emissive stored results stay as they were.
 * @param handle Instrument handle; fully opened.
 * @param[out] yxyz Four values: Y (in the ambient matrix's units: with the built-in
 *        colour-matching functions and an ambient factor that is the diffuser's response to
 *        irradiance over the open aperture's response to radiance, as the virtual instrument's
 *        factory calibration is, the illuminance in lux), x, y, z; (0, 1/3, 1/3, 0) in darkness.
 * @returns #OrviSuccess; #OrviErrFunctionNotSupported when the record offers no ambient
 *          measurement (capability bit 1, ambient calibration status 255), or when the ambient
 *          matrix gives no finite result (an erased calibration record); #OrviErrDeviceNotOpen
 *          unless fully opened; #OrviErrAcquisitionRejected; a command failure. yxyz is written
 *          only on success.
 */
ORVI_API OrviStatus_t OrviMeasureAmbient(void *handle, double yxyz[4]);
/**
 * @brief Measure the display's backlight flicker frequency: up to three captures of 256 light
 * samples (25.6 ms times the sampling interval each); the first two spectra give an estimate, and
 * the result is the frequency near it at which all captures lay over one repeating waveform
 * best; about 1.7 s of instrument time for a 60 Hz backlight.
 *
 * The first capture takes 1000 samples per second, the second 2000, the third about 3.3 times
 * the frequency the first two agree on. What it can see:
 * - 20 to 500 Hz, sine or pulse-width modulation of 10 to 90 % duty, to the nearest hertz. Up to
 *   about 1 kHz the second capture still sees the flicker unfolded; beyond, a frequency can come
 *   out folded.
 * - A modulation the 8-bit capture resolves: its swing must exceed lo / 15 + 4 counts, lo being
 *   the capture's low level (on the virtual instrument at its default gain, 0.5 counts per
 *   cd/m², a 20 % deep flicker from about 50 cd/m², a full one from about 20 cd/m²).
 * - Samples are taken at instants: a flicker at a multiple of 1000 Hz, or pulses shorter than
 *   the 1 ms between samples at a frequency that divides 1000 Hz, can escape the first capture
 *   (0). At a frequency f = 1000 a / b Hz (a / b in lowest terms) the first capture meets each
 *   period at only b phases, 1 / b of a period apart (2 at 500 Hz, 3 at 333.3 Hz, 4 at 250 Hz,
 *   5 at 400 Hz, 10 at 300 Hz): a pulse or gap narrower than that spacing is seen at some starts
 *   and missed at others; where the first capture misses it, the result is 0. Where each of the
 *   three captures meets it at just one of the phases it visits, the samples show only their
 *   period, and a light at a whole ratio of the frequency can give the very same samples (a
 *   10 % pulse or gap at 375 Hz and at 125 Hz; at 200 and 600 Hz; 250 and 750 Hz; 333.3 and
 *   666.7 Hz): no analysis can tell them apart, and the result is the lower frequency.
 * - A flicker at 500 Hz alternates the first capture's samples; the second and third captures
 *   then give its frequency.
 * - Where the captures show the modulation, the result is the frequency at which all three
 *   captures repeat best, and the middle of the range of frequencies that fit about equally
 *   well (within a tenth of the best fit's spread) where a capture meets the period at only a
 *   few phases. Half that frequency is the result only where the captures repeat clearly
 *   better there and clearly worse at its double (a waveform that repeats at f repeats at f / 2).
 * - Every capture that shows a change must repeat at the result: where one keeps half its spread
 *   or more within its phase bins at every frequency within half a hertz of it (a modulation
 *   near the flat limit that the capture's noise lifts over it), the result is 0. Not every
 *   such case is caught: under capture noise a low-contrast 10 % pulse or 90 % gap close to the
 *   flat limit can still read at a harmonic (480 Hz as 560 Hz, 400 Hz as 800 Hz), and 500 Hz
 *   with integrated samples 1 or 2 Hz off (docs/measurement.md).
 * - Where the first capture shows a change but neither fixed capture a fundamental at 15 Hz or
 *   above, the third capture (at 66.7 samples per second) gives it, and 0 where it shows none.
 *   Below the range, a flicker under 13 Hz reads 0, one of 13 to 15 Hz can read 15 Hz or a
 *   harmonic.
 * For frequencies with a fraction, up to about 4 kHz, percent flicker and risk classes use the
 * flicker analysis of liborvi-colour (OrvcMeasureFlicker()).
 * @param handle Instrument handle; the firmware version must be known to be 538 or later (read by
 *        a full open on hardware revision 2).
 * @param[out] frequency Hz, whole; 0 when no modulation was seen (steady light, or one the
 *        captures cannot show) or no fundamental above 10 Hz was, 1 for darkness; written only
 *        on success.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for a null frequency;
 *          #OrviErrFunctionNotSupported on firmware older than 538 (nothing sent); a command
 *          failure.
 */
ORVI_API OrviStatus_t OrviMeasureBacklightFrequency(void *handle, uint16_t *frequency);
/**
 * @brief Take one capture of 256 light samples, one every interval × 100 µs (10000 / interval
 * samples per second), with the same exchanges as the captures of
 * OrviMeasureBacklightFrequency(): 25.6 ms × interval of instrument time, then five reports.
 * @param handle Instrument handle; the firmware version must be known to be 538 or later, as for
 *        OrviMeasureBacklightFrequency().
 * @param interval Sampling interval in units of 100 µs, 1..255.
 * @param[out] samples 256 samples of 8 bits, each proportional to the light the capture sensor
 *        saw, oldest first; written only on success.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for null samples or an interval of 0;
 *          #OrviErrFunctionNotSupported on firmware older than 538 (nothing sent); a command
 *          failure.
 * @since 1.5.0
 */
ORVI_API OrviStatus_t OrviCaptureBacklight(void *handle, uint8_t interval, uint8_t samples[256]);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * LED, diffuser, analog sensor and boot loader
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup peripherals LED, diffuser, analog sensor and boot loader
 * @brief The instrument's other parts. Outputs are written only on success; command failures
 * give #OrviErrCommandTimeout, #OrviErrCommandFailed or the instrument's status byte.
 * @{
 */

/**
 * @brief Drive the LED and remember the settings for OrviGetLEDControlSettings().
 *
 * The settings are stored one by one before the command is sent: a refused first time keeps the
 * new mode, a refused second time the new mode and first time, a failed command all four.
 * @param handle Instrument handle; the instrument must not be closed.
 * @param mode An #OrviLEDMode_t value; unlisted values act as #OrviLEDModeSingle.
 * @param time1 Seconds, sent in units of 0.043690667 s (rounded), 0..255 units.
 * @param time2 Seconds, sent in units of 0.043690667 s (#OrviLEDModeBlink) or 0.699050667 s
 *        (#OrviLEDModeSlowBlink), 0..255 units; not sent for #OrviLEDModeSingle.
 * @param count Number of repetitions.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen when closed; #OrviErrInvalidArgument for a time
 *          that is negative, not a number or more than 255 units (nothing sent); a command
 *          failure.
 */
ORVI_API OrviStatus_t OrviSetLEDControl(void *handle, OrviLEDMode_t mode, double time1,
                                        double time2, uint8_t count);
/**
 * @brief The LED settings last stored by OrviSetLEDControl() (no command is sent).
 * @param handle Instrument handle; fully opened.
 * @param[out] mode Receives the mode.
 * @param[out] time1 Receives the first time in seconds (whole units).
 * @param[out] time2 Receives the second time in seconds; 0.0 for #OrviLEDModeSingle.
 * @param[out] count Receives the count.
 * @returns #OrviSuccess, or #OrviErrDeviceNotOpen unless fully opened.
 */
ORVI_API OrviStatus_t OrviGetLEDControlSettings(void *handle, OrviLEDMode_t *mode, double *time1,
                                                double *time2, uint8_t *count);
/**
 * @brief Send the LED command with this mode byte and zero times and count. Any open state; the
 * stored LED settings do not change.
 * @param handle Instrument handle.
 * @param value The raw mode byte.
 * @returns #OrviSuccess or a command failure.
 */
ORVI_API OrviStatus_t OrviFuncSetLED(void *handle, uint8_t value);
/**
 * @brief The diffuser position byte, as the instrument reports it. Any open state.
 * @param handle Instrument handle.
 * @param[out] position Receives the byte.
 * @returns #OrviSuccess or a command failure.
 */
ORVI_API OrviStatus_t OrviReadDiffuserPosition(void *handle, uint8_t *position);
/**
 * @brief One block of the analog sensor buffer, or its valid count. Any open state.
 * @param handle Instrument handle.
 * @param selector 0, 1 or 2: a block of 31 values; 0xFF: the number of valid values.
 * @param[out] out 31 values (one value, the valid count, for selector 0xFF).
 * @returns #OrviSuccess or a command failure.
 */
ORVI_API OrviStatus_t OrviFuncMeasureAnalogSensorBuffer(void *handle, uint8_t selector,
                                                        uint16_t *out);
/**
 * @brief The number of valid values in the analog sensor buffer.
 * @param handle Instrument handle; fully opened.
 * @param[out] size Receives the count (at most 255).
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened; a command failure.
 */
ORVI_API OrviStatus_t OrviFuncGetAnalogSensorBufferSize(void *handle, uint16_t *size);
/**
 * @brief The valid values of the analog sensor buffer: the count, then its three blocks.
 * @param handle Instrument handle; fully opened.
 * @param parameter8 Sent with each block request.
 * @param parameter16 Sent with each block request.
 * @param[out] out Up to 93 values, as many as the instrument reports valid.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened; a command failure.
 */
ORVI_API OrviStatus_t OrviFuncMeasureAnalogSensor(void *handle, uint8_t parameter8,
                                                  uint16_t parameter16, uint16_t *out);
/**
 * @brief One analog sensor reading, whatever the record says of the analog sensor. Any open
 * state.
 * @param handle Instrument handle.
 * @param[out] value Receives the reading.
 * @returns #OrviSuccess or a command failure.
 */
ORVI_API OrviStatus_t OrviFuncMeasureAnalogSensorSingle(void *handle, uint16_t *value);
/**
 * @brief Send the instrument into its boot loader; it leaves the bus, and the instrument object
 * is closed. Blocks for 5 s, then waits up to 30 s for pending device installations (with a
 * backend's sleep, these pauses go to the backend).
 * @param handle Instrument handle; fully opened.
 * @returns #OrviSuccess (state closed); #OrviErrDeviceNotOpen unless fully opened;
 *          #OrviErrCommandTimeout or #OrviErrCommandFailed when the request could not be sent
 *          (the instrument stays open).
 */
ORVI_API OrviStatus_t OrviFuncEnterBootLoaderMode(void *handle);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Calibration
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup calibration Calibration
 * @brief The matrix fit of the caller's own measurements, the catalogue of calibrations, display
 * data by file or buffer, the support folder and its mapping file, and colour-matching functions.
 *
 * The display-data, mapping and CMF file formats are described in docs/file-formats.md. A
 * display-data load fails with #OrviErrDisplayDataUnreadable, #OrviErrTooFewDisplays,
 * #OrviErrWavelengthIncrement or #OrviErrWavelengthRange; the current matrix, the current entry
 * and the catalogue then stay as they were, but a display-data buffer kept from before is
 * released. #OrviErrDisplayDataUnreadable also stands for a path that is not a regular file (a
 * FIFO or a device, refused at once), for spectral values or correction factors that are not
 * finite, for displays the sensors cannot tell apart (the 1-norm condition number of S·Sᵀ, S the
 * 3 × n sensor values of the n displays, above 10^12 or not finite: identical spectra, for
 * instance; tested while the sensitivities and colour-matching functions are finite), and for
 * spectra whose matrix comes out non-finite (values too large); #OrviErrWavelengthRange also for
 * an end wavelength that is NaN.
 * @{
 */

/**
 * @brief Fit a calibration matrix to the caller's own measurements (weighted least squares).
 * Minimises the sum of w_i² |M·RGB_i − XYZ_i|², where XYZ_i follows from the reference Y, x, y.
 * The result is only returned, never stored or used. Needs no open state.
 * @param handle Any non-null value: nothing of the instrument is used, so it need not be open
 *        nor registered (a program without an instrument may pass the address of any object).
 * @param referenceYxy count samples of four doubles: reference Y, x, y and an ignored fourth.
 * @param unusedFlags Ignored.
 * @param measuredRGB count samples of three doubles: measured R, G, B.
 * @param weights count doubles, one per sample.
 * @param count 3..32.
 * @param[out] matrixOut 9 doubles, row-major, R, G, B to X, Y, Z; unchanged on failure.
 * @returns #OrviSuccess; #OrviErrInvalidDeviceHandle for a null handle; #OrviErrInvalidArgument
 *          for a count out of range, a value 0.0 among any sample's Y, x, y, R, G, B, or samples
 *          that determine no finite matrix (colours that are not independent, a NaN or an
 *          infinity among the values); #OrviErrFailure when no memory was available.
 */
ORVI_API OrviStatus_t OrviFuncCalculateCalibrationMatrix(void *handle, const double *referenceYxy,
                                                         uint32_t unusedFlags,
                                                         const double *measuredRGB,
                                                         const double *weights, uint16_t count,
                                                         double *matrixOut);
/**
 * @brief The catalogue: identity, the stored matrices, generic, the mapped display files, the
 * caller's display data. Empty before the first full open.
 * @param handle Instrument handle.
 * @param[out] count Receives the number of entries.
 * @param[out] list Receives the library's own array of entry pointers (not a copy), valid until
 *        the next catalogue rebuild; the caller frees nothing.
 * @returns #OrviSuccess.
 */
ORVI_API OrviStatus_t OrviGetCalibrationList(void *handle, uint32_t *count,
                                             CalibrationEntry ***list);
/**
 * @brief The current catalogue entry.
 * @param handle Instrument handle.
 * @param[out] entry Receives the entry (null before the first full open), valid until the next
 *        catalogue rebuild.
 * @returns #OrviSuccess.
 */
ORVI_API OrviStatus_t OrviGetCalibration(void *handle, CalibrationEntry **entry);
/**
 * @brief Make a catalogue entry the current calibration. The library trusts the entry's fields.
 * @param handle Instrument handle; fully opened.
 * @param entry An entry of OrviGetCalibrationList() (or one the caller filled in). Choosing the
 *        user entry rebuilds the catalogue, so the entry passed in no longer exists afterwards;
 *        an entry of unknown type changes nothing.
 * @returns #OrviSuccess; #OrviErrDeviceNotOpen unless fully opened; #OrviErrInvalidArgument for a
 *          null entry or a matrix entry whose index is neither -1 nor 0..3; a display-data load
 *          status for a mapped or user entry (the previous calibration stays current).
 */
ORVI_API OrviStatus_t OrviSetCalibration(void *handle, CalibrationEntry *entry);
/**
 * @brief Make the catalogue entry at an index current: the entry is looked up and chosen in one
 * call, so a catalogue rebuild by another thread cannot come between the two.
 * @param handle Instrument handle; fully opened.
 * @param index The entry's position in OrviGetCalibrationList(), from 0.
 * @returns What OrviSetCalibration() returns for that entry; #OrviErrDeviceNotOpen unless fully
 *          opened; #OrviErrInvalidArgument for an index not below the entry count.
 * @since 1.5.0
 */
ORVI_API OrviStatus_t OrviSetCalibrationByIndex(void *handle, uint32_t index);
/**
 * @brief Load a display-data file, make the matrix fitted to its spectra current, and make it the
 * catalogue's user entry (replacing an earlier one).
 * @param handle Instrument handle; should be fully opened (before that, the sensitivities have
 *        not been read).
 * @param path The file, at most 259 bytes, handed to the C library's fopen as it is (on Windows
 *        in the system's ANSI code page, unlike the UTF-8 paths of the other calibration calls).
 * @returns #OrviSuccess; #OrviErrInvalidArgument for a null path or a longer one (nothing
 *          changes); a display-data load status.
 */
ORVI_API OrviStatus_t OrviSetCalibrationFromFile(void *handle, const char *path);
/**
 * @brief The same as OrviSetCalibrationFromFile() from bytes in memory; the library keeps a copy
 * until the next display-data choice, so the caller's buffer may be freed on return.
 * @param handle Instrument handle; should be fully opened.
 * @param data The display-data bytes.
 * @param length Their number.
 * @returns #OrviSuccess; #OrviErrFailure when no memory was available for the copy; a
 *          display-data load status (#OrviErrDisplayDataUnreadable also for null data or length
 *          0).
 */
ORVI_API OrviStatus_t OrviSetCalibrationFromBuffer(void *handle, const void *data, uint32_t length);
/**
 * @brief Set the folder of the mapping file "ORVIMapping.txt" and the display-data files it
 * names (by default the folder of the library's own file). A separator is appended when missing.
 * On a fully opened instrument the catalogue is rebuilt and the generic calibration becomes
 * current.
 * @param handle Instrument handle; any state.
 * @param path UTF-8 folder; empty means the current folder.
 * @returns #OrviSuccess, or #OrviErrInvalidArgument for a null path or one that with its separator
 *          does not fit 259 bytes (the folder stays as it was).
 */
ORVI_API OrviStatus_t OrviSetSupportFilePath(void *handle, const char *path);
/**
 * @brief Load colour-matching functions from a "<CMFDATA>" text file, then regenerate the
 * generic and ambient matrices and rebuild the catalogue, making the generic calibration current.
 * An emissive set lasts until the next full open; an ambient set for the life of the instrument
 * object. The values are taken as they are written: for Y in cd/m² they carry the factor 683.002
 * (lm/W) as the built-in table does (ȳ(555 nm) = 683.002); the CIE's own values (ȳ peak 1) give
 * readings 683.002 times smaller.
 * @param handle Instrument handle; should be fully opened.
 * @param path UTF-8 path of the file.
 * @param target #OrviCMFTargetEmissive, #OrviCMFTargetAmbient or #OrviCMFTargetBoth.
 * @returns #OrviSuccess; #OrviErrInvalidArgument for a target out of range; #OrviErrCMFFileOpen
 *          when the file cannot be opened (or path is null), or is no regular file (a FIFO or a
 *          device, refused at once); #OrviErrCMFFileFormat when it is malformed, holds a number
 *          longer than 256 characters or one that is not finite, has ȳ values whose sum is not
 *          positive and finite or lies more than a factor of 10^6 from the built-in table's
 *          (about 72,979) either way, or gives non-finite matrices where the built-in table
 *          gives finite ones; #OrviErrFailure when no memory was
 *          available. On failure both sets, the matrices and the catalogue stay as they were.
 */
ORVI_API OrviStatus_t OrviLoadCMFDataFile(void *handle, const char *path, uint16_t target);

/** @} */

#ifdef __cplusplus
} /* extern "C" */

/**
 * @defgroup cpp_linkage Exports with C++ linkage
 * @brief Two exports with C++ linkage, declared only for C++ callers: exported under GCC's
 * decorated names, and in orvi.dll under MSVC's as well.
 * @{
 */

/**
 * @brief The full open of OrviDeviceOpen() with the built-in unlock key, whatever
 * OrviOverrideDeviceDefaults() set.
 * @param handle Instrument handle; any state.
 * @returns As OrviDeviceOpen().
 */
ORVI_API OrviStatus_t OrviFCTOpen(void *handle);
/**
 * @brief One analog sensor reading, as OrviFuncMeasureAnalogSensorSingle(), on an instrument
 * whose record offers the analog sensor.
 * @param handle Instrument handle; any state.
 * @param[out] value Receives the reading.
 * @returns #OrviSuccess; #OrviErrFunctionNotSupported when capability bit 2 is clear (nothing
 *          sent); a command failure.
 */
ORVI_API OrviStatus_t OrviMeasureAnalogSensorSingle(void *handle, unsigned short *value);

/** @} */
#endif

/** @cond INTERNAL */
/* ---------------------------------------------------------------------------------------------
 * Layout checks: callers rely on these sizes and offsets
 * ------------------------------------------------------------------------------------------- */

#ifdef __cplusplus
#  define ORVI_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#  define ORVI_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

ORVI_STATIC_ASSERT(sizeof(OrviStatus_t) == 4, "OrviStatus_t is 32-bit");
ORVI_STATIC_ASSERT(sizeof(OrviDeviceInfo_t) == 99, "OrviDeviceInfo_t is 99 bytes");
ORVI_STATIC_ASSERT(offsetof(OrviDeviceInfo_t, identityBytes11) == 32, "device info layout");
ORVI_STATIC_ASSERT(offsetof(OrviDeviceInfo_t, identityText12) == 34, "device info layout");
ORVI_STATIC_ASSERT(offsetof(OrviDeviceInfo_t, identityText13) == 66, "device info layout");
ORVI_STATIC_ASSERT(offsetof(OrviDeviceInfo_t, lockFlag) == 98, "device info layout");

ORVI_STATIC_ASSERT(sizeof(OrviMeasurementStateBlock_t) == 1560, "state block is 1560 bytes");
ORVI_STATIC_ASSERT(sizeof(OrviReadingVerdict_t) == 128, "verdict is 128 bytes");
ORVI_STATIC_ASSERT(sizeof(OrviImageCheck_t) == 52, "image check is 52 bytes");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, openState) == 4, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, commandTimeoutMs) == 8, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, deviceNumber) == 12, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, protocolLevel) == 16, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, identityText10) == 18, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, lockFlag) == 116, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, measurementMode) == 1144, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, luminanceUnit) == 1148, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, settingsMarker) == 1152, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, darkFrequency) == 1160, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, integrationTime) == 1184, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, integrationTicks) == 1192, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, frequencyCounts) == 1196, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, frequencyValues) == 1208, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, edgeCounts) == 1232, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, periodTicks) == 1240, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, periodValues) == 1256, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, targetLCDTime) == 1280, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, targetLCDTicks) == 1288, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, lowLightCycles) == 1296, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, lowLightFrequency) == 1304,
                   "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, lastYxyz) == 1312, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, lastXYZ) == 1344, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, lastRGB) == 1368, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, currentMatrix) == 1392, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, ambientMatrix) == 1464, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, ledMode) == 1536, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, ledCount) == 1539, "block layout");
ORVI_STATIC_ASSERT(offsetof(OrviMeasurementStateBlock_t, computedChecksum) == 1540, "block layout");

ORVI_STATIC_ASSERT(sizeof(SensitivityBlock) == 4256, "sensitivity block layout");
ORVI_STATIC_ASSERT(offsetof(SensitivityBlock, emissiveCalStatus) == 25, "sensitivity layout");
ORVI_STATIC_ASSERT(offsetof(SensitivityBlock, sensitivityStamp) == 32, "sensitivity layout");
ORVI_STATIC_ASSERT(offsetof(SensitivityBlock, sensitivityCurves) == 40, "sensitivity layout");
ORVI_STATIC_ASSERT(sizeof(StoredMatrix) == 72, "stored matrix layout");
ORVI_STATIC_ASSERT(offsetof(StoredMatrix, name) == 36, "stored matrix layout");
ORVI_STATIC_ASSERT(offsetof(StoredMatrix, status) == 61, "stored matrix layout");
ORVI_STATIC_ASSERT(offsetof(StoredMatrix, creationTime) == 64, "stored matrix layout");
ORVI_STATIC_ASSERT(sizeof(ExternalEEStruct) == 6064, "external record layout");
ORVI_STATIC_ASSERT(offsetof(ExternalEEStruct, checksum) == 2, "external record layout");
ORVI_STATIC_ASSERT(offsetof(ExternalEEStruct, sensitivity) == 8, "external record layout");
ORVI_STATIC_ASSERT(offsetof(ExternalEEStruct, ambientFactorName) == 4264, "external record layout");
ORVI_STATIC_ASSERT(offsetof(ExternalEEStruct, ambientCalStatus) == 4289, "external record layout");
ORVI_STATIC_ASSERT(offsetof(ExternalEEStruct, ambientFactorStamp) == 4296,
                   "external record layout");
ORVI_STATIC_ASSERT(offsetof(ExternalEEStruct, ambientFactor) == 4304, "external record layout");
ORVI_STATIC_ASSERT(offsetof(ExternalEEStruct, reserved5688) == 5708, "external record layout");
ORVI_STATIC_ASSERT(offsetof(ExternalEEStruct, reserved5728) == 5748, "external record layout");
ORVI_STATIC_ASSERT(offsetof(ExternalEEStruct, reserved5748) == 5768, "external record layout");
ORVI_STATIC_ASSERT(offsetof(ExternalEEStruct, capabilityFlags) == 5769, "external record layout");
ORVI_STATIC_ASSERT(offsetof(ExternalEEStruct, storedMatrices) == 5776, "external record layout");
ORVI_STATIC_ASSERT(sizeof(InternalEEStruct) == 88, "internal record layout");
ORVI_STATIC_ASSERT(offsetof(InternalEEStruct, darkPeriodCounts) == 4, "internal record layout");
ORVI_STATIC_ASSERT(offsetof(InternalEEStruct, serialNumber) == 16, "internal record layout");
ORVI_STATIC_ASSERT(offsetof(InternalEEStruct, reserved36) == 40, "internal record layout");
ORVI_STATIC_ASSERT(offsetof(InternalEEStruct, reserved44) == 48, "internal record layout");
ORVI_STATIC_ASSERT(offsetof(InternalEEStruct, reserved54) == 58, "internal record layout");
ORVI_STATIC_ASSERT(offsetof(InternalEEStruct, firstUseTime) == 64, "internal record layout");
ORVI_STATIC_ASSERT(offsetof(InternalEEStruct, reserved63) == 72, "internal record layout");
ORVI_STATIC_ASSERT(offsetof(InternalEEStruct, directConnectFlag) == 73, "internal record layout");
ORVI_STATIC_ASSERT(offsetof(InternalEEStruct, reserved65) == 74, "internal record layout");
ORVI_STATIC_ASSERT(sizeof(CalibrationEntry) == 760, "calibration entry layout");
ORVI_STATIC_ASSERT(offsetof(CalibrationEntry, creationTime) == 8, "calibration entry layout");
ORVI_STATIC_ASSERT(offsetof(CalibrationEntry, path) == 16, "calibration entry layout");
ORVI_STATIC_ASSERT(offsetof(CalibrationEntry, name) == 528, "calibration entry layout");
ORVI_STATIC_ASSERT(offsetof(CalibrationEntry, labelPrefix) == 592, "calibration entry layout");
ORVI_STATIC_ASSERT(offsetof(CalibrationEntry, labelSuffix) == 656, "calibration entry layout");
ORVI_STATIC_ASSERT(offsetof(CalibrationEntry, label) == 720, "calibration entry layout");
ORVI_STATIC_ASSERT(offsetof(CalibrationEntry, index) == 752, "calibration entry layout");

#undef ORVI_STATIC_ASSERT
/** @endcond */

#endif /* ORVI_H */
