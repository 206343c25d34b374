// The CGATS tables of measure (one set per reading) and flicker --samples (one set per sample),
// written through liborvi-colour, every number round-trip exact.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "orvi_colour.h"
#include "tools/orvi/output.h"

namespace orvi::tool {

// Fields SAMPLE_ID, XYZ_X, XYZ_Y, XYZ_Z, XYY_X, XYY_Y, XYY_CAPY, CCT, DUV, RANGE from the
// measure records' fields reading, X, Y, Z, x, y, Y, cct, duv, range; a value the record does
// not define is written nan.
std::string MeasureCgats(const std::vector<Record> &readings);
// Fields SAMPLE_ID, TIME_MS, LEVEL of a capture every interval x 100 us; keywords
// FLICKER_FREQUENCY_HZ, FLICKER_PERCENT, FLICKER_CONTRAST_PERCENT, FLICKER_RMS_PERCENT,
// FLICKER_INDEX (nan unless measured), FLICKER_IEEE1789, FLICKER_VERDICT, FLICKER_RANGE and
// SAMPLE_RATE_HZ.
std::string FlickerCgats(const OrvcFlickerResult_t &result, const std::vector<uint8_t> &samples,
                         uint8_t interval);

// The CGATS text of a file held by the colour library, numbers written round-trip exact.
std::string WrittenCgats(OrvcCgats_t *cgats);

// One CGATS.17 table of this tool: DESCRIPTOR, ORIGINATOR "orvi" and CREATED, then the keywords
// given, the fields and the sets.
struct ToolTableParts {
    std::string descriptor;
    std::vector<std::pair<std::string, std::string>> keywords;
    std::vector<std::string> fields;
    std::vector<std::vector<std::string>> sets;
};
std::string ToolTable(const std::string &descriptor,
                      const std::vector<std::pair<std::string, std::string>> &keywords,
                      const std::vector<std::string> &fields,
                      const std::vector<std::vector<std::string>> &sets);
// Several such tables, one after the other in one file.
std::string ToolTables(const std::vector<ToolTableParts> &tables);

// The time now in UTC, ISO 8601 (a CGATS file's CREATED keyword).
std::string CreatedNow();
// A number as a CGATS cell, round-trip exact ("nan" for a NaN).
std::string CgatsNumber(double value);
// The same where the value is defined, "nan" where it is not.
std::string CgatsDefined(bool defined, double value);

} // namespace orvi::tool
