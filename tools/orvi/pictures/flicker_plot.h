// The picture of flicker --plot: the captured samples over time and their amplitude spectrum
// with the fundamental marked in red and the harmonics that the sample rate folds below its half
// in orange, each where it appears.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "orvi_colour.h"

namespace orvi::tool {

// A capture every interval x 100 us and the analysis's result (marks only when measured). An SVG
// document.
std::string FlickerPlot(const std::vector<uint8_t> &samples, uint8_t interval,
                        const OrvcFlickerResult_t &result);

// |X_k| for k = 0..n/2 of the samples less their mean (a plain DFT), largest 1 (all 0 when flat).
std::vector<double> AmplitudeSpectrum(const std::vector<uint8_t> &samples);

} // namespace orvi::tool
