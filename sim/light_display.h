// The bus's model display: three smooth LCD-like primaries, each linear in its drive level, whose
// full white sits at the D65 white point.
#pragma once

#include "sim/light_sources.h"

constexpr int kDisplayPrimaries = 3; // 0 red, 1 green, 2 blue

// Primary `primary` at full drive for a white of `luminance`; darkness for an unknown primary.
Spectrum DisplayPrimarySpectrum(int primary, double luminance);

// The display driven at these levels (each clamped to 0..1) for a white of `luminance`.
Spectrum DisplaySpectrum(const double drive[kDisplayPrimaries], double luminance);
