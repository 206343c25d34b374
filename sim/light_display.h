// The bus's model display: three smooth LCD-like primaries, each linear in its drive level, whose
// full white sits at the D65 white point.
#pragma once

#include "sim/light_sources.h"

constexpr int kDisplayPrimaries = 3; // 0 red, 1 green, 2 blue

// The relative emission of each model primary, not yet balanced to a white.
std::array<Spectrum, kDisplayPrimaries> ModelPrimaryShapes();

// Scales the three shapes so that they add up to a white of 1 cd/m^2 at chromaticity x, y; false
// (and *balanced unchanged) when no positive mix of them gives that white.
bool BalancePrimaries(const std::array<Spectrum, kDisplayPrimaries> &shapes, double x, double y,
                      std::array<Spectrum, kDisplayPrimaries> *balanced);

// Primary `primary` at full drive for a white of `luminance`; darkness for an unknown primary.
Spectrum DisplayPrimarySpectrum(int primary, double luminance);

// The display driven at these levels (each clamped to 0..1) for a white of `luminance`.
Spectrum DisplaySpectrum(const double drive[kDisplayPrimaries], double luminance);
