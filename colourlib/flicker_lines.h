// The spectrum of one 256-sample capture and the lines in it: the rectangular-window DFT, lines
// placed between bins by their neighbours' ratio, and the fundamental among them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace orvi::colourlib {

constexpr int kCaptureSamples = 256;
constexpr int kSpectrumBins = kCaptureSamples / 2; // bins 0..127 are used

// Magnitudes of the DFT of the samples with their mean removed, bins 0..127.
using Magnitudes = std::array<double, kSpectrumBins>;
Magnitudes CaptureMagnitudes(const uint8_t *samples);

// A line: its place in bins with a fraction, and its amplitude restored for where it falls.
struct SpectralLine {
    double bin;
    double amplitude;
};

// The strongest local maximum with its peak bin in [from, to].
std::optional<SpectralLine> StrongestLine(const Magnitudes &m, int from, int to);

// The `count` strongest local maxima from bin 2 on, strongest first.
std::vector<SpectralLine> StrongestLines(const Magnitudes &m, size_t count);

// The strongest line within `tolerance` bins of `bin`.
std::optional<SpectralLine> LineNear(const Magnitudes &m, double bin, double tolerance);

// The fundamental's line: the strongest from bin 2, or the lowest whole fraction of it (down to
// bin 2) that is itself a line of at least 0.7 of its strength, as pulse trains at a short duty
// cycle have harmonics nearly as strong as the fundamental.
std::optional<SpectralLine> FundamentalLine(const Magnitudes &m);

} // namespace orvi::colourlib
