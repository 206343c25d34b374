#include "colourlib/ccmx.h"

#include <cmath>

#include "colourlib/cgats_table.h"
#include "colourlib/file_error.h"

namespace orvi::colourlib {
namespace {

constexpr const char *kFields[3] = {"XYZ_X", "XYZ_Y", "XYZ_Z"};

std::string KeywordOr(const CgatsTable &table, const char *name)
{
    const std::string *value = table.Keyword(name);
    return value == nullptr ? "" : *value;
}

} // namespace

Ccmx ReadCcmx(std::string_view text, const std::string &source)
{
    const CgatsTable table = ParseCgats(text, source).tables.front();
    if (table.sheetType != "CCMX") {
        throw FileError(OrvcErrFileType, source + " is not a CCMX file (its CGATS type is '" +
                                             table.sheetType + "')");
    }
    const std::string *colour = table.Keyword("COLOR_REP");
    if (colour != nullptr && *colour != "XYZ") {
        throw FileError(OrvcErrFileContent,
                        source + ": only XYZ corrections are supported, not " + *colour);
    }
    if (table.rows.size() != 3) {
        throw FileError(OrvcErrFileContent, source + ": a CCMX holds 3 matrix rows, found " +
                                                std::to_string(table.rows.size()));
    }
    Ccmx ccmx;
    for (int c = 0; c < 3; ++c) {
        const int field = table.FieldIndex(kFields[c]);
        if (field < 0) {
            throw FileError(OrvcErrFileContent,
                            source + ": the CCMX has no " + kFields[c] + " field");
        }
        for (int r = 0; r < 3; ++r) {
            const auto value = ParseCgatsNumber(table.rows[r][field]);
            if (!value || !std::isfinite(*value)) {
                throw FileError(OrvcErrFileContent, source + ": matrix row " +
                                                        std::to_string(r + 1) + ", " + kFields[c] +
                                                        " is not a number");
            }
            ccmx.matrix[3 * r + c] = *value;
        }
    }
    ccmx.descriptor = KeywordOr(table, "DESCRIPTOR");
    ccmx.originator = KeywordOr(table, "ORIGINATOR");
    ccmx.created = KeywordOr(table, "CREATED");
    ccmx.instrument = KeywordOr(table, "INSTRUMENT");
    ccmx.display = KeywordOr(table, "DISPLAY");
    ccmx.reference = KeywordOr(table, "REFERENCE");
    return ccmx;
}

std::string FormatCcmx(const Ccmx &ccmx)
{
    CgatsTable table;
    table.sheetType = "CCMX";
    table.keywords = {{"DESCRIPTOR", ccmx.descriptor}, {"ORIGINATOR", ccmx.originator},
                      {"CREATED", ccmx.created},       {"INSTRUMENT", ccmx.instrument},
                      {"DISPLAY", ccmx.display},       {"REFERENCE", ccmx.reference},
                      {"COLOR_REP", "XYZ"}};
    table.fields = {kFields[0], kFields[1], kFields[2]};
    for (int r = 0; r < 3; ++r) {
        table.rows.push_back({FormatCgatsNumber(ccmx.matrix[3 * r]),
                              FormatCgatsNumber(ccmx.matrix[3 * r + 1]),
                              FormatCgatsNumber(ccmx.matrix[3 * r + 2])});
    }
    return FormatCgats(CgatsDocument{{table}});
}

std::array<double, 3> ApplyCcmx(const Ccmx &ccmx, const std::array<double, 3> &in)
{
    std::array<double, 3> out{};
    for (int r = 0; r < 3; ++r) {
        out[r] = ccmx.matrix[3 * r] * in[0] + ccmx.matrix[3 * r + 1] * in[1] +
                 ccmx.matrix[3 * r + 2] * in[2];
    }
    return out;
}

} // namespace orvi::colourlib
