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

#include <array>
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

/// @}

/// @defgroup cpp_evaluations C++: display evaluations (liborvi-colour)
/// @{

/// One luminance reading and how far it can be trusted (#OrvcLuminance_t).
struct Luminance {
    double Y;           ///< the luminance
    double uncertainty; ///< the bound of its error
    bool resolved;      ///< the reading is a reading (in range)
};

/// White, black and their ratio (OrvcEvaluateContrast()); #OrvcContrast_t::blackResolved says
/// whether the black is a value or a bound. Empty when the white is no reading or an unread
/// black has no bound; throws Error for a negative or non-finite value.
inline std::optional<OrvcContrast_t> contrast(const Luminance &white, const Luminance &black)
{
    const OrvcLuminance_t w{white.Y, white.uncertainty, white.resolved ? 1u : 0u};
    const OrvcLuminance_t b{black.Y, black.uncertainty, black.resolved ? 1u : 0u};
    OrvcContrast_t out{};
    if (!detail::Defined(OrvcEvaluateContrast(&w, &b, &out), "OrvcEvaluateContrast")) {
        return std::nullopt;
    }
    return out;
}

/// The luminance of a grey of @p level under @p target (OrvcToneTargetLuminance()).
inline double tone_target_luminance(const OrvcToneTarget_t &target, double level, double whiteY,
                                    double blackY)
{
    double Y = 0.0;
    detail::Defined(OrvcToneTargetLuminance(&target, level, whiteY, blackY, &Y),
                    "OrvcToneTargetLuminance");
    return Y;
}

/// A greyscale's steps and summary (OrvcEvaluateGreyscale()).
struct Greyscale {
    std::vector<OrvcGreyStep_t> steps; ///< one per level, in the order given
    OrvcGreyscaleSummary_t summary;    ///< averages and worst values
};

/// Evaluates a measured grey ramp against a tone target; @p whitePoint empty takes the measured
/// white's. Throws Error with the library's reason (no white step, a bad value).
inline Greyscale evaluate_greyscale(const std::vector<double> &levels,
                                    const std::vector<XYZ> &measured,
                                    const OrvcToneTarget_t &target,
                                    std::optional<Chromaticity> whitePoint = std::nullopt)
{
    if (levels.size() != measured.size()) {
        throw Error(OrvcErrInvalidArgument, "OrvcEvaluateGreyscale",
                    "as many measurements as levels are needed");
    }
    std::vector<OrvcXYZ_t> xyz;
    xyz.reserve(measured.size());
    for (const XYZ &value : measured) {
        xyz.push_back(detail::ToC(value));
    }
    Greyscale result{std::vector<OrvcGreyStep_t>(levels.size()), {}};
    const OrvcxyY_t white = whitePoint ? OrvcxyY_t{whitePoint->x, whitePoint->y, 1.0}
                                       : OrvcxyY_t{};
    char why[256] = "";
    const OrvcStatus_t status = OrvcEvaluateGreyscale(
        levels.data(), xyz.data(), static_cast<uint32_t>(levels.size()), &target,
        whitePoint ? &white : nullptr, result.steps.data(), &result.summary, why, sizeof why);
    if (status != OrvcOk) {
        throw Error(status, "OrvcEvaluateGreyscale", why);
    }
    return result;
}

/// A built-in colour space: 0 sRGB, 1 BT.709 with BT.1886 (OrvcBuiltInColourSpace()).
inline OrvcColourSpace_t built_in_colour_space(uint32_t which)
{
    OrvcColourSpace_t space{};
    detail::Defined(OrvcBuiltInColourSpace(which, &space), "OrvcBuiltInColourSpace");
    return space;
}

/// The colour @p rgb should show in @p space on a display of that white and black
/// (OrvcColourSpaceXYZ()); empty when the primaries span no colour space.
inline std::optional<XYZ> colour_space_xyz(const OrvcColourSpace_t &space,
                                           const std::array<double, 3> &rgb, double whiteY,
                                           double blackY)
{
    OrvcXYZ_t out{};
    if (!detail::Defined(OrvcColourSpaceXYZ(&space, rgb.data(), whiteY, blackY, &out),
                         "OrvcColourSpaceXYZ")) {
        return std::nullopt;
    }
    return XYZ{out.X, out.Y, out.Z};
}

/// Mean, maximum, 95th percentile and pass or fail of per-patch differences
/// (OrvcSummariseDeltaE()).
inline OrvcDeltaESummary_t summarise_delta_e(const std::vector<double> &deltaE,
                                             double averageLimit, double maximumLimit)
{
    OrvcDeltaESummary_t summary{};
    detail::Defined(OrvcSummariseDeltaE(deltaE.data(), static_cast<uint32_t>(deltaE.size()),
                                        averageLimit, maximumLimit, &summary),
                    "OrvcSummariseDeltaE");
    return summary;
}

/// A matrix/shaper ICC display profile from measurements (OrvcBuildDisplayProfile()): its bytes.
/// Throws Error with the library's reason.
inline std::vector<uint8_t> build_display_profile(const OrvcDisplayMeasurements_t &measurements,
                                                  const OrvcProfileOptions_t &options = {})
{
    size_t length = 0;
    char why[256] = "";
    OrvcStatus_t status =
        OrvcBuildDisplayProfile(&measurements, &options, nullptr, 0, &length, why, sizeof why);
    std::vector<uint8_t> bytes(length);
    if (status == OrvcOk) {
        status = OrvcBuildDisplayProfile(&measurements, &options, bytes.data(), bytes.size(),
                                         &length, why, sizeof why);
    }
    if (status != OrvcOk) {
        throw Error(status, "OrvcBuildDisplayProfile", why);
    }
    return bytes;
}

/// The display colours an RGB display profile predicts (OrvcDisplayProfileXYZ()); @p whiteY 0
/// takes the profile's luminance tag. Throws Error with the library's reason.
inline std::vector<XYZ> display_profile_xyz(const std::vector<uint8_t> &profile,
                                            const std::vector<std::array<double, 3>> &rgb,
                                            double whiteY = 0.0)
{
    std::vector<double> values;
    values.reserve(rgb.size() * 3);
    for (const auto &triple : rgb) {
        values.insert(values.end(), triple.begin(), triple.end());
    }
    std::vector<OrvcXYZ_t> out(rgb.size());
    char why[256] = "";
    const OrvcStatus_t status =
        OrvcDisplayProfileXYZ(profile.data(), profile.size(), values.data(),
                              static_cast<uint32_t>(rgb.size()), whiteY, out.data(), why, sizeof why);
    if (status != OrvcOk) {
        throw Error(status, "OrvcDisplayProfileXYZ", why);
    }
    std::vector<XYZ> result;
    for (const OrvcXYZ_t &xyz : out) {
        result.push_back(XYZ{xyz.X, xyz.Y, xyz.Z});
    }
    return result;
}

/// @}

} // namespace orvi::colour

#endif // ORVI_COLOUR_HPP
