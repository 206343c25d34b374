// The picture of orvi whitepoint: the readings' path in CIE 1976 u′, v′ around the target, with
// the tolerance circle and the daylight and Planckian loci through that part of the diagram.
#pragma once

#include <string>
#include <vector>

#include "orvi_colour.h"

namespace orvi::tool {

// readings: the x, y of each reading in order (Y not used); target: its x, y; tolerance: the
// Δu′v′ radius; name: how the target was given (d65, 6500, x,y). An SVG document.
std::string WhitePointPlot(const std::vector<OrvcxyY_t> &readings, const OrvcxyY_t &target,
                           double tolerance, const std::string &name);

} // namespace orvi::tool
