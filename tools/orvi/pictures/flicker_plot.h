// The picture of flicker --plot: the captured samples over time and their amplitude spectrum
// with the detected frequency marked in red.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvi::tool {

// frequency as the library reports it (0 steady light, 1 darkness: no mark). An SVG document.
std::string FlickerPlot(const std::vector<uint8_t> &samples, int sampleRateHz, int64_t frequency);

// |X_k| for k = 0..n/2 of the samples less their mean (a plain DFT), largest 1 (all 0 when flat).
std::vector<double> AmplitudeSpectrum(const std::vector<uint8_t> &samples);

} // namespace orvi::tool
