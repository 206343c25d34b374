// The backlight flicker as the capture sensor sees it: the light's level relative to its mean.
#pragma once

#include "sim/virtual_instrument.h"

// Level of the light at `seconds` on the bus clock, relative to its mean (1 for steady light).
double FlickerLevel(const SimLight &light, double seconds);
