// The chromaticity diagram of measure --plot: the spectrum locus of the built-in observer, the
// Planckian locus with labelled temperatures, D65, and the readings as red points.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orvi::tool {

enum class ChromaticitySpace {
    Xy,
    Uv
}; // CIE 1931 x, y or CIE 1976 u', v'

// readings: x, y of each reading (pairs that are not finite are left out). An SVG document.
std::string ChromaticityPlot(const std::vector<std::pair<double, double>> &readings,
                             ChromaticitySpace space);

} // namespace orvi::tool
