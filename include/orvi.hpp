/**
 * @file orvi.hpp
 * @brief The Orvi SDK in C++: a header-only layer over the C interface of orvi.h.
 *
 * Everything here calls only the exported functions of orvi.h, so one orvi.dll / liborvi.so
 * serves programs of every compiler. C++17 or later.
 *
 * - Failures: every failing status (negative library codes and positive instrument status
 *   bytes alike) becomes an orvi::Error carrying the status, its name and the C function that
 *   returned it. Code that avoids exceptions uses the Nothrow… types, whose calls return an
 *   orvi::Result holding either the value or the status.
 * - State rules, statuses and thread rules are those of the C interface (see orvi.h): a call
 *   here behaves exactly as the C call it names, in the same order of checks.
 * - Threads: one Instrument may be used from several threads at once, except open(), close(),
 *   assignment and destruction, which change the object itself and must not overlap its other
 *   uses. catalogue() copies entries the library frees when it rebuilds the catalogue, so no
 *   other thread may open that instrument or calibrate it from display data meanwhile.
 * - Lifetimes: a Registry owns the library's registry (OrviInitialize on construction,
 *   OrviDestroy on destruction); keep it alive longer than every Instrument taken from it. An
 *   Instrument closes the instrument in its destructor if it opened it. After OrviDestroy a
 *   handle is stale: calls on it fail with OrviErrInvalidDeviceHandle, they never crash.
 *
 * @code
 * orvi::Registry registry;
 * orvi::Instrument instrument = registry.instrument(0);
 * instrument.open();
 * orvi::Yxy reading = instrument.measure_yxy();
 * @endcode
 */
#ifndef ORVI_HPP
#define ORVI_HPP

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "orvi.h"

namespace orvi {

/// @defgroup cpp_errors C++: errors and results
/// @{

/// A failing status of a C function: a negative library code or a positive instrument status.
class Error : public std::runtime_error {
public:
    /// @param status the failing status (not OrviSuccess)
    /// @param function the C function that returned it (a static string)
    Error(OrviStatus_t status, const char *function)
        : std::runtime_error(Describe(status, function)), status_(status), function_(function)
    {
    }

    /// The status as the C function returned it.
    OrviStatus_t status() const noexcept { return status_; }
    /// The status's name, e.g. "OrviErrInstrumentLocked" (OrviGetStatusName).
    const char *name() const noexcept { return OrviGetStatusName(status_); }
    /// The C function that failed, e.g. "OrviDeviceOpen".
    const char *function() const noexcept { return function_; }
    /// The status in words, "<sentence> (<name>, <value>)", as what() gives it after the
    /// function's name.
    std::string description() const { return Describe(status_); }

private:
    static std::string Describe(OrviStatus_t status)
    {
        return std::string(OrviGetStatusText(status)) + " (" + OrviGetStatusName(status) + ", " +
               std::to_string(status) + ")";
    }
    static std::string Describe(OrviStatus_t status, const char *function)
    {
        return std::string(function) + ": " + Describe(status);
    }

    OrviStatus_t status_;
    const char *function_;
};

/// A value, or the failing status of the C function that should have produced it.
template <class T>
class [[nodiscard]] Result {
public:
    /// A success holding @p value.
    Result(T value) : value_(std::move(value)) {}
    /// A failure: @p status (not OrviSuccess) returned by @p function.
    static Result Failure(OrviStatus_t status, const char *function)
    {
        return Result(status, function);
    }

    /// True on success.
    bool ok() const noexcept { return status_ == OrviSuccess; }
    /// True on success, as ok().
    explicit operator bool() const noexcept { return ok(); }
    /// OrviSuccess, or the failing status.
    OrviStatus_t status() const noexcept { return status_; }
    /// The C function that failed (null on success).
    const char *function() const noexcept { return function_; }

    /// The value; throws orvi::Error when the result is a failure.
    T &value() &
    {
        ThrowIfFailed();
        return *value_;
    }
    /// @copydoc value()
    const T &value() const &
    {
        ThrowIfFailed();
        return *value_;
    }
    /// The value, moved out; throws orvi::Error when the result is a failure.
    T value() &&
    {
        ThrowIfFailed();
        return std::move(*value_);
    }
    /// The value, or @p fallback on failure.
    T value_or(T fallback) const & { return ok() ? *value_ : std::move(fallback); }

private:
    Result(OrviStatus_t status, const char *function) : status_(status), function_(function) {}
    void ThrowIfFailed() const
    {
        if (!ok()) {
            throw Error(status_, function_);
        }
    }

    OrviStatus_t status_ = OrviSuccess;
    const char *function_ = nullptr;
    std::optional<T> value_;
};

/// The result of a call that yields no value: success, or its failing status.
template <>
class [[nodiscard]] Result<void> {
public:
    /// A success.
    Result() = default;
    /// A failure: @p status (not OrviSuccess) returned by @p function.
    static Result Failure(OrviStatus_t status, const char *function)
    {
        Result result;
        result.status_ = status;
        result.function_ = function;
        return result;
    }

    /// True on success.
    bool ok() const noexcept { return status_ == OrviSuccess; }
    /// True on success, as ok().
    explicit operator bool() const noexcept { return ok(); }
    /// OrviSuccess, or the failing status.
    OrviStatus_t status() const noexcept { return status_; }
    /// The C function that failed (null on success).
    const char *function() const noexcept { return function_; }
    /// Throws orvi::Error when the result is a failure.
    void value() const
    {
        if (!ok()) {
            throw Error(status_, function_);
        }
    }

private:
    OrviStatus_t status_ = OrviSuccess;
    const char *function_ = nullptr;
};

/// How a call reports failure: ThrowOnError throws orvi::Error, ReturnResult returns the Result.
struct ThrowOnError {
    /// A call that yields a T returns the T itself.
    template <class T>
    using Return = T;
    /// The value of @p result; throws orvi::Error when it is a failure.
    template <class T>
    static T Finish(Result<T> result)
    {
        return std::move(result).value();
    }
};
/// @copydoc ThrowOnError
struct ReturnResult {
    /// A call that yields a T returns a Result<T>.
    template <class T>
    using Return = Result<T>;
    /// @p result as it is.
    template <class T>
    static Result<T> Finish(Result<T> result)
    {
        return result;
    }
};

/// @}

namespace detail {

inline Result<void> Check(OrviStatus_t status, const char *function)
{
    return status == OrviSuccess ? Result<void>() : Result<void>::Failure(status, function);
}

// The value that make() builds once the call succeeded, or the call's failing status.
template <class T, class Make>
Result<T> Finish(OrviStatus_t status, const char *function, Make make)
{
    if (status != OrviSuccess) {
        return Result<T>::Failure(status, function);
    }
    return Result<T>(make());
}

// A NUL-terminated text in a fixed field, up to the field's end.
inline std::string FieldText(const char *field, std::size_t width)
{
    const void *end = std::memchr(field, '\0', width);
    return std::string(field, end ? static_cast<std::size_t>(static_cast<const char *>(end) - field)
                                  : width);
}

// UTF-8 bytes of a path, for the calls that take UTF-8 paths.
inline std::string Utf8(const std::filesystem::path &path)
{
#if defined(__cpp_char8_t)
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.u8string();
#endif
}

} // namespace detail

/// @defgroup cpp_values C++: readings and settings
/// @{

/// CIE 1976 u′, v′ chromaticity.
struct UV {
    double u; ///< u′
    double v; ///< v′
};

/// CIE 1931 x, y chromaticity.
struct Chromaticity {
    double x; ///< x
    double y; ///< y

    /// u′ = 4x / (−2x + 12y + 3), v′ = 9y / (−2x + 12y + 3); empty when the divisor is not
    /// positive (no chromaticity maps there).
    std::optional<UV> uv() const
    {
        const double divisor = -2.0 * x + 12.0 * y + 3.0;
        if (!(divisor > 0.0)) {
            return std::nullopt;
        }
        return UV{4.0 * x / divisor, 9.0 * y / divisor};
    }
};

/// Tristimulus values X, Y, Z (Y in cd/m² for emissive readings).
struct XYZ {
    double X; ///< X
    double Y; ///< Y, the luminance
    double Z; ///< Z

    /// x = X / (X + Y + Z), y = Y / (X + Y + Z); empty when the sum is not positive and finite,
    /// so a dark reading has no chromaticity rather than a made-up one.
    std::optional<Chromaticity> chromaticity() const
    {
        const double sum = X + Y + Z;
        if (!(sum > 0.0) || !std::isfinite(sum)) {
            return std::nullopt;
        }
        return Chromaticity{X / sum, Y / sum};
    }
};

/// Luminance Y with chromaticity x, y and z = 1 − x − y, as the Yxy measurements give them.
struct Yxy {
    double Y; ///< luminance
    double x; ///< chromaticity x
    double y; ///< chromaticity y
    double z; ///< 1 − x − y

    /// The x, y pair.
    Chromaticity chromaticity() const { return Chromaticity{x, y}; }
    /// X = x·Y/y, Z = z·Y/y; empty when y is not positive.
    std::optional<XYZ> xyz() const
    {
        if (!(y > 0.0)) {
            return std::nullopt;
        }
        return XYZ{x * Y / y, Y, z * Y / y};
    }
};

/// Sensor values of the three channels R, G, B (Hz, dark frequency subtracted).
struct RGB {
    double R; ///< the red-filtered channel
    double G; ///< the green-filtered channel
    double B; ///< the blue-filtered channel
};

/// The range of a reading or of one of its channels (OrviReadingRange_t).
enum class Range : std::uint32_t {
    Ok = OrviRangeOk,
    Under = OrviRangeUnder,
    Over = OrviRangeOver
};

/// What a verdict judges (OrviReadingKind_t; a verdict exists only for the last two).
enum class ReadingKind : std::uint32_t {
    None = OrviReadingNone,
    Emissive = OrviReadingEmissive,
    Ambient = OrviReadingAmbient
};

/// A value with the bound of its uncertainty (value ± uncertainty).
struct Uncertain {
    double value;       ///< the value
    double uncertainty; ///< the bound of its uncertainty, in the value's unit
};

/// One channel of a reading: its range, its light after the dark signal and its bound (Hz).
struct ChannelVerdict {
    Range range;     ///< under, over or within the channel's range
    Uncertain light; ///< the light after the dark signal, with its bound (Hz)
};

/// The verdict on a reading (OrviGetReadingVerdict): the limits are those of orvi.h.
struct ReadingVerdict {
    ReadingKind kind;                       ///< emissive or ambient
    Range range;                            ///< the reading as a whole
    std::array<ChannelVerdict, 3> channels; ///< R, G, B
    Uncertain Y;                            ///< Y in its matrix's units, with its bound
    std::optional<Uncertain> x;             ///< empty when X + Y + Z is 0
    std::optional<Uncertain> y;             ///< empty when X + Y + Z is 0
};

/// A 3×3 matrix, row-major: X = m[0]·R + m[1]·G + m[2]·B, and so on.
using Matrix = std::array<double, 9>;

/// The external measurement modes of OrviSetMeasurementMode.
enum class MeasurementMode : std::uint32_t {
    Default = OrviMeasurementModeDefault,
    AdaptivePeriod = OrviMeasurementModeAdaptivePeriod,
    AdaptivePeriodAlt = OrviMeasurementModeAdaptivePeriodAlt,
    NoProcedure = OrviMeasurementModeNoProcedure,
    Frequency = OrviMeasurementModeFrequency,
    Automatic = OrviMeasurementModeAutomatic,
    FixedPeriod = OrviMeasurementModeFixedPeriod,
    EstimatedPeriod = OrviMeasurementModeEstimatedPeriod,
    AIO = OrviMeasurementModeAIO
};

/// The stored luminance unit (a setting only: no value is scaled by it).
enum class LuminanceUnits : std::uint32_t {
    FootLambert = OrviLuminanceUnitsFootLambert,
    CandelaPerSquareMetre = OrviLuminanceUnitsCandelaPerSquareMetre
};

/// LED modes of OrviSetLEDControl.
enum class LEDMode : std::uint32_t {
    Single = OrviLEDModeSingle,
    Blink = OrviLEDModeBlink,
    SlowBlink = OrviLEDModeSlowBlink
};

/// Which matrices a colour-matching-function file replaces.
enum class CMFTarget : std::uint16_t {
    Emissive = OrviCMFTargetEmissive,
    Ambient = OrviCMFTargetAmbient,
    Both = OrviCMFTargetBoth
};

/// The kinds of catalogue entry.
enum class CalibrationKind : std::uint32_t {
    StoredMatrix = CalMatrix, ///< the identity or a stored matrix slot
    GenericCMF = CalGenericCMF,
    MappedDisplay = CalMappedDisplay,
    UserDisplay = CalUserDisplay
};

/// Times in seconds, as the instrument's settings count them; any std::chrono duration converts.
using Seconds = std::chrono::duration<double>;

/// The LED settings of OrviSetLEDControl / OrviGetLEDControlSettings.
struct LEDSettings {
    LEDMode mode;       ///< single, blink or slow blink
    Seconds time1;      ///< the first time (OrviSetLEDControl's time1)
    Seconds time2;      ///< the second time, not sent for LEDMode::Single
    std::uint8_t count; ///< the number of repetitions
};

/// Identity of an instrument (OrviGetDeviceInfo).
struct DeviceInfo {
    std::string identity_text10;                  ///< OrviDeviceInfo_t::identityText10
    std::array<std::uint8_t, 2> identity_bytes11; ///< OrviDeviceInfo_t::identityBytes11
    std::string identity_text12;                  ///< OrviDeviceInfo_t::identityText12
    std::string identity_text13;                  ///< OrviDeviceInfo_t::identityText13
    bool locked;                                  ///< OrviDeviceInfo_t::lockFlag is set
};

/// Hardware revision (OrviFuncGetHardwareInformation).
struct HardwareRevision {
    std::uint8_t major; ///< the major revision
    std::uint8_t minor; ///< the minor revision
};

/// One entry of the calibration catalogue, copied out of the library's entry.
struct Calibration {
    std::size_t position;        ///< place in the catalogue, from 0
    CalibrationKind kind;        ///< what the entry calibrates from
    std::int16_t index;          ///< the entry's own index field (stored-matrix slot, -1 identity)
    std::uint64_t creation_time; ///< CalibrationEntry::creationTime
    std::string path;            ///< CalibrationEntry::path
    std::string name;            ///< CalibrationEntry::name
    std::string label;           ///< CalibrationEntry::label, which choose(std::string_view) takes
    bool current;                ///< the current calibration when the catalogue was read
};

/// One sample of a matrix fit: a reference reading, the instrument's R, G, B, and a weight.
struct FitSample {
    Yxy reference;       ///< the reference instrument's reading
    RGB measured;        ///< this instrument's R, G, B of the same patch
    double weight = 1.0; ///< the sample's weight in the fit
};

/// The instrument's two memories.
enum class Memory {
    Internal,
    External
};

/// Size of a memory image in bytes: 256 internal, 8192 external.
constexpr std::size_t MemorySize(Memory memory)
{
    return memory == Memory::Internal ? 256 : 8192;
}

/// Which checks a memory-image write makes before it writes.
enum class ImageChecks {
    All, ///< every rule of OrviCheckMemoryImage
    Size ///< the size only (writing an image known to be foreign or damaged)
};

/// The rule a memory image breaks (OrviImageRule_t).
enum class ImageRule : std::uint32_t {
    Fits = OrviImageFits,
    Size = OrviImageSize,
    RecordErased = OrviImageRecordErased,
    Checksum = OrviImageChecksum,
    Sensitivities = OrviImageSensitivities,
    SerialNumber = OrviImageSerialNumber
};

/// What OrviCheckMemoryImage found: the first rule broken and what the rules compared.
struct ImageCheck {
    ImageRule rule;                  ///< the first rule broken, or ImageRule::Fits
    std::uint16_t stored_checksum;   ///< external: the image's stored checksum
    std::uint16_t computed_checksum; ///< external: the sum the checksum covers
    std::string image_serial_number; ///< internal: the image's ("" for none)
    std::string instrument_serial;   ///< internal: the instrument's ("" for none)

    /// True when the image breaks no rule.
    bool fits() const { return rule == ImageRule::Fits; }
};

/// @}

/// @defgroup cpp_instrument C++: instruments and the registry
/// @{

/// One registered instrument, by its handle. Move-only; closes the instrument in its destructor
/// when open() or quick_open() of this object succeeded. The handle stays the library's: it is
/// valid until OrviDestroy (the Registry's destructor), after which calls fail with
/// OrviErrInvalidDeviceHandle. Each call behaves as the C function it names.
template <class Policy>
class BasicInstrument {
public:
    /// What a call yielding a T returns: the T (Instrument) or a Result<T> (NothrowInstrument).
    template <class T>
    using Return = typename Policy::template Return<T>;

    /// Wraps a handle from OrviGetDeviceHandle (not opened by this object).
    explicit BasicInstrument(void *handle) noexcept : handle_(handle) {}
    BasicInstrument(const BasicInstrument &) = delete;
    BasicInstrument &operator=(const BasicInstrument &) = delete;
    /// Takes over @p other's handle and its duty to close; @p other is left without a handle.
    BasicInstrument(BasicInstrument &&other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)),
          opened_(std::exchange(other.opened_, false))
    {
    }
    /// Closes this object's instrument if it opened it, then takes over @p other's.
    BasicInstrument &operator=(BasicInstrument &&other) noexcept
    {
        if (this != &other) {
            CloseIfOpened();
            handle_ = std::exchange(other.handle_, nullptr);
            opened_ = std::exchange(other.opened_, false);
        }
        return *this;
    }
    ~BasicInstrument() { CloseIfOpened(); }

    /// The C handle, for the C functions this class does not wrap.
    void *handle() const noexcept { return handle_; }

    // --- Open and close -------------------------------------------------------------------

    /// Full open: unlock, calibration records, matrices, catalogue (OrviDeviceOpen).
    Return<void> open() { return Opened(OrviDeviceOpen(handle_), "OrviDeviceOpen"); }
    /// Identity only, no unlock (OrviDeviceQuickOpen).
    Return<void> quick_open()
    {
        return Opened(OrviDeviceQuickOpen(handle_), "OrviDeviceQuickOpen");
    }
    /// Closes the instrument (OrviDeviceClose); the destructor then closes nothing.
    Return<void> close()
    {
        opened_ = false;
        return Policy::Finish(detail::Check(OrviDeviceClose(handle_), "OrviDeviceClose"));
    }

    // --- Identity -------------------------------------------------------------------------

    /// Identity fields and the lock flag (OrviGetDeviceInfo).
    Return<DeviceInfo> device_info() const
    {
        OrviDeviceInfo_t info{};
        return Policy::Finish(
            detail::Finish<DeviceInfo>(OrviGetDeviceInfo(handle_, &info), "OrviGetDeviceInfo", [&] {
                return DeviceInfo{
                    detail::FieldText(info.identityText10, sizeof info.identityText10),
                    {info.identityBytes11[0], info.identityBytes11[1]},
                    detail::FieldText(info.identityText12, sizeof info.identityText12),
                    detail::FieldText(info.identityText13, sizeof info.identityText13),
                    info.lockFlag != 0};
            }));
    }
    /// The serial number (OrviGetSerialNumber).
    Return<std::string> serial_number() const
    {
        return Text<21>(OrviGetSerialNumber, "OrviGetSerialNumber");
    }
    /// The firmware's version text (OrviFuncGetVersionString).
    Return<std::string> version_string() const
    {
        return Text<63>(OrviFuncGetVersionString, "OrviFuncGetVersionString");
    }
    /// The firmware version number (OrviFuncGetFWVersion).
    Return<std::uint16_t> firmware_version() const
    {
        return Get<std::uint16_t>(OrviFuncGetFWVersion, "OrviFuncGetFWVersion");
    }
    /// The hardware revision (OrviFuncGetHardwareInformation).
    Return<HardwareRevision> hardware_revision() const
    {
        std::uint8_t major = 0;
        std::uint8_t minor = 0;
        return Policy::Finish(detail::Finish<HardwareRevision>(
            OrviFuncGetHardwareInformation(handle_, &major, &minor),
            "OrviFuncGetHardwareInformation", [&] {
                return HardwareRevision{major, minor};
            }));
    }
    /// The device number (OrviFuncGetDeviceNumber).
    Return<std::uint32_t> device_number() const
    {
        return Get<std::uint32_t>(OrviFuncGetDeviceNumber, "OrviFuncGetDeviceNumber");
    }
    /// The system path of the instrument's HID interface (OrviFuncGetDevicePath).
    Return<std::string> device_path() const
    {
        char path[1024] = {};
        return Policy::Finish(detail::Finish<std::string>(
            OrviFuncGetDevicePath(handle_, path, sizeof path), "OrviFuncGetDevicePath",
            [&] { return std::string(path); }));
    }
    /// Success when the all-in-one mode can be used (OrviSupportsAIOMode: OrviErrDeviceNotOpen,
    /// OrviErrFunctionNotSupported otherwise).
    Return<void> supports_aio() const
    {
        return Policy::Finish(detail::Check(OrviSupportsAIOMode(handle_), "OrviSupportsAIOMode"));
    }

    // --- Settings -------------------------------------------------------------------------

    /// The measurement mode setting (OrviGetMeasurementMode).
    Return<MeasurementMode> measurement_mode() const
    {
        return Policy::Finish(Read<MeasurementMode, OrviMeasurementMode_t>(
            OrviGetMeasurementMode, "OrviGetMeasurementMode"));
    }
    /// Sets the measurement mode to @p mode (OrviSetMeasurementMode).
    Return<void> set_measurement_mode(MeasurementMode mode)
    {
        return Set(OrviSetMeasurementMode(handle_, static_cast<OrviMeasurementMode_t>(mode)),
                   "OrviSetMeasurementMode");
    }
    /// The stored luminance unit (OrviGetLuminanceUnits).
    Return<LuminanceUnits> luminance_units() const
    {
        return Policy::Finish(Read<LuminanceUnits, OrviLuminanceUnits_t>(OrviGetLuminanceUnits,
                                                                         "OrviGetLuminanceUnits"));
    }
    /// Stores @p units as the luminance unit (OrviSetLuminanceUnits).
    Return<void> set_luminance_units(LuminanceUnits units)
    {
        return Set(OrviSetLuminanceUnits(handle_, static_cast<OrviLuminanceUnits_t>(units)),
                   "OrviSetLuminanceUnits");
    }
    /// The integration time (OrviGetIntegrationTime).
    Return<Seconds> integration_time() const
    {
        return Policy::Finish(
            Read<Seconds, double>(OrviGetIntegrationTime, "OrviGetIntegrationTime"));
    }
    /// Sets the integration time to @p time (OrviSetIntegrationTime).
    Return<void> set_integration_time(Seconds time)
    {
        return Set(OrviSetIntegrationTime(handle_, time.count()), "OrviSetIntegrationTime");
    }
    /// The target LCD time (OrviGetTargetLCDTime).
    Return<Seconds> target_lcd_time() const
    {
        return Policy::Finish(Read<Seconds, double>(OrviGetTargetLCDTime, "OrviGetTargetLCDTime"));
    }
    /// Sets the target LCD time to @p time (OrviSetTargetLCDTime).
    Return<void> set_target_lcd_time(Seconds time)
    {
        return Set(OrviSetTargetLCDTime(handle_, time.count()), "OrviSetTargetLCDTime");
    }
    /// The backlight frequency setting in Hz (OrviGetBacklightFreq).
    Return<std::uint16_t> backlight_frequency_setting() const
    {
        return Get<std::uint16_t>(OrviGetBacklightFreq, "OrviGetBacklightFreq");
    }
    /// Sets the backlight frequency setting to @p hertz (OrviSetBacklightFreq).
    Return<void> set_backlight_frequency(std::uint16_t hertz)
    {
        return Set(OrviSetBacklightFreq(handle_, hertz), "OrviSetBacklightFreq");
    }
    /// The backlight synchronisation setting (OrviGetBacklightFreqSync).
    Return<std::uint8_t> backlight_sync() const
    {
        return Get<std::uint8_t>(OrviGetBacklightFreqSync, "OrviGetBacklightFreqSync");
    }
    /// Sets the backlight synchronisation to @p sync (OrviSetBacklightFreqSync).
    Return<void> set_backlight_sync(std::uint8_t sync)
    {
        return Set(OrviSetBacklightFreqSync(handle_, sync), "OrviSetBacklightFreqSync");
    }

    // --- Measurement ----------------------------------------------------------------------

    /// One emissive reading as Y, x, y, z (OrviMeasureYxy).
    Return<Yxy> measure_yxy()
    {
        return Policy::Finish(Values<Yxy, 4>(OrviMeasureYxy, "OrviMeasureYxy"));
    }
    /// One emissive reading as X, Y, Z (OrviMeasureXYZ).
    Return<XYZ> measure_xyz()
    {
        return Policy::Finish(Values<XYZ, 3>(OrviMeasureXYZ, "OrviMeasureXYZ"));
    }
    /// One reading of the three sensor channels (OrviMeasureRGB).
    Return<RGB> measure_rgb()
    {
        return Policy::Finish(Values<RGB, 3>(OrviMeasureRGB, "OrviMeasureRGB"));
    }
    /// One reading in @p mode (OrviMeasure; the mode setting is not changed).
    Return<Yxy> measure(MeasurementMode mode,
                        LuminanceUnits units = LuminanceUnits::CandelaPerSquareMetre)
    {
        double v[4] = {};
        return Policy::Finish(
            detail::Finish<Yxy>(OrviMeasure(handle_, static_cast<OrviLuminanceUnits_t>(units),
                                            static_cast<OrviMeasurementMode_t>(mode), v),
                                "OrviMeasure", [&] {
                                    return Yxy{v[0], v[1], v[2], v[3]};
                                }));
    }
    /// Ambient light through the diffuser (OrviMeasureAmbient).
    Return<Yxy> measure_ambient()
    {
        return Policy::Finish(Values<Yxy, 4>(OrviMeasureAmbient, "OrviMeasureAmbient"));
    }
    /// The backlight flicker frequency in Hz (0 steady, 1 dark; OrviMeasureBacklightFrequency).
    Return<std::uint16_t> measure_backlight_frequency()
    {
        return Get<std::uint16_t>(OrviMeasureBacklightFrequency, "OrviMeasureBacklightFrequency");
    }
    /// One capture of 256 light samples every interval x 100 us (OrviCaptureBacklight).
    Return<std::array<std::uint8_t, 256>> capture_backlight(std::uint8_t interval)
    {
        std::array<std::uint8_t, 256> samples{};
        return Policy::Finish(detail::Finish<std::array<std::uint8_t, 256>>(
            OrviCaptureBacklight(handle_, interval, samples.data()), "OrviCaptureBacklight",
            [&] { return samples; }));
    }
    /// The verdict on the last emissive or ambient reading; empty when there is none (none
    /// yet, or the last measurement failed).
    Return<std::optional<ReadingVerdict>> reading_verdict() const
    {
        OrviReadingVerdict_t v{};
        return Policy::Finish(detail::Finish<std::optional<ReadingVerdict>>(
            OrviGetReadingVerdict(handle_, &v), "OrviGetReadingVerdict",
            [&]() -> std::optional<ReadingVerdict> {
                if (v.kind == OrviReadingNone) {
                    return std::nullopt;
                }
                ReadingVerdict verdict{static_cast<ReadingKind>(v.kind),
                                       static_cast<Range>(v.range),
                                       {},
                                       {v.Y, v.uncertaintyOfY},
                                       std::nullopt,
                                       std::nullopt};
                for (std::size_t i = 0; i < 3; ++i) {
                    verdict.channels[i] = {static_cast<Range>(v.channelRange[i]),
                                           {v.channelValue[i], v.channelUncertainty[i]}};
                }
                if (v.chromaticityDefined != 0) {
                    verdict.x = Uncertain{v.x, v.uncertaintyOfx};
                    verdict.y = Uncertain{v.y, v.uncertaintyOfy};
                }
                return verdict;
            }));
    }
    /// The last reading as Y, x, y (OrviGetLastMeasurement, OrviResultYxy).
    Return<Yxy> last_yxy() const { return Last<Yxy>(OrviResultYxy); }
    /// The last reading as X, Y, Z (OrviGetLastMeasurement, OrviResultXYZ).
    Return<XYZ> last_xyz() const { return Last<XYZ>(OrviResultXYZ); }
    /// The last reading's channels (OrviGetLastMeasurement, OrviResultRGB).
    Return<RGB> last_rgb() const { return Last<RGB>(OrviResultRGB); }
    /// R, G, B through the current matrix (OrviFuncRGBToXYZ).
    Return<XYZ> rgb_to_xyz(const RGB &rgb) const
    {
        const double in[3] = {rgb.R, rgb.G, rgb.B};
        double out[3] = {};
        return Policy::Finish(
            detail::Finish<XYZ>(OrviFuncRGBToXYZ(handle_, in, out), "OrviFuncRGBToXYZ", [&] {
                return XYZ{out[0], out[1], out[2]};
            }));
    }

    // --- LED and diffuser -----------------------------------------------------------------

    /// Sets the LED to @p led (OrviSetLEDControl).
    Return<void> set_led(const LEDSettings &led)
    {
        return Set(OrviSetLEDControl(handle_, static_cast<OrviLEDMode_t>(led.mode),
                                     led.time1.count(), led.time2.count(), led.count),
                   "OrviSetLEDControl");
    }
    /// The LED settings (OrviGetLEDControlSettings).
    Return<LEDSettings> led() const
    {
        OrviLEDMode_t mode = 0;
        double time1 = 0;
        double time2 = 0;
        std::uint8_t count = 0;
        return Policy::Finish(detail::Finish<LEDSettings>(
            OrviGetLEDControlSettings(handle_, &mode, &time1, &time2, &count),
            "OrviGetLEDControlSettings", [&] {
                return LEDSettings{static_cast<LEDMode>(mode), Seconds(time1), Seconds(time2),
                                   count};
            }));
    }
    /// Where the diffuser is (OrviReadDiffuserPosition).
    Return<std::uint8_t> diffuser_position() const
    {
        return Get<std::uint8_t>(OrviReadDiffuserPosition, "OrviReadDiffuserPosition");
    }

    // --- Calibration ----------------------------------------------------------------------

    /// The catalogue, copied out: valid as a list of values after any later change.
    Return<std::vector<Calibration>> catalogue() const { return Policy::Finish(ReadCatalogue()); }
    /// The current calibration.
    Return<Calibration> current_calibration() const
    {
        return Policy::Finish(Select([](const Calibration &entry) { return entry.current; }));
    }
    /// Makes @p entry current (OrviSetCalibration). The entry is looked up again at its
    /// position and must still carry the same kind and label; OrviErrInvalidArgument otherwise.
    Return<void> choose(const Calibration &entry)
    {
        return Policy::Finish(ChooseWhere([&](const Calibration &candidate) {
            return candidate.position == entry.position && candidate.kind == entry.kind &&
                   candidate.label == entry.label;
        }));
    }
    /// Makes the first entry with this label current; OrviErrInvalidArgument when none has it.
    Return<void> choose(std::string_view label)
    {
        return Policy::Finish(
            ChooseWhere([&](const Calibration &candidate) { return candidate.label == label; }));
    }
    /// Calibrates for the display type of a display-data file (OrviSetCalibrationFromFile; the
    /// path is passed in the system's narrow encoding, as that function opens it).
    Return<void> calibrate_from_file(const std::filesystem::path &path)
    {
        return Set(OrviSetCalibrationFromFile(handle_, path.string().c_str()),
                   "OrviSetCalibrationFromFile");
    }
    /// Calibrates from display data in memory (OrviSetCalibrationFromBuffer; the library keeps
    /// its own copy). More than 4 GiB: OrviErrInvalidArgument, nothing changed.
    Return<void> calibrate_from_buffer(const void *data, std::size_t length)
    {
        if (length > UINT32_MAX) {
            return Policy::Finish(
                Result<void>::Failure(OrviErrInvalidArgument, "OrviSetCalibrationFromBuffer"));
        }
        return Set(OrviSetCalibrationFromBuffer(handle_, data, static_cast<std::uint32_t>(length)),
                   "OrviSetCalibrationFromBuffer");
    }
    /// Calibrates from the display data in @p data, as calibrate_from_buffer(const void *,
    /// std::size_t).
    Return<void> calibrate_from_buffer(const std::vector<std::uint8_t> &data)
    {
        return calibrate_from_buffer(data.data(), data.size());
    }
    /// The folder of the mapping file and the display-data files (OrviSetSupportFilePath).
    Return<void> set_support_folder(const std::filesystem::path &folder)
    {
        return Set(OrviSetSupportFilePath(handle_, detail::Utf8(folder).c_str()),
                   "OrviSetSupportFilePath");
    }
    /// Colour-matching functions from a "<CMFDATA>" file (OrviLoadCMFDataFile).
    Return<void> load_cmf_file(const std::filesystem::path &path,
                               CMFTarget target = CMFTarget::Both)
    {
        return Set(OrviLoadCMFDataFile(handle_, detail::Utf8(path).c_str(),
                                       static_cast<std::uint16_t>(target)),
                   "OrviLoadCMFDataFile");
    }
    /// A matrix fitted to 3..32 samples (OrviFuncCalculateCalibrationMatrix).
    Return<Matrix> fit_matrix(const std::vector<FitSample> &samples) const
    {
        return Policy::Finish(Fit(samples));
    }
    /// A copy of the current matrix (OrviFuncGetCurrentMatrix).
    Return<Matrix> current_matrix() const
    {
        return MatrixAt(OrviFuncGetCurrentMatrix, "OrviFuncGetCurrentMatrix");
    }
    /// A copy of the ambient matrix (OrviFuncGetAmbientMatrix).
    Return<Matrix> ambient_matrix() const
    {
        return MatrixAt(OrviFuncGetAmbientMatrix, "OrviFuncGetAmbientMatrix");
    }

    // --- Memory images --------------------------------------------------------------------

    /// The whole memory (OrviFuncReadInternalEEPROM / OrviFuncReadExternalEEPROM).
    Return<std::vector<std::uint8_t>> read_memory(Memory memory) const
    {
        return Policy::Finish(ReadImage(memory));
    }
    /// Checks an image against this instrument before it is written (OrviCheckMemoryImage): a
    /// broken rule is a result, not an error; only a failure to check is one.
    Return<ImageCheck> check_memory_image(Memory memory,
                                          const std::vector<std::uint8_t> &image) const
    {
        return Policy::Finish(CheckImage(memory, image));
    }
    /// Writes a whole memory image and reads it back. Before anything is written, with
    /// ImageChecks::All, every rule of OrviCheckMemoryImage, failing with its status: a size
    /// other than MemorySize(memory), other sensor sensitivities or another serial number are
    /// OrviErrInvalidArgument, an erased record or one whose checksum does not hold
    /// OrviErrCalibrationChecksum. ImageChecks::Size checks the size only
    /// (OrviErrInvalidArgument). A read-back that differs from the image is
    /// OrviErrMemoryResetVerify.
    Return<void> write_memory(Memory memory, const std::vector<std::uint8_t> &image,
                              ImageChecks checks = ImageChecks::All)
    {
        return Policy::Finish(WriteImage(memory, image, checks));
    }

private:
    template <class T, class Function>
    auto Get(Function function, const char *name) const
    {
        return Policy::Finish(Read<T, T>(function, name));
    }

    // Reads a C value of type Raw and converts it to T.
    template <class T, class Raw, class Function>
    Result<T> Read(Function function, const char *name) const
    {
        Raw raw{};
        return detail::Finish<T>(function(handle_, &raw), name, [&] { return T(raw); });
    }

    template <std::size_t Size, class Function>
    auto Text(Function function, const char *name) const
    {
        char text[Size] = {};
        return Policy::Finish(detail::Finish<std::string>(
            function(handle_, text), name, [&] { return detail::FieldText(text, Size); }));
    }

    template <class T, std::size_t Count, class Function>
    Result<T> Values(Function function, const char *name)
    {
        double v[Count] = {};
        return detail::Finish<T>(function(handle_, v), name, [&] { return Make<T, Count>(v); });
    }

    template <class T>
    auto Last(std::uint32_t kind) const
    {
        double v[3] = {};
        return Policy::Finish(detail::Finish<T>(OrviGetLastMeasurement(handle_, kind, 0, v),
                                                "OrviGetLastMeasurement",
                                                [&] { return Make<T, 3>(v); }));
    }

    // A reading from the Count doubles a C call filled (Yxy's z is 1 - x - y when only three came).
    template <class T, std::size_t Count>
    static T Make(const double *v)
    {
        if constexpr (std::is_same_v<T, Yxy>) {
            return Yxy{v[0], v[1], v[2], Count == 4 ? v[3] : 1.0 - v[1] - v[2]};
        } else {
            return T{v[0], v[1], v[2]};
        }
    }

    auto Set(OrviStatus_t status, const char *name)
    {
        return Policy::Finish(detail::Check(status, name));
    }

    auto Opened(OrviStatus_t status, const char *name)
    {
        opened_ = opened_ || status == OrviSuccess;
        return Policy::Finish(detail::Check(status, name));
    }

    void CloseIfOpened() noexcept
    {
        if (opened_) {
            OrviDeviceClose(handle_);
            opened_ = false;
        }
    }

    template <class Function>
    auto MatrixAt(Function function, const char *name) const
    {
        double *matrix = nullptr;
        return Policy::Finish(detail::Finish<Matrix>(function(handle_, &matrix), name, [&] {
            Matrix copy{};
            std::memcpy(copy.data(), matrix, sizeof copy);
            return copy;
        }));
    }

    // The library's entry pointers in catalogue order, and the current entry's.
    Result<std::vector<CalibrationEntry *>> Entries(CalibrationEntry **current) const
    {
        std::uint32_t count = 0;
        CalibrationEntry **list = nullptr;
        if (const auto status = OrviGetCalibrationList(handle_, &count, &list); status != 0) {
            return Result<std::vector<CalibrationEntry *>>::Failure(status,
                                                                    "OrviGetCalibrationList");
        }
        if (const auto status = OrviGetCalibration(handle_, current); status != 0) {
            return Result<std::vector<CalibrationEntry *>>::Failure(status, "OrviGetCalibration");
        }
        return std::vector<CalibrationEntry *>(list, list + count);
    }

    static Calibration Copy(std::size_t position, const CalibrationEntry &entry, bool current)
    {
        return Calibration{position,
                           static_cast<CalibrationKind>(entry.type),
                           entry.index,
                           entry.creationTime,
                           detail::FieldText(entry.path, sizeof entry.path),
                           detail::FieldText(entry.name, sizeof entry.name),
                           detail::FieldText(entry.label, sizeof entry.label),
                           current};
    }

    Result<std::vector<Calibration>> ReadCatalogue() const
    {
        CalibrationEntry *current = nullptr;
        auto entries = Entries(&current);
        if (!entries) {
            return Result<std::vector<Calibration>>::Failure(entries.status(), entries.function());
        }
        std::vector<Calibration> catalogue;
        for (std::size_t i = 0; i < entries.value().size(); ++i) {
            catalogue.push_back(Copy(i, *entries.value()[i], entries.value()[i] == current));
        }
        return catalogue;
    }

    template <class Predicate>
    Result<Calibration> Select(Predicate predicate) const
    {
        auto catalogue = ReadCatalogue();
        if (!catalogue) {
            return Result<Calibration>::Failure(catalogue.status(), catalogue.function());
        }
        for (const Calibration &entry : catalogue.value()) {
            if (predicate(entry)) {
                return entry;
            }
        }
        return Result<Calibration>::Failure(OrviErrInvalidArgument, "OrviGetCalibration");
    }

    template <class Predicate>
    Result<void> ChooseWhere(Predicate predicate)
    {
        CalibrationEntry *current = nullptr;
        auto entries = Entries(&current);
        if (!entries) {
            return Result<void>::Failure(entries.status(), entries.function());
        }
        for (std::size_t i = 0; i < entries.value().size(); ++i) {
            CalibrationEntry *entry = entries.value()[i];
            if (predicate(Copy(i, *entry, entry == current))) {
                return detail::Check(OrviSetCalibration(handle_, entry), "OrviSetCalibration");
            }
        }
        return Result<void>::Failure(OrviErrInvalidArgument, "OrviSetCalibration");
    }

    Result<Matrix> Fit(const std::vector<FitSample> &samples) const
    {
        std::vector<double> reference;
        std::vector<double> measured;
        std::vector<double> weights;
        for (const FitSample &sample : samples) {
            reference.insert(reference.end(), {sample.reference.Y, sample.reference.x,
                                               sample.reference.y, sample.reference.z});
            measured.insert(measured.end(),
                            {sample.measured.R, sample.measured.G, sample.measured.B});
            weights.push_back(sample.weight);
        }
        if (samples.size() > UINT16_MAX) {
            return Result<Matrix>::Failure(OrviErrInvalidArgument,
                                           "OrviFuncCalculateCalibrationMatrix");
        }
        Matrix matrix{};
        return detail::Finish<Matrix>(
            OrviFuncCalculateCalibrationMatrix(
                handle_, reference.data(), 0, measured.data(), weights.data(),
                static_cast<std::uint16_t>(samples.size()), matrix.data()),
            "OrviFuncCalculateCalibrationMatrix", [&] { return matrix; });
    }

    Result<std::vector<std::uint8_t>> ReadImage(Memory memory) const
    {
        std::vector<std::uint8_t> image(MemorySize(memory));
        const bool internal = memory == Memory::Internal;
        const OrviStatus_t status = internal ? OrviFuncReadInternalEEPROM(handle_, image.data())
                                             : OrviFuncReadExternalEEPROM(handle_, image.data());
        return detail::Finish<std::vector<std::uint8_t>>(
            status, internal ? "OrviFuncReadInternalEEPROM" : "OrviFuncReadExternalEEPROM",
            [&] { return std::move(image); });
    }

    // OrviCheckMemoryImage, with a broken rule as its result.
    Result<ImageCheck> CheckImage(Memory memory, const std::vector<std::uint8_t> &image) const
    {
        OrviImageCheck_t c{};
        const OrviStatus_t status = OrviCheckMemoryImage(
            handle_, memory == Memory::Internal ? OrviMemoryInternal : OrviMemoryExternal,
            image.data(), image.size(), &c);
        const bool checked = status == OrviSuccess ||
                             (c.rule != OrviImageFits && c.rule != OrviImageUnchecked);
        return detail::Finish<ImageCheck>(checked ? OrviSuccess : status, "OrviCheckMemoryImage",
                                          [&] {
                                              return ImageCheck{static_cast<ImageRule>(c.rule),
                                                                c.storedChecksum,
                                                                c.computedChecksum,
                                                                c.imageSerialNumber,
                                                                c.instrumentSerial};
                                          });
    }

    // The checks that come before a write, failing with the status of the rule broken.
    Result<void> CheckBeforeWrite(Memory memory, const std::vector<std::uint8_t> &image,
                                  ImageChecks checks) const
    {
        const char *name = memory == Memory::Internal ? "OrviFuncWriteInternalEEPROM"
                                                      : "OrviFuncWriteExternalEEPROM";
        if (checks == ImageChecks::Size) {
            return image.size() == MemorySize(memory)
                       ? Result<void>()
                       : Result<void>::Failure(OrviErrInvalidArgument, name);
        }
        OrviImageCheck_t c{};
        const OrviStatus_t status = OrviCheckMemoryImage(
            handle_, memory == Memory::Internal ? OrviMemoryInternal : OrviMemoryExternal,
            image.data(), image.size(), &c);
        if (status == OrviSuccess) {
            return {};
        }
        return Result<void>::Failure(status, c.rule == OrviImageUnchecked ? "OrviCheckMemoryImage"
                                                                           : name);
    }

    Result<void> WriteImage(Memory memory, const std::vector<std::uint8_t> &image,
                            ImageChecks checks)
    {
        if (auto checked = CheckBeforeWrite(memory, image, checks); !checked) {
            return checked;
        }
        const bool internal = memory == Memory::Internal;
        const char *name = internal ? "OrviFuncWriteInternalEEPROM" : "OrviFuncWriteExternalEEPROM";
        const OrviStatus_t status = internal ? OrviFuncWriteInternalEEPROM(handle_, image.data())
                                             : OrviFuncWriteExternalEEPROM(handle_, image.data());
        if (status != OrviSuccess) {
            return Result<void>::Failure(status, name);
        }
        auto back = ReadImage(memory);
        if (!back) {
            return Result<void>::Failure(back.status(), back.function());
        }
        return back.value() == image ? Result<void>()
                                     : Result<void>::Failure(OrviErrMemoryResetVerify, name);
    }

    void *handle_ = nullptr;
    bool opened_ = false;
};

/// What the registry knows of an instrument before it is opened.
struct InstrumentDescription {
    std::uint32_t index;     ///< for Registry::instrument
    std::string device_path; ///< the system path of its HID interface
};

/// The library's registry: OrviInitialize on construction (no instrument found is not a
/// failure: the registry is then empty), OrviDestroy on destruction. Keep one Registry at a time,
/// alive longer than every Instrument taken from it. Move-only.
template <class Policy>
class BasicRegistry {
public:
    /// What a call yielding a T returns: the T (Registry) or a Result<T> (NothrowRegistry).
    template <class T>
    using Return = typename Policy::template Return<T>;
    /// The instruments this registry gives.
    using Instrument = BasicInstrument<Policy>;

    /// Registers the attached instruments. With ThrowOnError a failure other than
    /// OrviErrNoDeviceFound throws; with ReturnResult it is kept in initialization().
    BasicRegistry() : initialization_(Register()) { ThrowIfPolicyThrows(); }
    BasicRegistry(const BasicRegistry &) = delete;
    BasicRegistry &operator=(const BasicRegistry &) = delete;
    /// Takes over @p other's registry: @p other no longer destroys it.
    BasicRegistry(BasicRegistry &&other) noexcept
        : initialization_(other.initialization_), owner_(std::exchange(other.owner_, false))
    {
    }
    BasicRegistry &operator=(BasicRegistry &&) = delete;
    ~BasicRegistry()
    {
        if (owner_) {
            OrviDestroy();
        }
    }

    /// The outcome of the registration made by the constructor.
    const Result<void> &initialization() const noexcept { return initialization_; }

    /// Number of registered instruments.
    std::uint32_t size() const noexcept { return OrviGetNumberOfDevices(); }

    /// Every registered instrument, in index order.
    Return<std::vector<InstrumentDescription>> instruments() const
    {
        return Policy::Finish(Describe());
    }

    /// The index-th instrument (OrviGetDeviceHandle; OrviErrNoDeviceFound when out of range).
    Return<Instrument> instrument(std::uint32_t index) const
    {
        void *handle = nullptr;
        const OrviStatus_t status = OrviGetDeviceHandle(index, &handle);
        if (status != OrviSuccess) {
            return Policy::Finish(Result<Instrument>::Failure(status, "OrviGetDeviceHandle"));
        }
        return Policy::Finish(Result<Instrument>(Instrument(handle)));
    }

    /// Registers instruments plugged in since (OrviInitialize appends beyond the registry's
    /// size only); returns the new size.
    Return<std::uint32_t> refresh() { return Policy::Finish(RegisterAndCount()); }

    /// After an unplug or a time-out: OrviDestroy, then OrviInitialize. Every Instrument taken
    /// before becomes stale; take new ones. Returns the new size.
    Return<std::uint32_t> reset()
    {
        OrviDestroy();
        return Policy::Finish(RegisterAndCount());
    }

private:
    static Result<void> Register()
    {
        const OrviStatus_t status = OrviInitialize();
        return status == OrviErrNoDeviceFound ? Result<void>()
                                              : detail::Check(status, "OrviInitialize");
    }

    static Result<std::uint32_t> RegisterAndCount()
    {
        auto registered = Register();
        if (!registered) {
            return Result<std::uint32_t>::Failure(registered.status(), registered.function());
        }
        return OrviGetNumberOfDevices();
    }

    void ThrowIfPolicyThrows() const
    {
        if constexpr (std::is_same_v<Policy, ThrowOnError>) {
            initialization_.value();
        }
    }

    Result<std::vector<InstrumentDescription>> Describe() const
    {
        std::vector<InstrumentDescription> found;
        for (std::uint32_t index = 0; index < size(); ++index) {
            void *handle = nullptr;
            if (const auto status = OrviGetDeviceHandle(index, &handle); status != OrviSuccess) {
                return Result<std::vector<InstrumentDescription>>::Failure(status,
                                                                           "OrviGetDeviceHandle");
            }
            char path[1024] = {};
            if (const auto status = OrviFuncGetDevicePath(handle, path, sizeof path);
                status != OrviSuccess) {
                return Result<std::vector<InstrumentDescription>>::Failure(status,
                                                                           "OrviFuncGetDevicePath");
            }
            found.push_back(InstrumentDescription{index, path});
        }
        return found;
    }

    Result<void> initialization_;
    bool owner_ = true;
};

/// An instrument whose failures throw orvi::Error.
using Instrument = BasicInstrument<ThrowOnError>;
/// A registry whose failures throw orvi::Error.
using Registry = BasicRegistry<ThrowOnError>;
/// An instrument whose calls return orvi::Result instead of throwing.
using NothrowInstrument = BasicInstrument<ReturnResult>;
/// A registry whose calls return orvi::Result instead of throwing.
using NothrowRegistry = BasicRegistry<ReturnResult>;

/// @}

/// The version text of the library (OrviGetToolkitVersion).
inline std::string ToolkitVersion()
{
    return OrviGetToolkitVersion(nullptr);
}

} // namespace orvi

#endif // ORVI_HPP
