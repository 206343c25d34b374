// Spectrum files: text lines "nm value", or a CGATS spectral file (.sp) of one set, interpolated
// onto the 380..730 nm grid. The text reader keeps the limits of a line reader (1024 characters a
// line, 100000 lines), far beyond any real spectrum (0.01 nm steps over 200-1100 nm fit).
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orvi_colour.h"

#include "colourlib/cgats_table.h"
#include "colourlib/file_error.h"
#include "colourlib/number_text.h"
#include "colourlib/band_sets.h"

namespace {

using orvi::colourlib::FileError;
using orvi::colourlib::Guarded;

constexpr size_t kMaxLineLength = 1024;
constexpr size_t kMaxLines = 100000;
constexpr double kFirstNm = ORVC_SPECTRUM_FIRST_NM;
constexpr double kLastNm = ORVC_SPECTRUM_FIRST_NM + ORVC_SPECTRUM_SAMPLES - 1;

enum class FieldKind { Number, NotFinite, NotANumber };

// A field of a line: a number, a value written as one that is not finite ("inf", "nan",
// "1e400", which have a sentence of their own), or no number at all.
FieldKind KindOf(std::string_view text, double &value)
{
    const OrvcStatus_t status = orvi::colourlib::ParseDecimal(text, value);
    if (status == OrvcOk) {
        return FieldKind::Number;
    }
    std::string word(text.substr(!text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0));
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    const bool notFinite = status == OrvcErrNumberOutOfRange || word == "inf" ||
                           word == "infinity" || word == "nan";
    return notFinite ? FieldKind::NotFinite : FieldKind::NotANumber;
}

// A wavelength and a value, separated by spaces, tabs, a comma or a semicolon. A decimal comma
// ("380\t0,0102") makes three fields and is refused, not misread.
std::pair<double, double> SampleOf(std::string_view line, const std::string &where)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
        const bool separator = i == line.size() || line[i] == ' ' || line[i] == '\t' ||
                               line[i] == ',' || line[i] == ';' || line[i] == '\r';
        if (separator) {
            if (i > start) {
                fields.push_back(line.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    double numbers[2] = {0.0, 0.0};
    FieldKind kinds[2] = {FieldKind::NotANumber, FieldKind::NotANumber};
    for (size_t i = 0; i < fields.size() && i < 2; ++i) {
        kinds[i] = KindOf(fields[i], numbers[i]);
    }
    if (fields.size() != 2 || kinds[0] == FieldKind::NotANumber ||
        kinds[1] == FieldKind::NotANumber) {
        throw FileError(OrvcErrFileSyntax,
                        where + ": expected two numbers, 'nm value' (with a decimal point), " +
                            "found '" + std::string(line) + "'");
    }
    if (kinds[0] == FieldKind::NotFinite || kinds[1] == FieldKind::NotFinite || numbers[1] < 0.0) {
        throw FileError(OrvcErrFileContent,
                        where + ": '" + std::string(line) +
                            "': the wavelength and the radiance must be finite, the radiance 0 "
                            "or more");
    }
    return {numbers[0], numbers[1]};
}

// Linear interpolation of rising samples that cover the grid; a sample on a grid wavelength
// gives its own value.
void Resample(const std::vector<std::pair<double, double>> &samples, double *spectrum)
{
    size_t j = 0;
    for (int k = 0; k < ORVC_SPECTRUM_SAMPLES; ++k) {
        const double nm = kFirstNm + k;
        while (samples[j + 1].first < nm) {
            ++j;
        }
        const auto [nm0, v0] = samples[j];
        const auto [nm1, v1] = samples[j + 1];
        spectrum[k] = nm == nm1 ? v1 : v0 + (v1 - v0) * (nm - nm0) / (nm1 - nm0);
    }
}

void ReadText(std::string_view text, const std::string &source, double *spectrum)
{
    std::vector<std::pair<double, double>> samples;
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::string where = source + ":" + std::to_string(++number);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.size() > kMaxLineLength) {
            throw FileError(OrvcErrFileSyntax, where + ": the line is longer than " +
                                                   std::to_string(kMaxLineLength) + " characters");
        }
        if (line.find('\0') != std::string_view::npos) {
            throw FileError(OrvcErrFileSyntax, where + ": the line holds a NUL byte");
        }
        if (number > kMaxLines) {
            throw FileError(OrvcErrFileTooLarge,
                            source + " has more than " + std::to_string(kMaxLines) + " lines");
        }
        if (line.find_first_not_of(" \t") == std::string_view::npos || line[0] == '#') {
            continue; // blank lines and comments
        }
        const auto sample = SampleOf(line, where);
        if (!samples.empty() && sample.first <= samples.back().first) {
            throw FileError(OrvcErrFileContent,
                            where + ": the wavelengths must rise from line to line");
        }
        samples.push_back(sample);
    }
    if (samples.size() < 2 || samples.front().first > kFirstNm || samples.back().first < kLastNm) {
        throw FileError(OrvcErrFileContent, source + " must cover 380 to 730 nm");
    }
    Resample(samples, spectrum);
}

// The one set of a CGATS spectral text.
void ReadCgats(std::string_view text, const std::string &source, double *spectrum)
{
    const orvi::colourlib::CgatsDocument document = orvi::colourlib::ParseCgats(text, source);
    const orvi::colourlib::CgatsTable &table = document.tables.front();
    const size_t sets = table.rows.size();
    if (document.tables.size() != 1 || sets != 1) {
        const size_t spectra = document.tables.size() == 1 ? sets : document.tables.size();
        throw FileError(OrvcErrFileContent,
                        source + " holds " + std::to_string(spectra) +
                            (document.tables.size() == 1 ? " spectra" : " tables") +
                            "; a spectrum file holds one");
    }
    const std::vector<double> values = orvi::colourlib::ReadSpectralSet(table, 0, source);
    std::copy(values.begin(), values.end(), spectrum);
}

bool IsSpectralCgatsPath(const std::string &path)
{
    return path.size() > 3 && path.compare(path.size() - 3, 3, ".sp") == 0;
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcSpectrumReadText(const void *text, size_t size,
                                                      const char *source,
                                                      double spectrum[ORVC_SPECTRUM_SAMPLES],
                                                      char *why, size_t whySize)
{
    if (spectrum == nullptr || (text == nullptr && size > 0)) {
        return OrvcErrInvalidArgument;
    }
    return Guarded(why, whySize, [&] {
        double read[ORVC_SPECTRUM_SAMPLES];
        ReadText(std::string_view(static_cast<const char *>(text), size),
                 source ? source : "spectrum text", read);
        std::copy(read, read + ORVC_SPECTRUM_SAMPLES, spectrum);
    });
}

extern "C" ORVC_API OrvcStatus_t OrvcSpectrumReadFile(const char *path,
                                                      double spectrum[ORVC_SPECTRUM_SAMPLES],
                                                      char *why, size_t whySize)
{
    if (path == nullptr || spectrum == nullptr) {
        return OrvcErrInvalidArgument;
    }
    return Guarded(why, whySize, [&] {
        const std::string bytes =
            orvi::colourlib::ReadFileBytes(path, orvi::colourlib::kCgatsMaxFileSize);
        double read[ORVC_SPECTRUM_SAMPLES];
        if (IsSpectralCgatsPath(path)) {
            ReadCgats(bytes, path, read);
        } else {
            ReadText(bytes, path, read);
        }
        std::copy(read, read + ORVC_SPECTRUM_SAMPLES, spectrum);
    });
}
