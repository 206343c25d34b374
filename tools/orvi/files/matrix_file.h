// A calibration matrix as `orvi --format csv fit` writes it and `orvi measure --matrix` reads it:
// a header row "row,R,G,B", then the rows X, Y and Z.
#pragma once

#include <array>
#include <string>

namespace orvi::tool {

using CalibrationMatrix = std::array<double, 9>; // row-major, R, G, B to X, Y, Z

// Throws UsageError naming the file (and line) when it is not such a matrix of finite numbers.
CalibrationMatrix ReadMatrixFile(const std::string &path);

} // namespace orvi::tool
