// The CGATS tables of the display evaluations: a set per reading, step or cell with the figures
// the evaluation gives ("nan" where one is not defined), and as keywords how it was measured,
// its target, its limits and its verdict ("pass", "fail", or "none" without a limit).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "orvi_colour.h"
#include "tools/orvi/commands/display_measure.h"

namespace orvi::tool {

struct ContrastTable {
    std::array<DisplayReading, 2> readings; // white, black
    OrvcContrast_t contrast{};
    double blackIntegration = 0.0; // s
    double minimum = 0.0;          // the least ratio that passes; 0: no limit
};
// Sets white and black; a black that is not a reading has no XYZ, only its bound in XYZ_Y_BELOW,
// and BLACK_IS_BOUND "YES".
std::string ContrastCgats(Keywords keywords, const ContrastTable &table);

struct GreyscaleTable {
    std::string target;
    std::string limits; // AVG,MAX as given; empty: no limit
    bool failed = false;
    std::vector<DisplayReading> readings;
    std::vector<OrvcGreyStep_t> steps; // in the order of the readings
    OrvcGreyscaleSummary_t summary{};
};
// A set per step.
std::string GreyscaleCgats(Keywords keywords, const GreyscaleTable &table);

struct UniformityGrid {
    double level = 1.0; // 0..1
    std::vector<DisplayReading> readings;
    std::vector<OrvcUniformityCell_t> cells; // in the order of the readings
    OrvcUniformitySummary_t summary{};
};
struct UniformityTable {
    std::string grid; // 3x3 or 5x5
    double luminancePercent = 0.0;
    double deltaUpVp = 0.0;
    std::vector<UniformityGrid> grids;
};
// A table per level, a set per cell row by row from the top left.
std::string UniformityCgats(const Keywords &keywords, const UniformityTable &table);

struct WhiteReading {
    DisplayReading reading;
    OrvcWhiteGuidance_t guidance{};
    uint32_t inRow = 0; // readings within the tolerance in a row, this one included
};
struct WhitePointTable {
    std::string target; // as given
    OrvcxyY_t targetXy{};
    double tolerance = 0.0;
    uint32_t within = 0;   // readings in a row that pass
    uint32_t maximum = 0;  // readings at most
    std::string primaries; // those the guidance split the white among
    std::vector<WhiteReading> readings;
};
// A set per reading, in order; it passes when the last one ends a run of `within`.
std::string WhitePointCgats(Keywords keywords, const WhitePointTable &table);

} // namespace orvi::tool
