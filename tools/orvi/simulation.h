// The virtual instrument behind --simulate: the light it sees and its flicker.
#pragma once

#include <string>

#include "orvi_virtual.h"

namespace orvi::tool {

// blackbody:K:cd, d65:cd, display:white|red|green|blue:cd or spectrum:FILE[:cd] (a spectrum file
// as OrvcSpectrumReadFile reads it, scaled to the luminance when it is given). Throws UsageError.
void ApplyLight(OrviVirtualInstrument_t *instrument, const std::string &light);

} // namespace orvi::tool
