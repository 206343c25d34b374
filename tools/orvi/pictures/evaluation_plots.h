// The pictures of the display evaluations: the greyscale's response against its target and the
// greys' chromaticity drift.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "orvi_colour.h"

namespace orvi::tool {

// White and black luminance as bars on a log scale, each with its uncertainty, a black that is
// not a reading as a dashed bar up to the bound it lies below; the ratio in the title. An SVG
// document.
std::string ContrastPlot(const OrvcContrast_t &contrast);

// Relative luminance (Y − black) / (white − black) of each step as points and the target's as
// a curve, above Δu′v′ from the white of each step. An SVG document.
std::string GreyscalePlot(const std::vector<OrvcGreyStep_t> &steps,
                          const OrvcGreyscaleSummary_t &summary, const OrvcToneTarget_t &target);

// One verified patch: its name, RGB 0..100 and CIEDE2000.
struct VerifiedPatch {
    std::string id;
    std::array<double, 3> rgb;
    double deltaE;
};

// A bar per patch, in the patch's colour, with the maximum limit as a line. An SVG document.
std::string VerificationPlot(const std::vector<VerifiedPatch> &patches, double maximumLimit);

// One cell of a uniformity grid for its picture.
struct UniformityCellPlot {
    double level;
    uint32_t column, row, side;
    double deviationPercent;
    double deltaUpVp; // NaN: the cell has no chromaticity
    bool passed;
};

// The grid of each level, each cell shaded by its deviation and labelled with it and its
// Δu′v′, a failing cell outlined in red. An SVG document.
std::string UniformityPlot(const std::vector<UniformityCellPlot> &cells, double luminancePercent,
                           double deltaUpVp);

} // namespace orvi::tool
