// The virtual instrument behind --simulate: the light it sees and its flicker.
#pragma once

#include <string>
#include <vector>

#include "orvi_virtual.h"

// blackbody:K:cd, d65:cd, display:white|red|green|blue:cd or spectrum:FILE. Throws UsageError.
void ApplyLight(OrviVirtualInstrument_t *instrument, const std::string &light);
// A spectrum file: lines "nm value" (comma or blanks between), interpolated onto 380..730 nm.
std::vector<double> ReadSpectrumFile(const std::string &path);
