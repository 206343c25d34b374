#include "tools/orvi/files/matrix_file.h"

#include <cmath>
#include <vector>

#include "tools/orvi/files/line_reader.h"
#include "tools/orvi/files/text_fields.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

// Only the header and the three rows are read; the rest of the file is never looked at.
constexpr LineLimits kMatrixLimits = {1024, 4};

// The cells of a CSV line, without the blanks around them.
std::vector<std::string> Cells(const std::string &line)
{
    std::vector<std::string> cells = SplitFields(line, ',');
    for (std::string &cell : cells) {
        cell.erase(0, cell.find_first_not_of(" \t"));
        cell.erase(cell.find_last_not_of(" \t\r") + 1);
    }
    return cells;
}

double Number(const std::string &cell, const std::string &where)
{
    double value = 0.0;
    if (!ParseNumber(cell, value) || !std::isfinite(value)) {
        throw UsageError(where + ": '" + cell + "' is not a finite number");
    }
    return value;
}

} // namespace

CalibrationMatrix ReadMatrixFile(const std::string &path)
{
    LineReader file(path, "the matrix file", kMatrixLimits);
    const std::string layout = ": a matrix file has the header row,R,G,B and the rows X, Y, Z "
                               "(as 'orvi --format csv fit' writes it)";
    std::string line;
    if (!file.Next(line) || Cells(line) != std::vector<std::string>{"row", "R", "G", "B"}) {
        throw UsageError(path + ":1" + layout);
    }
    CalibrationMatrix matrix{};
    const char *names[3] = {"X", "Y", "Z"};
    for (int r = 0; r < 3; ++r) {
        const std::string where = path + ":" + std::to_string(r + 2);
        const std::vector<std::string> cells =
            file.Next(line) ? Cells(line) : std::vector<std::string>{};
        if (cells.size() != 4 || cells[0] != names[r]) {
            throw UsageError(where + layout);
        }
        for (int c = 0; c < 3; ++c) {
            matrix[3 * r + c] = Number(cells[1 + c], where);
        }
    }
    return matrix;
}

} // namespace orvi::tool
