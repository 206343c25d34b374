// Tone response targets, shared by the greyscale and the colour spaces a verification expects.
#pragma once

#include "orvi_colour.h"

namespace orvi::colourlib {

// True for a known curve with its exponent in range.
bool ValidToneTarget(const OrvcToneTarget_t &target);

// True when whiteY is above 0 and blackY from 0 to below it, both finite.
bool ValidDisplayLevels(double whiteY, double blackY);

// The target's luminance at a level 0..1, for a valid target and valid display levels.
double ToneLuminance(const OrvcToneTarget_t &target, double level, double whiteY, double blackY);

} // namespace orvi::colourlib
