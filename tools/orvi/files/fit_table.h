// The table `orvi fit` reads: reference Y, x, y and measured R, G, B per row, optional weight.
#pragma once

#include <string>
#include <vector>

namespace orvi::tool {

struct FitTable {
    std::vector<double> referenceYxy; // 4 values a row: Y, x, y, 0
    std::vector<double> measuredRGB;  // 3 values a row
    std::vector<double> weights;      // 1 value a row (1.0 where the column is absent)
    size_t Rows() const { return weights.size(); }
};

// CSV with 6 or 7 numeric columns; a first line that is not numeric is a header. Throws
// UsageError on malformed rows or a row count outside 3..32.
FitTable ReadFitTable(const std::string &path);

} // namespace orvi::tool
