#include "tools/orvi/fit_table.h"

#include <fstream>
#include <sstream>

#include "tools/orvi/tool_error.h"

namespace {

bool ParseRow(const std::string &line, std::vector<double> &values)
{
    values.clear();
    std::stringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, ',')) {
        size_t used = 0;
        try {
            values.push_back(std::stod(cell, &used));
        } catch (const std::exception &) {
            return false;
        }
        if (cell.find_first_not_of(" \t\r", used) != std::string::npos) {
            return false;
        }
    }
    return values.size() == 6 || values.size() == 7;
}

} // namespace

FitTable ReadFitTable(const std::string &path)
{
    std::ifstream file(path);
    if (!file) {
        throw UsageError("cannot open " + path);
    }
    FitTable table;
    std::string line;
    std::vector<double> values;
    for (int number = 1; std::getline(file, line); ++number) {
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
        table.referenceYxy.insert(table.referenceYxy.end(), {values[0], values[1], values[2], 0.0});
        table.measuredRGB.insert(table.measuredRGB.end(), {values[3], values[4], values[5]});
        table.weights.push_back(values.size() == 7 ? values[6] : 1.0);
    }
    if (table.Rows() < 3 || table.Rows() > 32) {
        throw UsageError(path + ": a fit needs 3 to 32 rows, found " +
                         std::to_string(table.Rows()));
    }
    return table;
}
