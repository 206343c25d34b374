#include "tools/orvi/simulation.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>

#include "orvi_colour.h"
#include "tools/orvi/line_reader.h"
#include "tools/orvi/text_fields.h"
#include "tools/orvi/tool_error.h"

namespace {

// A spectrum at 0.01 nm steps over 200-1100 nm stays within the limits.
constexpr LineLimits kSpectrumLimits = {1024, 100000};

double PositiveNumber(const std::string &text, const std::string &light)
{
    double value = 0.0;
    if (!ParseNumber(text, value) || !(value >= 0.0)) {
        throw UsageError("--light " + light + ": '" + text + "' is not a non-negative number");
    }
    return value;
}

void ApplyDisplay(OrviVirtualInstrument_t *instrument, const std::string &colour, double luminance,
                  const std::string &light)
{
    struct Drive {
        const char *name;
        double red, green, blue;
    };
    constexpr Drive kDrives[] = {{"white", 1, 1, 1},
                                 {"red", 1, 0, 0},
                                 {"green", 0, 1, 0},
                                 {"blue", 0, 0, 1},
                                 {"black", 0, 0, 0}};
    for (const Drive &drive : kDrives) {
        if (colour == drive.name) {
            OrviVirtualSetLightDisplay(instrument, drive.red, drive.green, drive.blue, luminance);
            return;
        }
    }
    throw UsageError("--light " + light +
                     ": the display colour is white, red, green, blue or black");
}

enum class FieldKind { Number, NotFinite, NotANumber };

// A field of a spectrum line: a number, a value written as one that is not finite ("inf", "nan",
// "1e400", which have a message of their own), or no number at all.
FieldKind KindOf(const std::string &text, double &value)
{
    const OrvcStatus_t status = OrvcParseNumber(text.data(), text.size(), &value);
    if (status == OrvcOk) {
        return FieldKind::Number;
    }
    std::string word = text.substr(!text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool notFinite = status == OrvcErrNumberOutOfRange || word == "inf" ||
                           word == "infinity" || word == "nan";
    return notFinite ? FieldKind::NotFinite : FieldKind::NotANumber;
}

// One line of a spectrum file: a wavelength and a value, separated by spaces, tabs, a comma or
// a semicolon. A decimal comma ("380\t0,0102") makes three fields and is refused, not misread.
std::pair<double, double> SpectrumLine(const std::string &line, const std::string &where)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : line + " ") {
        if (c == ' ' || c == '\t' || c == ',' || c == ';' || c == '\r') {
            if (!field.empty()) {
                fields.push_back(field);
            }
            field.clear();
        } else {
            field += c;
        }
    }
    double numbers[2] = {};
    FieldKind kinds[2] = {FieldKind::NotANumber, FieldKind::NotANumber};
    for (size_t i = 0; i < fields.size() && i < 2; ++i) {
        kinds[i] = KindOf(fields[i], numbers[i]);
    }
    if (fields.size() != 2 || kinds[0] == FieldKind::NotANumber ||
        kinds[1] == FieldKind::NotANumber) {
        throw UsageError(where + ": expected two numbers, 'nm value' (with a decimal point), " +
                         "found '" + line + "'");
    }
    if (kinds[0] == FieldKind::NotFinite || kinds[1] == FieldKind::NotFinite || numbers[1] < 0.0) {
        throw UsageError(where + ": '" + line +
                         "': the wavelength and the radiance must be finite, the radiance 0 or "
                         "more");
    }
    return {numbers[0], numbers[1]};
}

// The one spectrum of a CGATS spectral file (.sp) on the 380-730 nm grid.
std::vector<double> ReadCgatsSpectrum(const std::string &path)
{
    OrvcCgats_t *read = nullptr;
    char why[1024] = "";
    if (OrvcCgatsReadFile(path.c_str(), &read, why, sizeof why) != OrvcOk) {
        throw UsageError(why);
    }
    const std::unique_ptr<OrvcCgats_t, void (*)(OrvcCgats_t *)> cgats(read, OrvcCgatsFree);
    const OrvcCgatsTable_t *table = OrvcCgatsTableAt(read, 0);
    const uint32_t sets = OrvcCgatsSetCount(table);
    if (sets != 1) {
        throw UsageError(path + " holds " + std::to_string(sets) + " spectra; a light is one");
    }
    std::vector<double> spectrum(ORVC_SPECTRUM_SAMPLES);
    if (OrvcCgatsSpectrum(table, 0, spectrum.data(), why, sizeof why) != OrvcOk) {
        throw UsageError(why);
    }
    return spectrum;
}

// spectrum:FILE or spectrum:FILE:cd: the text after the last colon is a luminance when it is a
// number (so that paths with colons, such as C:\light.txt, stay whole).
void ApplySpectrum(OrviVirtualInstrument_t *instrument, const std::string &light)
{
    std::string path = light.substr(light.find(':') + 1);
    std::optional<std::string> luminance;
    const size_t colon = path.rfind(':');
    double unused = 0.0;
    if (colon != std::string::npos && ParseNumber(path.substr(colon + 1), unused)) {
        luminance = path.substr(colon + 1);
        path.erase(colon);
    }
    const bool cgats = path.size() > 3 && path.compare(path.size() - 3, 3, ".sp") == 0;
    std::vector<double> spectrum = cgats ? ReadCgatsSpectrum(path) : ReadSpectrumFile(path);
    if (luminance && OrvcScaleSpectrumToLuminance(spectrum.data(),
                                                  PositiveNumber(*luminance, light)) != OrvcOk) {
        throw UsageError("--light " + light + ": the spectrum of " + path +
                         " has no luminance to scale to " + *luminance + " cd/m²");
    }
    OrviVirtualSetLightSpectrum(instrument, spectrum.data());
}

} // namespace

std::vector<double> ReadSpectrumFile(const std::string &path)
{
    LineReader file(path, "the spectrum file", kSpectrumLimits);
    std::vector<std::pair<double, double>> samples;
    std::string line;
    while (file.Next(line)) {
        if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') {
            continue; // blank lines and comments
        }
        const std::string where = "the spectrum file " + path + ":" + std::to_string(file.Number());
        const auto sample = SpectrumLine(line, where);
        if (!samples.empty() && sample.first <= samples.back().first) {
            throw UsageError(where + ": the wavelengths must rise from line to line");
        }
        samples.push_back(sample);
    }
    constexpr double kFirstNm = ORVC_SPECTRUM_FIRST_NM;
    if (samples.size() < 2 || samples.front().first > kFirstNm ||
        samples.back().first < kFirstNm + ORVC_SPECTRUM_SAMPLES - 1) {
        throw UsageError("the spectrum file " + path + " must cover 380 to 730 nm");
    }
    std::vector<double> radiance(ORVC_SPECTRUM_SAMPLES);
    size_t j = 0;
    for (int k = 0; k < ORVC_SPECTRUM_SAMPLES; ++k) {
        const double nm = kFirstNm + k;
        while (samples[j + 1].first < nm) {
            ++j;
        }
        const auto [nm0, v0] = samples[j];
        const auto [nm1, v1] = samples[j + 1];
        radiance[k] = v0 + (v1 - v0) * (nm - nm0) / (nm1 - nm0);
    }
    return radiance;
}

void ApplyLight(OrviVirtualInstrument_t *instrument, const std::string &light)
{
    const std::vector<std::string> parts = SplitFields(light, ':');
    const std::string kind = parts.empty() ? "" : parts[0];
    if (kind == "blackbody" && parts.size() == 3) {
        OrviVirtualSetLightBlackbody(instrument, PositiveNumber(parts[1], light),
                                     PositiveNumber(parts[2], light));
    } else if (kind == "d65" && parts.size() == 2) {
        OrviVirtualSetLightD65(instrument, PositiveNumber(parts[1], light));
    } else if (kind == "display" && parts.size() == 3) {
        ApplyDisplay(instrument, parts[1], PositiveNumber(parts[2], light), light);
    } else if (kind == "spectrum" && parts.size() >= 2) {
        ApplySpectrum(instrument, light);
    } else if (kind == "dark" && parts.size() == 1) {
        OrviVirtualSetDark(instrument);
    } else {
        throw UsageError("--light " + light +
                         ": use blackbody:K:cd, d65:cd, display:white|red|green|blue:cd, "
                         "spectrum:FILE[:cd] or dark");
    }
}
