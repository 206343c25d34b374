#include "colourlib/flicker_lines.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace orvi::colourlib {
namespace {

constexpr int kHighestSubharmonic = 5;
constexpr double kSubharmonicShare = 0.7;
constexpr double kSubharmonicTolerance = 0.35; // bins
constexpr int kLowestFundamentalBin = 2;

// Radix-2 decimation in time, in place.
void Transform(std::array<std::complex<double>, kCaptureSamples> &x)
{
    for (int i = 1, j = 0; i < kCaptureSamples; ++i) {
        int bit = kCaptureSamples >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    for (int length = 2; length <= kCaptureSamples; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / length;
        for (int start = 0; start < kCaptureSamples; start += length) {
            for (int k = 0; k < length / 2; ++k) {
                const std::complex<double> twiddle = std::polar(1.0, angle * k);
                const std::complex<double> odd = twiddle * x[start + k + length / 2];
                x[start + k + length / 2] = x[start + k] - odd;
                x[start + k] += odd;
            }
        }
    }
}

bool LocalMaximum(const Magnitudes &m, int k)
{
    return m[k] > 0.0 && m[k] >= m[k - 1] && (k + 1 >= kSpectrumBins || m[k] >= m[k + 1]);
}

// The line of the local maximum at k, moved towards its larger neighbour by their ratio and its
// amplitude restored by the rectangular window's loss there (both exact for a sinusoid).
SpectralLine LineAt(const Magnitudes &m, int k)
{
    const bool upper = k + 1 < kSpectrumBins && m[k + 1] >= m[k - 1];
    const double neighbour = upper ? m[k + 1] : m[k - 1];
    const double delta = neighbour / (m[k] + neighbour);
    const double loss =
        delta > 0.0 ? std::sin(std::numbers::pi * delta) / (std::numbers::pi * delta) : 1.0;
    return {upper ? k + delta : k - delta, m[k] / loss};
}

} // namespace

Magnitudes CaptureMagnitudes(const uint8_t *samples)
{
    double mean = 0.0;
    for (int n = 0; n < kCaptureSamples; ++n) {
        mean += samples[n];
    }
    mean /= kCaptureSamples;
    std::array<std::complex<double>, kCaptureSamples> x;
    for (int n = 0; n < kCaptureSamples; ++n) {
        x[n] = samples[n] - mean;
    }
    Transform(x);
    Magnitudes m{};
    for (int k = 0; k < kSpectrumBins; ++k) {
        m[k] = std::abs(x[k]);
    }
    return m;
}

std::optional<SpectralLine> StrongestLine(const Magnitudes &m, int from, int to)
{
    std::optional<SpectralLine> strongest;
    for (int k = std::max(from, 1); k <= std::min(to, kSpectrumBins - 1); ++k) {
        if (LocalMaximum(m, k)) {
            const SpectralLine line = LineAt(m, k);
            if (!strongest || line.amplitude > strongest->amplitude) {
                strongest = line;
            }
        }
    }
    return strongest;
}

std::vector<SpectralLine> StrongestLines(const Magnitudes &m, size_t count)
{
    std::vector<SpectralLine> lines;
    for (int k = kLowestFundamentalBin; k < kSpectrumBins; ++k) {
        if (LocalMaximum(m, k)) {
            lines.push_back(LineAt(m, k));
        }
    }
    std::sort(lines.begin(), lines.end(),
              [](const SpectralLine &a, const SpectralLine &b) { return a.amplitude > b.amplitude; });
    lines.resize(std::min(lines.size(), count));
    return lines;
}

std::optional<SpectralLine> LineNear(const Magnitudes &m, double bin, double tolerance)
{
    const double from = std::ceil(bin - tolerance);
    const double to = std::floor(bin + tolerance);
    if (to < 1.0) {
        return std::nullopt;
    }
    return StrongestLine(m, static_cast<int>(std::max(from, 1.0)), static_cast<int>(to));
}

std::optional<SpectralLine> FundamentalLine(const Magnitudes &m)
{
    const std::optional<SpectralLine> strongest =
        StrongestLine(m, kLowestFundamentalBin, kSpectrumBins - 1);
    if (!strongest) {
        return std::nullopt;
    }
    for (int n = kHighestSubharmonic; n >= 2; --n) {
        const double bin = strongest->bin / n;
        if (bin < kLowestFundamentalBin) {
            continue;
        }
        const std::optional<SpectralLine> line = LineNear(m, bin, 1.0);
        if (line && std::fabs(line->bin - bin) <= kSubharmonicTolerance &&
            line->amplitude >= kSubharmonicShare * strongest->amplitude) {
            return line;
        }
    }
    return strongest;
}

} // namespace orvi::colourlib
