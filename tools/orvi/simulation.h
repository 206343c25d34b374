// The virtual instrument behind --simulate: the light it sees and its flicker.
#pragma once

#include <string>
#include <vector>

#include "orvi_virtual.h"

// blackbody:K:cd, d65:cd, display:white|red|green|blue:cd or spectrum:FILE[:cd] (scaled to the
// luminance when it is given). Throws UsageError.
void ApplyLight(OrviVirtualInstrument_t *instrument, const std::string &light);
// A spectrum file: lines "nm value" (blanks, a comma or a semicolon between; '#' starts a comment
// line), interpolated onto 380..730 nm. Throws UsageError naming the file and line of a line that
// is not two numbers, or of a value that is not finite or is negative.
std::vector<double> ReadSpectrumFile(const std::string &path);
