#include "tools/orvi/simulation.h"

#include <optional>
#include <vector>

#include "orvi_colour.h"
#include "tools/orvi/files/text_fields.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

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

// The spectrum of a file (text or .sp) on the grid, or a UsageError with the library's reason;
// those about a text's lines and values name it as the spectrum file, as CGATS reasons name
// theirs.
std::vector<double> ReadSpectrum(const std::string &path)
{
    std::vector<double> spectrum(ORVC_SPECTRUM_SAMPLES);
    char why[1024] = "";
    if (OrvcSpectrumReadFile(path.c_str(), spectrum.data(), why, sizeof why) != OrvcOk) {
        const std::string reason = why;
        const bool cgats = path.size() > 3 && path.compare(path.size() - 3, 3, ".sp") == 0;
        throw UsageError(!cgats && reason.rfind(path, 0) == 0 ? "the spectrum file " + reason
                                                              : reason);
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
    std::vector<double> spectrum = ReadSpectrum(path);
    if (luminance && OrvcScaleSpectrumToLuminance(spectrum.data(),
                                                  PositiveNumber(*luminance, light)) != OrvcOk) {
        throw UsageError("--light " + light + ": the spectrum of " + path +
                         " has no luminance to scale to " + *luminance + " cd/m²");
    }
    OrviVirtualSetLightSpectrum(instrument, spectrum.data());
}

} // namespace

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

} // namespace orvi::tool
