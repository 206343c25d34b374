/*
 * Reads the first table of a CCSS text into display spectra with their names and label, then
 * derives the packed bytes and the warnings from them. The table's type and its number of spectra
 * are checked before any sample is named. DisplayDataBytes and CutTexts run last because both work
 * from the finished DisplaySpectra. A text that is too long does not fail the read; it only adds a
 * sentence to the warnings.
 */
#include "colourlib/ccss.h"

#include "colourlib/cgats_table.h"
#include "colourlib/file_error.h"
#include "colourlib/band_sets.h"

namespace orvi::colourlib {
namespace {

constexpr size_t kMinSamples = 3;   // the display matrix needs three spectra
constexpr size_t kMaxSamples = 100; // liborvi uses no more

// Takes the first of the three fields that exists and is filled in this row, so samples of one
// file may get their names from different fields. With none filled, row 0 becomes "sample 1".
std::string SampleName(const CgatsTable &table, size_t row)
{
    for (const char *field : {"SAMPLE_ID", "SAMPLE_NAME", "SAMPLE_LOC"}) {
        const int column = table.FieldIndex(field);
        if (column >= 0 && !table.rows[row][column].empty()) {
            return table.rows[row][column];
        }
    }
    return "sample " + std::to_string(row + 1);
}

// Only a missing keyword gives the fallback; one that is present with an empty value gives the
// empty text.
std::string KeywordOr(const CgatsTable &table, const char *name, const std::string &otherwise)
{
    const std::string *value = table.Keyword(name);
    return value == nullptr ? otherwise : *value;
}

// What the display data and the catalogue will not hold in full, said in a sentence each.
std::vector<std::string> CutTexts(const DisplaySpectra &display, const std::string &source)
{
    std::vector<std::string> warnings;
    const struct {
        const char *what;
        const std::string &text;
    } fields[] = {{"display name", display.displayName},
                  {"label prefix", display.labelPrefix},
                  {"label suffix", display.labelSuffix}};
    for (const auto &field : fields) {
        if (field.text.size() > kDisplayTextBytes) {
            warnings.push_back(source + ": the " + field.what + " '" + field.text + "' is cut to " +
                               std::to_string(kDisplayTextBytes) + " bytes in the display data: '" +
                               Utf8Prefix(field.text, kDisplayTextBytes) + "'");
        }
    }
    // Joined from the prefix and suffix as already cut, so this warning tells only what the
    // catalogue drops beyond the cuts above.
    const std::string label = Utf8Prefix(display.labelPrefix, kDisplayTextBytes) +
                              Utf8Prefix(display.labelSuffix, kDisplayTextBytes);
    if (label.size() > kCatalogueLabelBytes) {
        warnings.push_back(source + ": the label '" + label + "' is cut to " +
                           std::to_string(kCatalogueLabelBytes) + " characters in the catalogue: '" +
                           label.substr(0, kCatalogueLabelBytes) + "'");
    }
    return warnings;
}

} // namespace

Ccss ReadCcss(std::string_view text, const std::string &source)
{
    const CgatsTable table = ParseCgats(text, source).tables.front();
    if (table.sheetType != "CCSS") {
        throw FileError(OrvcErrFileType, source + " is not a CCSS file (its CGATS type is '" +
                                             table.sheetType + "')");
    }
    Ccss ccss;
    DisplaySpectra &display = ccss.display;
    display.spectra = ReadSpectralSets(table, source);
    if (display.spectra.size() < kMinSamples || display.spectra.size() > kMaxSamples) {
        throw FileError(OrvcErrFileContent,
                        source + ": a display calibration takes 3 to 100 spectral samples, found " +
                            std::to_string(display.spectra.size()));
    }
    // Row i names spectrum i, which relies on ReadSpectralSets keeping the order of the table's
    // rows.
    for (size_t row = 0; row < display.spectra.size(); ++row) {
        display.sampleNames.push_back(SampleName(table, row));
    }
    const std::string technology = KeywordOr(table, "TECHNOLOGY", "");
    const std::string name = KeywordOr(table, "DISPLAY", "");
    display.displayName = KeywordOr(table, "DESCRIPTOR", name);
    // The blank goes in only between two non-empty parts: "OLED" and "X1" give "OLED " and "X1",
    // while "OLED" alone gets no trailing blank.
    display.labelPrefix = technology.empty() || name.empty() ? technology : technology + " ";
    display.labelSuffix = name;
    display.comment = "from " + source;
    ccss.displayData = DisplayDataBytes(display);
    ccss.warnings = CutTexts(display, source);
    return ccss;
}

} // namespace orvi::colourlib
