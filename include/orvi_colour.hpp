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

#include <algorithm>
#include <array>
#include <cctype>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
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

/// One measured patch of measure_patches().
struct PatchReading {
    XYZ xyz;                       ///< as the instrument reports it (cd/m² with the SDK's calibrations)
    double integration_seconds;    ///< the integration time of the reading kept
    double repeatability_y;        ///< with a precision: the estimated relative deviation of Y
};

/// Measures each RGB colour (0..1) in turn through a patch source (OrvcMeasurePatches): shows it,
/// waits options.settleMs, measures it and calls @p on_patch (may be empty) with its index and
/// reading, so the application saves it at once. A failure throws Error with the library's
/// sentence, which names the patch; @p on_patch has seen every patch before it. An exception of
/// @p on_patch stops the run and is thrown again.
inline std::vector<PatchReading>
measure_patches(const Instrument &instrument, const OrvcPatchSource_t &source,
                const std::vector<std::array<double, 3>> &colours,
                OrvcPatchLoopOptions_t options = {},
                const std::function<void(std::uint32_t, const PatchReading &)> &on_patch = {})
{
    struct Run {
        const std::function<void(std::uint32_t, const PatchReading &)> &on_patch;
        std::vector<PatchReading> readings;
        std::exception_ptr raised;
    } run{on_patch, {}, {}};
    std::vector<OrvcPatch_t> patches(colours.size());
    for (std::size_t i = 0; i < colours.size(); ++i) {
        patches[i].rgb[0] = colours[i][0];
        patches[i].rgb[1] = colours[i][1];
        patches[i].rgb[2] = colours[i][2];
    }
    options.measured = [](void *context, const OrvcPatch_t *patch,
                          const OrvcPatchReading_t *reading) -> OrvcStatus_t {
        auto &self = *static_cast<Run *>(context);
        self.readings.push_back(PatchReading{{reading->xyz.X, reading->xyz.Y, reading->xyz.Z},
                                             reading->integrationSeconds,
                                             reading->repeatabilityY});
        try {
            if (self.on_patch) {
                self.on_patch(patch->index, self.readings.back());
            }
        } catch (...) {
            self.raised = std::current_exception();
            return OrvcErrStopped;
        }
        return OrvcOk;
    };
    options.measuredContext = &run;
    char why[512] = "";
    const OrvcStatus_t status = OrvcMeasurePatches(
        instrument.handle(), &source, patches.data(), static_cast<std::uint32_t>(patches.size()),
        &options, nullptr, nullptr, why, sizeof why);
    if (run.raised) {
        std::rethrow_exception(run.raised);
    }
    if (status != OrvcOk) {
        throw Error(status, "OrvcMeasurePatches", why);
    }
    return run.readings;
}

/// @defgroup cpp_spectra C++: spectra (liborvi-colour)
/// @{

/// A spectrum on the SDK's grid: element k at 380 + k nm.
using Spectrum = std::array<double, ORVC_SPECTRUM_SAMPLES>;

/// X, Y, Z of a spectral radiance under the built-in observer (OrvcSpectrumXYZ; Y in cd/m² for a
/// radiance in W/(sr·m²·nm)).
inline XYZ spectrum_xyz(const Spectrum &spectrum)
{
    OrvcXYZ_t out{};
    detail::Defined(OrvcSpectrumXYZ(spectrum.data(), &out), "OrvcSpectrumXYZ");
    return XYZ{out.X, out.Y, out.Z};
}

/// The spectrum scaled to @p luminance cd/m² (OrvcScaleSpectrumToLuminance); empty when its own
/// luminance is not above 0.
inline std::optional<Spectrum> scale_spectrum(Spectrum spectrum, double luminance)
{
    if (!detail::Defined(OrvcScaleSpectrumToLuminance(spectrum.data(), luminance),
                         "OrvcScaleSpectrumToLuminance")) {
        return std::nullopt;
    }
    return spectrum;
}

/// x, y of monochromatic light at @p nm, 380 to 730 (OrvcSpectralLocus).
inline Chromaticity spectral_locus(std::uint32_t nm)
{
    OrvcxyY_t out{};
    detail::Defined(OrvcSpectralLocus(nm, &out), "OrvcSpectralLocus");
    return Chromaticity{out.x, out.y};
}

/// CIE D65's relative spectral power on the grid, S(560 nm) = 100 (OrvcIlluminantD65).
inline Spectrum illuminant_d65()
{
    Spectrum spectrum{};
    detail::Defined(OrvcIlluminantD65(spectrum.data()), "OrvcIlluminantD65");
    return spectrum;
}

/// A spectrum text, lines "nm value" (OrvcSpectrumReadText); throws Error whose why() names
/// @p source and the line.
inline Spectrum read_spectrum_text(std::string_view text, const std::string &source)
{
    Spectrum spectrum{};
    char why[1024] = "";
    const OrvcStatus_t status = OrvcSpectrumReadText(text.data(), text.size(), source.c_str(),
                                                     spectrum.data(), why, sizeof why);
    if (status != OrvcOk) {
        throw Error(status, "OrvcSpectrumReadText", why);
    }
    return spectrum;
}

/// A spectrum file: CGATS when its name ends in .sp, otherwise a text (OrvcSpectrumReadFile);
/// throws Error with the library's reason.
inline Spectrum read_spectrum_file(const std::filesystem::path &path)
{
    Spectrum spectrum{};
    char why[1024] = "";
    const OrvcStatus_t status =
        OrvcSpectrumReadFile(orvi::detail::Utf8(path).c_str(), spectrum.data(), why, sizeof why);
    if (status != OrvcOk) {
        throw Error(status, "OrvcSpectrumReadFile", why);
    }
    return spectrum;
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
    /// Takes over @p other's window; @p other then closes nothing.
    PatchWindow(PatchWindow &&other) noexcept
        : window_(std::exchange(other.window_, nullptr)), url_(std::move(other.url_)),
          source_(other.source_)
    {
    }
    /// Closes this object's window, then takes over @p other's.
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

/// @defgroup cpp_colour_files C++: colour files (liborvi-colour)
/// @{

/// A colour file that could not be read or written: the status and, as what(), the library's
/// sentence naming the file and the line (or the set and field).
class FileError : public Error {
public:
    /// @param status the failing status
    /// @param function the C function that returned it (a static string)
    /// @param why the library's sentence
    FileError(OrvcStatus_t status, const char *function, std::string why)
        : Error(status, function), why_(std::move(why))
    {
    }
    /// The library's sentence.
    const char *what() const noexcept override { return why_.c_str(); }

private:
    std::string why_;
};

namespace detail {

// CGATS names compare without regard to case.
inline bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::toupper(x) == std::toupper(y);
    });
}

} // namespace detail

/// One table of a CGATS file: its type, keywords in file order, field names and sets of cells
/// (texts as written).
struct CgatsTable {
    std::string sheet_type = "CGATS.17";                         ///< the table's first line
    std::vector<std::pair<std::string, std::string>> keywords; ///< name, value
    std::vector<std::string> fields;                           ///< the data format
    std::vector<std::vector<std::string>> sets;                ///< one cell per field

    /// The value of a keyword (names compared without regard to case), if the table has it.
    std::optional<std::string> keyword(std::string_view name) const
    {
        for (const auto &[key, value] : keywords) {
            if (detail::SameName(key, name)) {
                return value;
            }
        }
        return std::nullopt;
    }
    /// The column of a field (names compared without regard to case), if the table has it.
    std::optional<std::size_t> field(std::string_view name) const
    {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (detail::SameName(fields[i], name)) {
                return i;
            }
        }
        return std::nullopt;
    }
};

/// A CCSS file read (OrvcCcssRead): the display data for OrviSetCalibrationFromBuffer, the
/// samples on 380 to 730 nm and what the display data cuts.
struct Ccss {
    std::vector<std::uint8_t> display_data; ///< what OrviSetCalibrationFromBuffer takes
    std::vector<std::string> sample_names;  ///< one per sample
    std::vector<std::array<double, ORVC_SPECTRUM_SAMPLES>> spectra; ///< one per sample
    std::string display_name; ///< the catalogue entry's name, in full
    std::string label_prefix; ///< the label's first part, in full
    std::string label_suffix; ///< the label's second part, in full
    std::vector<std::string> warnings; ///< one sentence per text the display data cuts
};

/// A CCMX correction (OrvcCcmx_t) with its texts as strings.
struct Ccmx {
    std::array<double, 9> matrix{}; ///< row-major: reference XYZ = matrix × instrument XYZ
    std::string descriptor;         ///< DESCRIPTOR
    std::string originator;         ///< ORIGINATOR
    std::string created;            ///< CREATED
    std::string instrument;         ///< INSTRUMENT: what measured the instrument XYZ
    std::string display;            ///< DISPLAY: the display it was made on
    std::string reference;          ///< REFERENCE: what measured the reference XYZ
};

namespace detail {

inline void CheckFile(OrvcStatus_t status, const char *function, const char *why)
{
    if (status != OrvcOk) {
        throw FileError(status, function, why);
    }
}

inline std::string Text(const char *text)
{
    return text == nullptr ? std::string() : std::string(text);
}

inline std::vector<CgatsTable> Tables(OrvcCgats_t *cgats)
{
    std::vector<CgatsTable> tables;
    for (std::uint32_t t = 0; t < OrvcCgatsTableCount(cgats); ++t) {
        const OrvcCgatsTable_t *c = OrvcCgatsTableAt(cgats, t);
        CgatsTable table;
        table.sheet_type = Text(OrvcCgatsSheetType(c));
        for (std::uint32_t k = 0; k < OrvcCgatsKeywordCount(c); ++k) {
            const char *name = nullptr;
            const char *value = nullptr;
            OrvcCgatsKeywordAt(c, k, &name, &value);
            table.keywords.emplace_back(Text(name), Text(value));
        }
        for (std::uint32_t f = 0; f < OrvcCgatsFieldCount(c); ++f) {
            table.fields.push_back(Text(OrvcCgatsField(c, f)));
        }
        for (std::uint32_t s = 0; s < OrvcCgatsSetCount(c); ++s) {
            std::vector<std::string> cells;
            for (std::uint32_t f = 0; f < OrvcCgatsFieldCount(c); ++f) {
                cells.push_back(Text(OrvcCgatsCell(c, s, f)));
            }
            table.sets.push_back(std::move(cells));
        }
        tables.push_back(std::move(table));
    }
    OrvcCgatsFree(cgats);
    return tables;
}

// The text a writer puts into a buffer of the size it asks for.
template <class Write>
std::string Written(Write write, const char *function)
{
    char why[1024] = "";
    std::size_t needed = 0;
    OrvcStatus_t status = write(nullptr, 0, &needed, why, sizeof why);
    std::string text(status == OrvcErrBufferTooSmall ? needed : 0, '\0');
    if (status == OrvcErrBufferTooSmall) {
        status = write(text.data(), text.size(), &needed, why, sizeof why);
    }
    CheckFile(status, function, why);
    text.resize(needed - 1);
    return text;
}

inline Ccss CcssOf(OrvcCcss_t *c)
{
    Ccss ccss;
    const std::uint8_t *data = nullptr;
    std::size_t size = 0;
    OrvcCcssDisplayData(c, &data, &size);
    ccss.display_data.assign(data, data + size);
    for (std::uint32_t s = 0; s < OrvcCcssSampleCount(c); ++s) {
        const char *name = nullptr;
        ccss.spectra.emplace_back();
        OrvcCcssSample(c, s, &name, ccss.spectra.back().data());
        ccss.sample_names.push_back(Text(name));
    }
    ccss.display_name = Text(OrvcCcssText(c, OrvcCcssDisplayName));
    ccss.label_prefix = Text(OrvcCcssText(c, OrvcCcssLabelPrefix));
    ccss.label_suffix = Text(OrvcCcssText(c, OrvcCcssLabelSuffix));
    const std::string warnings = Text(OrvcCcssWarnings(c));
    for (std::size_t at = 0, end; (end = warnings.find('\n', at)) != std::string::npos;
         at = end + 1) {
        ccss.warnings.push_back(warnings.substr(at, end - at));
    }
    OrvcCcssFree(c);
    return ccss;
}

inline Ccmx CcmxOf(const OrvcCcmx_t &c)
{
    Ccmx ccmx;
    std::copy(c.matrix, c.matrix + 9, ccmx.matrix.begin());
    ccmx.descriptor = c.descriptor;
    ccmx.originator = c.originator;
    ccmx.created = c.created;
    ccmx.instrument = c.instrument;
    ccmx.display = c.display;
    ccmx.reference = c.reference;
    return ccmx;
}

inline void PutText(char (&field)[ORVC_CCMX_TEXT_SIZE], const std::string &text, const char *what)
{
    if (text.size() >= ORVC_CCMX_TEXT_SIZE) {
        throw FileError(OrvcErrTextNotWritable, "OrvcCcmxWrite",
                        std::string("the CCMX's ") + what + " is longer than 1023 bytes");
    }
    std::memcpy(field, text.c_str(), text.size() + 1);
}

inline std::unique_ptr<OrvcCcmx_t> ToC(const Ccmx &ccmx)
{
    auto c = std::make_unique<OrvcCcmx_t>();
    std::copy(ccmx.matrix.begin(), ccmx.matrix.end(), c->matrix);
    PutText(c->descriptor, ccmx.descriptor, "descriptor");
    PutText(c->originator, ccmx.originator, "originator");
    PutText(c->created, ccmx.created, "created");
    PutText(c->instrument, ccmx.instrument, "instrument");
    PutText(c->display, ccmx.display, "display");
    PutText(c->reference, ccmx.reference, "reference");
    return c;
}

} // namespace detail

/// Every table of a CGATS text (OrvcCgatsRead); @p source names it in the reasons.
inline std::vector<CgatsTable> read_cgats(std::string_view text,
                                          const std::string &source = "CGATS text")
{
    OrvcCgats_t *cgats = nullptr;
    char why[1024] = "";
    detail::CheckFile(OrvcCgatsRead(text.data(), text.size(), source.c_str(), &cgats, why,
                                    sizeof why),
                      "OrvcCgatsRead", why);
    return detail::Tables(cgats);
}

/// Every table of a CGATS file (OrvcCgatsReadFile; path in UTF-8).
inline std::vector<CgatsTable> read_cgats_file(const std::string &path)
{
    OrvcCgats_t *cgats = nullptr;
    char why[1024] = "";
    detail::CheckFile(OrvcCgatsReadFile(path.c_str(), &cgats, why, sizeof why),
                      "OrvcCgatsReadFile", why);
    return detail::Tables(cgats);
}

/// The tables as CGATS text (OrvcCgatsWrite), which read_cgats reads back cell for cell.
inline std::string write_cgats(const std::vector<CgatsTable> &tables)
{
    OrvcCgats_t *created = nullptr;
    detail::CheckFile(OrvcCgatsCreate(&created), "OrvcCgatsCreate", "out of memory");
    const std::unique_ptr<OrvcCgats_t, void (*)(OrvcCgats_t *)> cgats(created, OrvcCgatsFree);
    char why[1024] = "";
    for (const CgatsTable &table : tables) {
        OrvcCgatsTable_t *c = nullptr;
        detail::CheckFile(
            OrvcCgatsAddTable(created, table.sheet_type.c_str(), &c, why, sizeof why),
            "OrvcCgatsAddTable", why);
        for (const auto &[name, value] : table.keywords) {
            detail::CheckFile(
                OrvcCgatsSetKeyword(c, name.c_str(), value.c_str(), why, sizeof why),
                "OrvcCgatsSetKeyword", why);
        }
        std::vector<const char *> names;
        for (const std::string &field : table.fields) {
            names.push_back(field.c_str());
        }
        detail::CheckFile(OrvcCgatsSetFields(c, static_cast<std::uint32_t>(names.size()),
                                             names.data(), why, sizeof why),
                          "OrvcCgatsSetFields", why);
        for (const auto &set : table.sets) {
            if (set.size() != table.fields.size()) {
                throw FileError(OrvcErrInvalidArgument, "OrvcCgatsAddSet",
                                "a set of " + std::to_string(set.size()) + " cells for " +
                                    std::to_string(table.fields.size()) + " fields");
            }
            std::vector<const char *> cells;
            for (const std::string &cell : set) {
                cells.push_back(cell.c_str());
            }
            detail::CheckFile(OrvcCgatsAddSet(c, cells.data(), why, sizeof why),
                              "OrvcCgatsAddSet", why);
        }
    }
    return detail::Written(
        [&](char *text, std::size_t size, std::size_t *needed, char *reason,
            std::size_t reasonSize) {
            return OrvcCgatsWrite(created, text, size, needed, reason, reasonSize);
        },
        "OrvcCgatsWrite");
}

/// A number as a CGATS cell (OrvcCgatsFormatNumber): the shortest text that reads back as
/// exactly @p value.
inline std::string format_number(double value)
{
    char text[ORVC_NUMBER_TEXT_SIZE];
    OrvcCgatsFormatNumber(value, text, sizeof text);
    return text;
}

/// A CCSS text (OrvcCcssRead); @p source names it in the reasons and the display data.
inline Ccss read_ccss(std::string_view text, const std::string &source = "CCSS text")
{
    OrvcCcss_t *ccss = nullptr;
    char why[1024] = "";
    detail::CheckFile(OrvcCcssRead(text.data(), text.size(), source.c_str(), &ccss, why,
                                   sizeof why),
                      "OrvcCcssRead", why);
    return detail::CcssOf(ccss);
}

/// A CCSS file (OrvcCcssReadFile; path in UTF-8).
inline Ccss read_ccss_file(const std::string &path)
{
    OrvcCcss_t *ccss = nullptr;
    char why[1024] = "";
    detail::CheckFile(OrvcCcssReadFile(path.c_str(), &ccss, why, sizeof why), "OrvcCcssReadFile",
                      why);
    return detail::CcssOf(ccss);
}

/// A CCMX text (OrvcCcmxRead); @p source names it in the reasons.
inline Ccmx read_ccmx(std::string_view text, const std::string &source = "CCMX text")
{
    const auto c = std::make_unique<OrvcCcmx_t>();
    char why[1024] = "";
    detail::CheckFile(OrvcCcmxRead(text.data(), text.size(), source.c_str(), c.get(), why,
                                   sizeof why),
                      "OrvcCcmxRead", why);
    return detail::CcmxOf(*c);
}

/// A CCMX file (OrvcCcmxReadFile; path in UTF-8).
inline Ccmx read_ccmx_file(const std::string &path)
{
    const auto c = std::make_unique<OrvcCcmx_t>();
    char why[1024] = "";
    detail::CheckFile(OrvcCcmxReadFile(path.c_str(), c.get(), why, sizeof why),
                      "OrvcCcmxReadFile", why);
    return detail::CcmxOf(*c);
}

/// A correction as CCMX text (OrvcCcmxWrite), every number round-trip exact.
inline std::string write_ccmx(const Ccmx &ccmx)
{
    const auto c = detail::ToC(ccmx);
    return detail::Written(
        [&](char *text, std::size_t size, std::size_t *needed, char *why, std::size_t whySize) {
            return OrvcCcmxWrite(c.get(), text, size, needed, why, whySize);
        },
        "OrvcCcmxWrite");
}

/// The corrected X, Y, Z of measured X, Y, Z (OrvcCcmxApply): matrix × @p measured.
inline XYZ apply(const Ccmx &ccmx, const XYZ &measured)
{
    const auto c = detail::ToC(ccmx);
    const OrvcXYZ_t in = detail::ToC(measured);
    OrvcXYZ_t out{};
    detail::Defined(OrvcCcmxApply(c.get(), &in, &out), "OrvcCcmxApply");
    return XYZ{out.X, out.Y, out.Z};
}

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

/// A uniformity grid's cells and summary (OrvcEvaluateUniformity()).
struct Uniformity {
    std::vector<OrvcUniformityCell_t> cells; ///< row by row from the top, each from the left
    OrvcUniformitySummary_t summary;         ///< worst values and the verdict
};

/// Compares each cell of a grid of odd sides with its centre; @p limits empty takes ISO 12646's.
/// Throws Error with the library's reason.
inline Uniformity evaluate_uniformity(const std::vector<XYZ> &cells, uint32_t columns,
                                      uint32_t rows,
                                      std::optional<OrvcUniformityLimits_t> limits = std::nullopt)
{
    if (cells.size() != size_t{columns} * rows) {
        throw Error(OrvcErrInvalidArgument, "OrvcEvaluateUniformity",
                    "as many cells as the grid has are needed");
    }
    std::vector<OrvcXYZ_t> in;
    for (const XYZ &cell : cells) {
        in.push_back(detail::ToC(cell));
    }
    Uniformity result{std::vector<OrvcUniformityCell_t>(cells.size()), {}};
    char why[256] = "";
    const OrvcStatus_t status =
        OrvcEvaluateUniformity(in.data(), columns, rows, limits ? &*limits : nullptr,
                               result.cells.data(), &result.summary, why, sizeof why);
    if (status != OrvcOk) {
        throw Error(status, "OrvcEvaluateUniformity", why);
    }
    return result;
}

/// x, y of CIE daylight of a temperature, 4000 K to 25000 K (OrvcDaylightLocus()).
inline Chromaticity daylight_locus(double kelvin)
{
    OrvcxyY_t out{};
    detail::Defined(OrvcDaylightLocus(kelvin, &out), "OrvcDaylightLocus");
    return Chromaticity{out.x, out.y};
}

/// A white against its target and how to move each channel (OrvcWhitePointGuidance()); @p
/// primaries empty takes BT.709's. Empty where the white or target cannot be reached.
inline std::optional<OrvcWhiteGuidance_t>
white_point_guidance(const XYZ &white, const Chromaticity &target,
                     std::optional<std::array<Chromaticity, 3>> primaries = std::nullopt)
{
    const OrvcXYZ_t in = detail::ToC(white);
    const OrvcxyY_t goal{target.x, target.y, 1.0};
    OrvcxyY_t own[3] = {};
    if (primaries) {
        for (std::size_t c = 0; c < 3; ++c) {
            own[c] = {(*primaries)[c].x, (*primaries)[c].y, 1.0};
        }
    }
    OrvcWhiteGuidance_t out{};
    if (!detail::Defined(OrvcWhitePointGuidance(&in, &goal, primaries ? own : nullptr, &out),
                         "OrvcWhitePointGuidance")) {
        return std::nullopt;
    }
    return out;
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
