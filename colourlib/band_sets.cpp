#include "colourlib/band_sets.h"

#include <cmath>

#include "colourlib/file_error.h"

namespace orvi::colourlib {
namespace {

constexpr double kGridLastNm = kGridFirstNm + kGridSamples - 1;
// Field names at or above this are in thousandths of a nanometre (SPEC_300000 for 300 nm).
constexpr double kThousandthsFrom = 100000.0;
// Names give whole nanometres of bands that may fall between them (a 3.3 nm step).
constexpr double kNameSlackNm = 0.5 + 1e-6;

[[noreturn]] void Refuse(const std::string &what)
{
    throw FileError(OrvcErrFileContent, what);
}

double NumberKeyword(const CgatsTable &table, const char *name, const std::string &source)
{
    const std::string *text = table.Keyword(name);
    if (text == nullptr) {
        Refuse(source + " holds no spectral data (no " + std::string(name) + " keyword)");
    }
    const auto value = ParseCgatsNumber(*text);
    if (!value || !std::isfinite(*value)) {
        Refuse(source + ": " + name + " '" + *text + "' is not a number");
    }
    return *value;
}

struct SpectralField {
    int column;
    double nm; // the wavelength its name gives
};

// The SPEC_ fields in table order with the wavelengths their names give.
std::vector<SpectralField> SpectralFields(const CgatsTable &table, const std::string &source)
{
    std::vector<SpectralField> fields;
    for (size_t i = 0; i < table.fields.size(); ++i) {
        const std::string &name = table.fields[i];
        if (name.rfind("SPEC_", 0) != 0) {
            continue;
        }
        const auto nm = ParseCgatsNumber(std::string_view(name).substr(5));
        if (!nm || !(*nm > 0.0) || !std::isfinite(*nm)) {
            Refuse(source + ": the field " + name + " does not name a wavelength");
        }
        fields.push_back({static_cast<int>(i), *nm});
    }
    if (!fields.empty() && fields.front().nm >= kThousandthsFrom) {
        for (SpectralField &field : fields) {
            field.nm /= 1000.0;
        }
    }
    return fields;
}

// The bands' wavelengths by the keywords must be the ones the field names give.
void CheckWavelengths(const CgatsTable &table, const std::vector<SpectralField> &fields,
                      double start, double end, const std::string &source)
{
    const size_t count = fields.size();
    const double step = count > 1 ? (end - start) / static_cast<double>(count - 1) : 0.0;
    const std::string &first = table.fields[fields.front().column];
    const std::string &last = table.fields[fields.back().column];
    if (std::fabs(fields.front().nm - start) > kNameSlackNm ||
        std::fabs(fields.back().nm - end) > kNameSlackNm) {
        Refuse(source + ": the fields run " + first + " to " + last + " (" +
               FormatCgatsNumber(fields.front().nm) + " to " + FormatCgatsNumber(fields.back().nm) +
               " nm) but SPECTRAL_START_NM and SPECTRAL_END_NM say " + FormatCgatsNumber(start) +
               " to " + FormatCgatsNumber(end) + " nm");
    }
    for (size_t i = 1; i + 1 < count; ++i) {
        const double nm = start + step * static_cast<double>(i);
        if (std::fabs(fields[i].nm - nm) > kNameSlackNm) {
            Refuse(source + ": the field " + table.fields[fields[i].column] + " is band " +
                   std::to_string(i + 1) + ", which SPECTRAL_START_NM, SPECTRAL_END_NM and "
                   "SPECTRAL_BANDS put at " + FormatCgatsNumber(nm) + " nm");
        }
    }
}

} // namespace

std::vector<double> ResampleBands(const std::vector<double> &bands, double startNm, double endNm)
{
    const size_t count = bands.size();
    const double step = count > 1 ? (endNm - startNm) / static_cast<double>(count - 1) : 0.0;
    constexpr double kSlack = 1e-9; // nm, for ends written with rounded decimals
    if (count < 2 || !(step > 0.0) || startNm > kGridFirstNm + kSlack ||
        endNm < kGridLastNm - kSlack) {
        return {};
    }
    std::vector<double> spectrum(kGridSamples);
    for (int k = 0; k < kGridSamples; ++k) {
        const double position = (kGridFirstNm + k - startNm) / step;
        const double below = std::floor(position + kSlack / step);
        const size_t i = static_cast<size_t>(std::fmax(0.0, std::fmin(below, count - 2.0)));
        const double fraction = std::fmax(0.0, std::fmin(1.0, position - static_cast<double>(i)));
        spectrum[k] = fraction == 0.0 ? bands[i] : bands[i] + (bands[i + 1] - bands[i]) * fraction;
    }
    return spectrum;
}

std::vector<double> ReadSpectralSet(const CgatsTable &table, size_t row, const std::string &source)
{
    const std::vector<SpectralField> fields = SpectralFields(table, source);
    if (fields.empty()) {
        Refuse(source + " holds no spectral data (no SPEC_ fields)");
    }
    const double bands = NumberKeyword(table, "SPECTRAL_BANDS", source);
    const double start = NumberKeyword(table, "SPECTRAL_START_NM", source);
    const double end = NumberKeyword(table, "SPECTRAL_END_NM", source);
    if (bands != static_cast<double>(fields.size())) {
        Refuse(source + ": SPECTRAL_BANDS is " + *table.Keyword("SPECTRAL_BANDS") +
               " but the table has " + std::to_string(fields.size()) + " SPEC_ fields");
    }
    CheckWavelengths(table, fields, start, end, source);
    std::vector<double> values;
    for (const SpectralField &field : fields) {
        const std::string &cell = table.rows.at(row)[field.column];
        const std::string where =
            source + ": set " + std::to_string(row + 1) + ", " + table.fields[field.column];
        const auto value = ParseCgatsNumber(cell);
        if (!value || !std::isfinite(*value)) {
            Refuse(where + " is not a number ('" + cell + "')");
        }
        if (*value < 0.0) {
            Refuse(where + " is " + cell + ": a spectral value cannot be negative");
        }
        values.push_back(*value);
    }
    std::vector<double> spectrum = ResampleBands(values, start, end);
    if (spectrum.empty()) {
        Refuse(source + ": the spectral bands run from " + FormatCgatsNumber(start) + " to " +
               FormatCgatsNumber(end) + " nm and must cover 380 to 730 nm");
    }
    return spectrum;
}

std::vector<std::vector<double>> ReadSpectralSets(const CgatsTable &table,
                                                  const std::string &source)
{
    std::vector<std::vector<double>> sets;
    for (size_t row = 0; row < table.rows.size(); ++row) {
        sets.push_back(ReadSpectralSet(table, row, source));
    }
    return sets;
}

} // namespace orvi::colourlib
