/**
 * @file orvi_colour.hpp
 * @brief liborvi-colour in C++: a header-only layer over orvi_colour.h.
 *
 * It uses the reading types of orvi.hpp (orvi::XYZ, orvi::Chromaticity, orvi::UV) and calls only
 * the exports of orvi_colour.h, so a program that includes it links liborvi-colour besides
 * liborvi. A result that is not defined for its input (#OrvcErrUndefined) is an empty
 * std::optional, never a number; any other failure, such as a value that is not finite, throws
 * orvi::colour::Error. The definitions are those of orvi_colour.h.
 *
 * @code
 * const orvi::XYZ xyz = instrument.measure_xyz();
 * if (const auto xy = orvi::colour::chromaticity(xyz)) {
 *     if (const auto cct = orvi::colour::correlated_colour_temperature(*xy)) {
 *         std::printf("%.0f K, Duv %+.4f\n", cct->kelvin, cct->duv);
 *     }
 * }
 * @endcode
 */
#ifndef ORVI_COLOUR_HPP
#define ORVI_COLOUR_HPP

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orvi.hpp"
#include "orvi_colour.h"

namespace orvi::colour {

/// @defgroup cpp_colour C++: colorimetry (liborvi-colour)
/// @{

/// A failing status of a liborvi-colour function, with the library's reason where it gives one.
class Error : public std::runtime_error {
public:
    /// @param status the failing status
    /// @param function the C function that returned it (a static string)
    /// @param why the library's sentence for this failure, empty where it gives none
    Error(OrvcStatus_t status, const char *function, std::string why = {})
        : std::runtime_error(std::string(function) + ": " +
                             (why.empty() ? std::string(OrvcStatusText(status)) : why) + " (" +
                             OrvcStatusName(status) + ", " + std::to_string(status) + ")"),
          status_(status), function_(function), why_(std::move(why))
    {
    }

    /// The status as the C function returned it.
    OrvcStatus_t status() const noexcept { return status_; }
    /// The status's name, e.g. "OrvcErrInvalidArgument" (OrvcStatusName).
    const char *name() const noexcept { return OrvcStatusName(status_); }
    /// The C function that failed, e.g. "OrvcXYZToLab".
    const char *function() const noexcept { return function_; }
    /// The library's reason, e.g. "the patch window's page was closed" (may be empty).
    const std::string &why() const noexcept { return why_; }

private:
    OrvcStatus_t status_;
    const char *function_;
    std::string why_;
};

/// CIELAB L*, a*, b*.
struct Lab {
    double L; ///< lightness, 100 for the reference white
    double a; ///< red (positive) to green (negative)
    double b; ///< yellow (positive) to blue (negative)
};

/// A correlated colour temperature and its signed distance from the Planckian locus.
struct ColourTemperature {
    double kelvin; ///< the temperature of the nearest point of the locus
    double duv;    ///< the distance in CIE 1960 u, v; positive above the locus
};

namespace detail {

// True on success, false where the result is undefined; throws Error otherwise.
inline bool Defined(OrvcStatus_t status, const char *function)
{
    if (status == OrvcOk) {
        return true;
    }
    if (status == OrvcErrUndefined) {
        return false;
    }
    throw Error(status, function);
}

inline OrvcXYZ_t ToC(const XYZ &xyz) { return {xyz.X, xyz.Y, xyz.Z}; }

} // namespace detail

/// x, y of tristimulus values (OrvcXYZToxyY); empty when X + Y + Z is 0.
inline std::optional<Chromaticity> chromaticity(const XYZ &xyz)
{
    const OrvcXYZ_t in = detail::ToC(xyz);
    OrvcxyY_t out{};
    if (!detail::Defined(OrvcXYZToxyY(&in, &out), "OrvcXYZToxyY")) {
        return std::nullopt;
    }
    return Chromaticity{out.x, out.y};
}

/// X, Y, Z of chromaticity x, y at luminance @p Y (OrvcxyYToXYZ); empty when y is 0.
inline std::optional<XYZ> tristimulus(const Chromaticity &xy, double Y)
{
    const OrvcxyY_t in{xy.x, xy.y, Y};
    OrvcXYZ_t out{};
    if (!detail::Defined(OrvcxyYToXYZ(&in, &out), "OrvcxyYToXYZ")) {
        return std::nullopt;
    }
    return XYZ{out.X, out.Y, out.Z};
}

/// u′, v′ of chromaticity x, y (OrvcxyYToUpVp); empty where −2x + 12y + 3 is 0.
inline std::optional<UV> uv(const Chromaticity &xy)
{
    const OrvcxyY_t in{xy.x, xy.y, 1.0};
    OrvcUpVp_t out{};
    if (!detail::Defined(OrvcxyYToUpVp(&in, &out), "OrvcxyYToUpVp")) {
        return std::nullopt;
    }
    return UV{out.u, out.v};
}

/// x, y of u′, v′ (OrvcUpVpToxyY); empty where 6u′ − 16v′ + 12 is 0.
inline std::optional<Chromaticity> chromaticity(const UV &upvp)
{
    const OrvcUpVp_t in{upvp.u, upvp.v};
    OrvcxyY_t out{};
    if (!detail::Defined(OrvcUpVpToxyY(&in, 1.0, &out), "OrvcUpVpToxyY")) {
        return std::nullopt;
    }
    return Chromaticity{out.x, out.y};
}

/// CIELAB of @p xyz against the reference white @p white (OrvcXYZToLab; each value of the white
/// above 0, in the unit of @p xyz); empty when a ratio overflows.
inline std::optional<Lab> lab(const XYZ &xyz, const XYZ &white)
{
    const OrvcXYZ_t colour = detail::ToC(xyz);
    const OrvcXYZ_t reference = detail::ToC(white);
    OrvcLab_t out{};
    if (!detail::Defined(OrvcXYZToLab(&colour, &reference, &out), "OrvcXYZToLab")) {
        return std::nullopt;
    }
    return Lab{out.L, out.a, out.b};
}

/// The CIEDE2000 difference of two CIELAB colours (OrvcDeltaE2000, kL = kC = kH = 1).
inline double delta_e2000(const Lab &first, const Lab &second)
{
    const OrvcLab_t a{first.L, first.a, first.b};
    const OrvcLab_t b{second.L, second.a, second.b};
    double deltaE = 0.0;
    detail::Defined(OrvcDeltaE2000(&a, &b, &deltaE), "OrvcDeltaE2000");
    return deltaE;
}

/// x, y of a Planckian radiator under the built-in observer (OrvcPlanckianLocus); empty for one
/// so cold that no radiance reaches 380 to 730 nm.
inline std::optional<Chromaticity> planckian_locus(double kelvin)
{
    OrvcxyY_t out{};
    if (!detail::Defined(OrvcPlanckianLocus(kelvin, &out), "OrvcPlanckianLocus")) {
        return std::nullopt;
    }
    return Chromaticity{out.x, out.y};
}

/// The correlated colour temperature and Δuv of x, y (OrvcCorrelatedColourTemperature); empty
/// when x, y is not a chromaticity, the nearest point of the locus lies outside 1000 K to
/// 100000 K, or |Δuv| > 0.05.
inline std::optional<ColourTemperature> correlated_colour_temperature(const Chromaticity &xy)
{
    const OrvcxyY_t in{xy.x, xy.y, 1.0};
    OrvcCCT_t out{};
    if (!detail::Defined(OrvcCorrelatedColourTemperature(&in, &out),
                         "OrvcCorrelatedColourTemperature")) {
        return std::nullopt;
    }
    return ColourTemperature{out.kelvin, out.duv};
}

/// The decimal number that all of @p text is (OrvcParseNumber: the same in every locale,
/// subnormal values kept); empty when it is not one finite decimal number.
inline std::optional<double> parse_number(std::string_view text)
{
    double value = 0.0;
    if (OrvcParseNumber(text.data(), text.size(), &value) != OrvcOk) {
        return std::nullopt;
    }
    return value;
}

/// @}

/// @defgroup cpp_patch_window C++: the patch window (liborvi-colour)
/// @{

/// The time-outs of #OrvcPatchWindowOptions_t; zero takes the library's default.
struct PatchWindowTimes {
    std::chrono::milliseconds open{0};  ///< for a page before a run's first patch
    std::chrono::milliseconds poll{0};  ///< a page silent this long is closed
    std::chrono::milliseconds paint{0}; ///< for the page to confirm a colour
};

/// The patch window (OrvcPatchWindowOpen()): a page on 127.0.0.1 that shows patches in a
/// browser. It serves from construction until destruction; move-only.
class PatchWindow {
public:
    /// Starts the server; throws Error (OrvcErrInvalidArgument, OrvcErrPatchWindowServer).
    explicit PatchWindow(PatchWindowTimes times = {})
    {
        OrvcPatchWindowOptions_t options{Milliseconds(times.open), Milliseconds(times.poll),
                                         Milliseconds(times.paint)};
        char url[ORVC_PATCH_WINDOW_URL_SIZE];
        char why[512] = "";
        OrvcStatus_t status = OrvcPatchWindowOpen(&options, &window_, url, sizeof url, why,
                                                  sizeof why);
        if (status != OrvcOk) {
            throw Error(status, "OrvcPatchWindowOpen", why);
        }
        url_ = url;
        OrvcPatchWindowSource(window_, &source_);
    }
    ~PatchWindow() { OrvcPatchWindowClose(window_); }
    PatchWindow(PatchWindow &&other) noexcept
        : window_(std::exchange(other.window_, nullptr)), url_(std::move(other.url_)),
          source_(other.source_)
    {
    }
    PatchWindow &operator=(PatchWindow &&other) noexcept
    {
        if (this != &other) {
            OrvcPatchWindowClose(window_);
            window_ = std::exchange(other.window_, nullptr);
            url_ = std::move(other.url_);
            source_ = other.source_;
        }
        return *this;
    }
    PatchWindow(const PatchWindow &) = delete;
    PatchWindow &operator=(const PatchWindow &) = delete;

    /// The address to open in a browser on this computer.
    const std::string &url() const noexcept { return url_; }
    /// The window's patch source, for the patch loop; valid while this object lives.
    const OrvcPatchSource_t &source() const noexcept { return source_; }

    /// Shows the patch and returns once the page has presented it; throws Error otherwise.
    void show(const OrvcPatch_t &patch) const
    {
        char why[512] = "";
        OrvcStatus_t status = source_.show(source_.context, &patch, why, sizeof why);
        if (status != OrvcOk) {
            throw Error(status, "show", why);
        }
    }
    /// Ends the run: the page goes dark and says so, ready for another run.
    void finish() const { source_.finish(source_.context); }

private:
    static uint32_t Milliseconds(std::chrono::milliseconds time)
    {
        return static_cast<uint32_t>(time.count());
    }

    OrvcPatchWindow_t *window_ = nullptr;
    std::string url_;
    OrvcPatchSource_t source_{};
};

/// The flicker analysis of captures a program took (OrvcAnalyseFlicker): the verdict says what
/// the numbers mean. Throws Error for no captures, too many or an interval of 0.
inline OrvcFlickerResult_t analyse_flicker(const std::vector<OrvcFlickerCapture_t> &captures)
{
    OrvcFlickerResult_t result{};
    char why[256] = "";
    const OrvcStatus_t status =
        OrvcAnalyseFlicker(captures.data(), captures.size(), &result, why, sizeof why);
    if (status != OrvcOk) {
        throw Error(status, "OrvcAnalyseFlicker", why);
    }
    return result;
}

/// The flicker of the light in front of an instrument (OrvcMeasureFlicker). Throws Error
/// (OrvcErrCaptureFailed) when a capture fails.
template <typename Policy>
OrvcFlickerResult_t measure_flicker(const orvi::BasicInstrument<Policy> &instrument)
{
    OrvcFlickerResult_t result{};
    char why[256] = "";
    const OrvcStatus_t status = OrvcMeasureFlicker(instrument.handle(), &result, why, sizeof why);
    if (status != OrvcOk) {
        throw Error(status, "OrvcMeasureFlicker", why);
    }
    return result;
}

/// @}

} // namespace orvi::colour

#endif // ORVI_COLOUR_HPP
