#include "colourlib/flicker_phase.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orvi::colourlib {
namespace {

constexpr int kCaptureSamples = 256;
// Grid steps move the capture searched with by a quarter of a phase bin over its length.
constexpr double kStepsPerBin = 4.0;
// Each finer search covers this many steps of the coarser one either side of its best.
constexpr double kCoarseStepsAround = 16.0;
constexpr double kExtremeErrors = 3.0;
// Every sample is rounded to a whole count: the variance of its rounding error, which a few equal
// samples in a bin do not show.
constexpr double kRoundingVariance = 1.0 / 12.0;

double Seconds(const OrvcFlickerCapture_t &capture)
{
    return kCaptureSamples * capture.interval * 1e-4;
}

int PhaseBin(const OrvcFlickerCapture_t &capture, double hertz, int n)
{
    const double cycles = n * capture.interval * 1e-4 * hertz;
    return static_cast<int>((cycles - std::floor(cycles)) * kPhaseBins) % kPhaseBins;
}

struct Bins {
    std::array<double, kPhaseBins> sums{};
    std::array<double, kPhaseBins> squares{};
    std::array<int, kPhaseBins> counts{};
    std::array<int, kPhaseBins> zeros{};
};

Bins Accumulate(const OrvcFlickerCapture_t &capture, double hertz, int count)
{
    Bins bins;
    for (int n = 0; n < count; ++n) {
        const int b = PhaseBin(capture, hertz, n);
        const double x = capture.samples[n];
        bins.sums[b] += x;
        bins.squares[b] += x * x;
        ++bins.counts[b];
        bins.zeros[b] += capture.samples[n] == 0;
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

double LeastDispersedFrequency(const std::vector<const OrvcFlickerCapture_t *> &captures,
                               double from, double to)
{
    std::vector<const OrvcFlickerCapture_t *> byLength(captures);
    std::sort(byLength.begin(), byLength.end(),
              [](const auto *a, const auto *b) { return a->interval < b->interval; });
    double best = 0.5 * (from + to);
    for (size_t used = 1; used <= byLength.size(); ++used) {
        const double step = 1.0 / (kStepsPerBin * kPhaseBins * Seconds(*byLength[used - 1]));
        double least = 1e300;
        for (double hertz = from; hertz <= to; hertz += step) {
            const double dispersion = SumOfDispersions(byLength, used, hertz);
            if (dispersion < least) {
                least = dispersion;
                best = hertz;
            }
        }
        from = std::max(from, best - kCoarseStepsAround * step);
        to = std::min(to, best + kCoarseStepsAround * step);
    }
    return best;
}

std::vector<PhaseLevel> PhaseProfile(const OrvcFlickerCapture_t &capture, double hertz, int count)
{
    const Bins bins = Accumulate(capture, hertz, count);
    std::vector<PhaseLevel> profile;
    for (int b = 0; b < kPhaseBins; ++b) {
        const int n = bins.counts[b];
        if (n > 0) {
            // At the bottom of the range the noise is cut off at 0, which pushes a mean up: a
            // bin whose samples are mostly 0 takes their median, 0.
            const double mean = 2 * bins.zeros[b] > n ? 0.0 : bins.sums[b] / n;
            const double spread =
                n > 1 ? std::max(0.0, (bins.squares[b] - n * mean * mean) / (n - 1)) : 0.0;
            profile.push_back({mean, std::sqrt((spread + kRoundingVariance) / n)});
        }
    }
    return profile;
}

WaveformExtremes ProfileExtremes(const std::vector<PhaseLevel> &profile)
{
    const auto byMean = [](const PhaseLevel &a, const PhaseLevel &b) { return a.mean < b.mean; };
    const auto [lowest, highest] = std::minmax_element(profile.begin(), profile.end(), byMean);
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

} // namespace orvi::colourlib
