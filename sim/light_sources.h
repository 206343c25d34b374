// Spectral radiance of the light sources the virtual instrument can be put in front of
// (W/(sr m^2 nm), 380..730 nm at 1 nm).
#pragma once

#include <array>

#include "sim/virtual_instrument.h"

using Spectrum = std::array<double, kSpectrumSamples>;

// The radiance summed at 1 nm through colour-matching function `component` (0 x-bar, 1 y-bar,
// 2 z-bar) of the built-in observer.
double ObserverSum(int component, const Spectrum &radiance);

// Luminance in cd/m^2: the radiance summed at 1 nm through the built-in photopic observer.
double SpectrumLuminance(const Spectrum &radiance);

// The shape scaled to the luminance; darkness when the luminance is not positive and finite or
// the shape gives no light.
Spectrum ScaledToLuminance(const Spectrum &shape, double luminance);

// A Planckian radiator of this temperature (kelvin) at this luminance.
Spectrum BlackbodySpectrum(double kelvin, double luminance);

// CIE illuminant D65, interpolated linearly from its 5 nm table, at this luminance.
Spectrum D65Spectrum(double luminance);

// Radiance as the light sources hand it over: non-finite and negative values become 0.
Spectrum SanitisedSpectrum(const double radiance[kSpectrumSamples]);

// A level or fraction clamped to 0..1; 0 when it is not finite.
double ClampedToUnit(double value);
