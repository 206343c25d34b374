// Lights whose backlight captures are the very same samples as another light's: what no analysis
// of those captures can tell apart.
#pragma once

#include <vector>

#include "support/flicker_reference.h"

namespace orvi_test {

// The frequencies g = f a / b (a, b up to 8; 15 to 1000 Hz; more than 1 Hz from f) at which a
// square wave of the same duty gives exactly the instantaneous samples this light gives in a
// modulated capture at interval 10, in one at interval 5 and in one at 3000 / f or 3000 / g
// (capped at 255), each capture at some start. Empty for sines and for integrated samples, whose
// levels show more than where the pulses fall.
std::vector<double> LookalikeFrequencies(const FlickerLight &light, int model);

} // namespace orvi_test
