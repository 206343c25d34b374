// The pictures of the display evaluations: the greyscale's response against its target and the
// greys' chromaticity drift.
#pragma once

#include <string>
#include <vector>

#include "orvi_colour.h"

// Relative luminance (Y − black) / (white − black) of each step as points and the target's as
// a curve, above Δu′v′ from the white of each step. An SVG document.
std::string GreyscalePlot(const std::vector<OrvcGreyStep_t> &steps,
                          const OrvcGreyscaleSummary_t &summary, const OrvcToneTarget_t &target);
