#include "tools/orvi/files/fit_table.h"

#include <sstream>

#include "tools/orvi/files/line_reader.h"
#include "tools/orvi/files/text_fields.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

constexpr size_t kMaxRows = 32;
constexpr LineLimits kFitLimits = {1024, 1000}; // a header, 32 rows and blank lines

bool ParseRow(const std::string &line, std::vector<double> &values)
{
    values.clear();
    std::stringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) {
        cell.erase(cell.find_last_not_of(" \t\r") + 1);
        double value = 0.0;
        if (!ParseNumber(cell, value)) {
            return false;
        }
        values.push_back(value);
    }
    return values.size() == 6 || values.size() == 7;
}

} // namespace

FitTable ReadFitTable(const std::string &path)
{
    LineReader file(path, "the fit table", kFitLimits);
    FitTable table;
    std::string line;
    std::vector<double> values;
    while (file.Next(line)) {
        const size_t number = file.Number();
        if (line.find_first_not_of(" \t\r") == std::string::npos) {
            continue;
        }
        if (!ParseRow(line, values)) {
            if (number == 1) {
                continue; // header
            }
            throw UsageError(path + ":" + std::to_string(number) +
                             ": expected Y,x,y,R,G,B and an optional weight");
        }
        if (table.Rows() == kMaxRows) {
            throw UsageError(path + ":" + std::to_string(number) + ": a fit takes at most " +
                             std::to_string(kMaxRows) + " rows");
        }
        table.referenceYxy.insert(table.referenceYxy.end(), {values[0], values[1], values[2], 0.0});
        table.measuredRGB.insert(table.measuredRGB.end(), {values[3], values[4], values[5]});
        table.weights.push_back(values.size() == 7 ? values[6] : 1.0);
    }
    if (table.Rows() < 3) {
        throw UsageError(path + ": a fit needs 3 to 32 rows, found " +
                         std::to_string(table.Rows()));
    }
    return table;
}

} // namespace orvi::tool
