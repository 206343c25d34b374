#include "colourlib/flicker_phase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

namespace orvi::colourlib {
namespace {

constexpr int kCaptureSamples = 256;
// Grid steps move the capture searched with by a quarter of a phase bin over its length.
constexpr double kStepsPerBin = 4.0;
// Each finer search covers this many steps of the coarser one either side of its best.
constexpr double kCoarseStepsAround = 16.0;
// Dispersions within this share (and this much) of the least are as low as it.
constexpr double kFlatShare = 0.02;
constexpr double kFlatDispersion = 1e-9;
constexpr double kExtremeErrors = 3.0;
// Every sample is rounded to a whole count: the variance of its rounding error, which a few equal
// samples in a bin do not show.
constexpr double kRoundingVariance = 1.0 / 12.0;
constexpr int kFewestForSpread = 3;
// A waveform is smooth where its harmonics from the second on add up to at most this share of
// its fundamental; it takes five phases to tell (four show a square wave as a sine).
constexpr double kSmoothHarmonics = 0.05;
constexpr int kFewestSmoothPhases = 5;
constexpr int kHighestHarmonicWeighed = 3;
constexpr int kSmoothEvaluations = 256;
// In a bin at the bottom of the range, samples up to this are the noise on a dark level.
constexpr int kFloorNoise = 2;

double Seconds(const OrvcFlickerCapture_t &capture)
{
    return kCaptureSamples * capture.interval * 1e-4;
}

double Phase(uint8_t interval, double hertz, int n)
{
    const double cycles = n * interval * 1e-4 * hertz;
    return cycles - std::floor(cycles);
}

int PhaseBin(uint8_t interval, double hertz, int n)
{
    return static_cast<int>(Phase(interval, hertz, n) * kPhaseBins) % kPhaseBins;
}

struct Bins {
    std::array<double, kPhaseBins> sums{};
    std::array<double, kPhaseBins> squares{};
    std::array<int, kPhaseBins> counts{};
    std::array<int, kPhaseBins> zeros{};
};

// A bin whose samples are mostly 0 sits at the bottom of the range.
bool AtFloor(const Bins &bins, int b)
{
    return 2 * bins.zeros[b] > bins.counts[b];
}

Bins Accumulate(const OrvcFlickerCapture_t &capture, double hertz, int count)
{
    Bins bins;
    for (int n = 0; n < count; ++n) {
        const int b = PhaseBin(capture.interval, hertz, n);
        const double x = capture.samples[n];
        bins.sums[b] += x;
        bins.squares[b] += x * x;
        ++bins.counts[b];
        bins.zeros[b] += capture.samples[n] == 0;
    }
    return bins;
}

// The samples as levels: at the bottom of the range the noise is cut off at 0, which pushes the
// mean of a dark level up, so in a bin whose samples are mostly 0 those of no more than the
// noise count as 0.
std::vector<double> Levels(const OrvcFlickerCapture_t &capture, double hertz, int count,
                           const Bins &bins)
{
    std::vector<double> levels(count);
    for (int n = 0; n < count; ++n) {
        const int b = PhaseBin(capture.interval, hertz, n);
        const bool floor = AtFloor(bins, b) && capture.samples[n] <= kFloorNoise;
        levels[n] = floor ? 0.0 : capture.samples[n];
    }
    return levels;
}

// The bins of the levels.
Bins AccumulateLevels(const OrvcFlickerCapture_t &capture, double hertz, int count)
{
    const Bins raw = Accumulate(capture, hertz, count);
    const std::vector<double> levels = Levels(capture, hertz, count, raw);
    Bins bins;
    for (int n = 0; n < count; ++n) {
        const int b = PhaseBin(capture.interval, hertz, n);
        bins.sums[b] += levels[n];
        bins.squares[b] += levels[n] * levels[n];
        ++bins.counts[b];
    }
    return bins;
}

double SumOfDispersions(const std::vector<const OrvcFlickerCapture_t *> &captures, size_t used,
                        double hertz)
{
    double sum = 0.0;
    for (size_t i = 0; i < used; ++i) {
        sum += PhaseDispersion(*captures[i], hertz, kCaptureSamples);
    }
    return sum;
}

} // namespace

double PhaseDispersion(const OrvcFlickerCapture_t &capture, double hertz, int count)
{
    const Bins bins = Accumulate(capture, hertz, count);
    double total = 0.0, totalSquares = 0.0, within = 0.0;
    for (int b = 0; b < kPhaseBins; ++b) {
        total += bins.sums[b];
        totalSquares += bins.squares[b];
        if (bins.counts[b] > 0) {
            within += bins.squares[b] - bins.sums[b] * bins.sums[b] / bins.counts[b];
        }
    }
    const double spread = totalSquares - total * total / count;
    return spread > 0.0 ? within / spread : 1.0;
}

double TypicalDispersion(const std::vector<const OrvcFlickerCapture_t *> &captures, double hertz)
{
    std::vector<double> dispersions;
    for (const OrvcFlickerCapture_t *capture : captures) {
        dispersions.push_back(PhaseDispersion(*capture, hertz, kCaptureSamples));
    }
    std::sort(dispersions.begin(), dispersions.end());
    const size_t middle = dispersions.size() / 2;
    return dispersions.size() % 2 == 1 ? dispersions[middle]
                                       : 0.5 * (dispersions[middle - 1] + dispersions[middle]);
}

RepeatingFrequency
LeastDispersedFrequency(const std::vector<const OrvcFlickerCapture_t *> &captures, double from,
                        double to)
{
    std::vector<const OrvcFlickerCapture_t *> byLength(captures);
    std::sort(byLength.begin(), byLength.end(),
              [](const auto *a, const auto *b) { return a->interval < b->interval; });
    const double lowest = from, highest = to;
    RepeatingFrequency best{0.5 * (from + to), 0.5 * (to - from)};
    for (size_t used = 1; used <= byLength.size(); ++used) {
        const double step = 1.0 / (kStepsPerBin * kPhaseBins * Seconds(*byLength[used - 1]));
        const auto dispersion = [&](double hertz) {
            return SumOfDispersions(byLength, used, hertz);
        };
        double least = 1e300;
        for (double hertz = from; hertz <= to; hertz += step) {
            const double d = dispersion(hertz);
            if (d < least) {
                least = d;
                best.hertz = hertz;
            }
        }
        // The span of grid points as low as the least around it, followed beyond the searched
        // range where it runs on (within the range first given).
        const double level = least * (1.0 + kFlatShare) + kFlatDispersion;
        double low = best.hertz, high = best.hertz;
        while (low - step >= lowest && dispersion(low - step) <= level) {
            low -= step;
        }
        while (high + step <= highest && dispersion(high + step) <= level) {
            high += step;
        }
        best = {0.5 * (low + high), std::max(step, 0.5 * (high - low))};
        from = std::max(lowest, best.hertz - kCoarseStepsAround * step);
        to = std::min(highest, best.hertz + kCoarseStepsAround * step);
    }
    return best;
}

int PhaseBinsVisited(uint8_t interval, double hertz, double uncertainty)
{
    std::array<bool, kPhaseBins> bins{};
    for (int n = 0; n < kCaptureSamples; ++n) {
        bins[PhaseBin(interval, hertz, n)] = true;
    }
    const int visited = static_cast<int>(std::count(bins.begin(), bins.end(), true));
    // A frequency within the uncertainty at which a sample interval is a/b periods meets b phases.
    const double low = interval * 1e-4 * (hertz - uncertainty);
    const double high = interval * 1e-4 * (hertz + uncertainty);
    for (int b = 1; b < visited; ++b) {
        if (std::ceil(low * b) <= std::floor(high * b)) {
            return b;
        }
    }
    return visited;
}

std::vector<PhaseLevel> PhaseProfile(const OrvcFlickerCapture_t &capture, double hertz, int count)
{
    const Bins bins = AccumulateLevels(capture, hertz, count);
    std::vector<PhaseLevel> profile;
    for (int b = 0; b < kPhaseBins; ++b) {
        const int n = bins.counts[b];
        if (n > 0) {
            const double mean = bins.sums[b] / n;
            const double spread =
                n > 1 ? std::max(0.0, (bins.squares[b] - n * mean * mean) / (n - 1)) : 0.0;
            profile.push_back({mean, std::sqrt((spread + kRoundingVariance) / n), n});
        }
    }
    return profile;
}

WaveformExtremes ProfileExtremes(const std::vector<PhaseLevel> &profile)
{
    const bool counted = std::any_of(profile.begin(), profile.end(), [](const PhaseLevel &level) {
        return level.samples >= kFewestForSpread;
    });
    // Bins of too few samples rank below every other, either way.
    const auto below = [counted](const PhaseLevel &a, const PhaseLevel &b, bool low) {
        const bool aFew = counted && a.samples < kFewestForSpread;
        const bool bFew = counted && b.samples < kFewestForSpread;
        if (aFew != bFew) {
            return low ? bFew : aFew;
        }
        return a.mean < b.mean;
    };
    const auto lowest = std::min_element(
        profile.begin(), profile.end(),
        [&](const PhaseLevel &a, const PhaseLevel &b) { return below(a, b, true); });
    const auto highest = std::max_element(
        profile.begin(), profile.end(),
        [&](const PhaseLevel &a, const PhaseLevel &b) { return below(a, b, false); });
    const double lowReach = lowest->mean + kExtremeErrors * lowest->error;
    const double highReach = highest->mean - kExtremeErrors * highest->error;
    double low = 0.0, high = 0.0;
    int lows = 0, highs = 0;
    for (const PhaseLevel &level : profile) {
        if (level.mean <= lowReach) {
            low += level.mean;
            ++lows;
        }
        if (level.mean >= highReach) {
            high += level.mean;
            ++highs;
        }
    }
    return {low / lows, high / highs};
}

WaveformMoments FloorMoments(const OrvcFlickerCapture_t &capture, double hertz, int count)
{
    const std::vector<double> levels =
        Levels(capture, hertz, count, Accumulate(capture, hertz, count));
    double mean = 0.0;
    for (double level : levels) {
        mean += level;
    }
    mean /= count;
    double squares = 0.0, above = 0.0;
    for (double level : levels) {
        squares += (level - mean) * (level - mean);
        above += std::max(0.0, level - mean);
    }
    return {mean, std::sqrt(squares / count), above / count};
}

std::optional<WaveformExtremes> SmoothExtremes(const OrvcFlickerCapture_t &capture, double hertz,
                                               int count, int phases)
{
    // b phases show harmonic k at k and b - k (b / 2, for an even b, alone): from five on, the
    // third harmonic of a pulse train shows in one of the first three.
    const int harmonics = std::min(kHighestHarmonicWeighed, phases / 2);
    if (phases < kFewestSmoothPhases) {
        return std::nullopt;
    }
    // The harmonics of the samples laid over one period (each sample at its own phase).
    std::array<std::complex<double>, kHighestHarmonicWeighed + 1> c{};
    for (int n = 0; n < count; ++n) {
        const double phase = Phase(capture.interval, hertz, n);
        for (int k = 0; k <= harmonics; ++k) {
            c[k] += std::polar(capture.samples[n] / static_cast<double>(count),
                               -2.0 * std::numbers::pi * k * phase);
        }
    }
    double higher = 0.0;
    for (int k = 2; k <= harmonics; ++k) {
        higher += std::abs(c[k]);
    }
    if (!(std::abs(c[1]) > 0.0) || higher > kSmoothHarmonics * std::abs(c[1])) {
        return std::nullopt;
    }
    WaveformExtremes extremes{1e300, -1e300};
    for (int i = 0; i < kSmoothEvaluations; ++i) {
        const double phase = static_cast<double>(i) / kSmoothEvaluations;
        double level = c[0].real();
        for (int k = 1; k <= harmonics; ++k) {
            level += 2.0 * (c[k] * std::polar(1.0, 2.0 * std::numbers::pi * k * phase)).real();
        }
        extremes.low = std::min(extremes.low, std::max(0.0, level));
        extremes.high = std::max(extremes.high, level);
    }
    return extremes;
}

} // namespace orvi::colourlib
