#include "colourlib/flicker_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "colourlib/flicker_lines.h"

namespace orvi::colourlib {
namespace {

constexpr int kSaturatedLevel = 255;
constexpr int kSaturatedSamples = 3;
// A capture shows a modulation when its robust extremes lie this many counts apart: noise and
// rounding of a steady light stay below it.
constexpr double kVisibleSwing = 4.0;
// Extremes are the means of this many of the largest and smallest samples of a window.
constexpr int kExtremeSamples = 5;
// Without a modulation, a light whose captures could not have shown one of this percent flicker
// is too dim to call steady.
constexpr double kSteadyAtMostPercent = 5.0;
constexpr double kLowestReferenceBin = 4.0; // four periods in the capture
constexpr double kLineUncertaintyBins = 0.3;
constexpr double kConfirmShare = 0.6;
constexpr double kConfirmToleranceBins = 0.5;
constexpr int kHarmonicsWeighed = 16;
constexpr double kCleanPull = 0.02;
constexpr double kFewestPeriodsForMetrics = 2.0;

double Rate(const OrvcFlickerCapture_t &capture)
{
    return 10000.0 / capture.interval;
}

double HertzPerBin(const OrvcFlickerCapture_t &capture)
{
    return Rate(capture) / kCaptureSamples;
}

struct Extremes {
    double low;
    double high;
};

// The means of the kExtremeSamples smallest and largest of `count` samples.
Extremes RobustExtremes(const uint8_t *samples, int count)
{
    std::vector<uint8_t> sorted(samples, samples + count);
    std::sort(sorted.begin(), sorted.end());
    const int n = std::min(kExtremeSamples, count);
    double low = 0.0, high = 0.0;
    for (int i = 0; i < n; ++i) {
        low += sorted[i];
        high += sorted[count - 1 - i];
    }
    return {low / n, high / n};
}

double Mean(const uint8_t *samples, int count)
{
    double sum = 0.0;
    for (int n = 0; n < count; ++n) {
        sum += samples[n];
    }
    return sum / count;
}

bool Saturated(const OrvcFlickerCapture_t &capture)
{
    return std::count(capture.samples, capture.samples + kCaptureSamples, kSaturatedLevel) >=
           kSaturatedSamples;
}

// One capture with what the analysis derives from it.
struct View {
    const OrvcFlickerCapture_t *capture;
    Magnitudes m;
    double mean;
    bool modulated;
    double strongest; // amplitude of its strongest line
};

std::vector<View> Views(const OrvcFlickerCapture_t *captures, size_t count)
{
    std::vector<View> views;
    for (size_t i = 0; i < count; ++i) {
        const OrvcFlickerCapture_t &c = captures[i];
        const Extremes extremes = RobustExtremes(c.samples, kCaptureSamples);
        View view{&c, CaptureMagnitudes(c.samples), Mean(c.samples, kCaptureSamples),
                  extremes.high - extremes.low >= kVisibleSwing, 0.0};
        const std::optional<SpectralLine> strongest = StrongestLine(view.m, 1, kSpectrumBins - 1);
        view.strongest = strongest ? strongest->amplitude : 0.0;
        views.push_back(view);
    }
    // Highest rate first: it sees the highest frequencies unfolded.
    std::sort(views.begin(), views.end(),
              [](const View &a, const View &b) { return a.capture->interval < b.capture->interval; });
    return views;
}

// Where a frequency falls in a capture, folded into 0..rate/2, and from which side.
struct Fold {
    double rateMultiple; // n x rate
    double sign;         // +1: hertz = n rate + folded, -1: n rate - folded
    double folded;
};

Fold FoldInto(double hertz, double rate)
{
    const double n = std::round(hertz / rate);
    const double offset = hertz - n * rate;
    return {n * rate, offset >= 0.0 ? 1.0 : -1.0, std::fabs(offset)};
}

// The capture's line where `hertz` folds to, if the capture can show it there (away from the
// constant component and from the folding frequency), as a frequency unfolded again.
std::optional<double> LineOf(const View &view, double hertz, double uncertainty)
{
    const double hertzPerBin = HertzPerBin(*view.capture);
    const Fold fold = FoldInto(hertz, Rate(*view.capture));
    const double bin = fold.folded / hertzPerBin;
    if (bin < 2.0 || bin > kSpectrumBins - 2.0) {
        return std::nullopt;
    }
    const std::optional<SpectralLine> line =
        LineNear(view.m, bin, kConfirmToleranceBins + uncertainty / hertzPerBin);
    if (!line || line->amplitude < kConfirmShare * view.strongest) {
        return std::nullopt;
    }
    return fold.rateMultiple + fold.sign * line->bin * hertzPerBin;
}

// How many other modulated captures show a line where `hertz` folds to; -1 when one that can
// show it has none there.
int Confirmations(const std::vector<View> &views, const View &source, double hertz,
                  double uncertainty)
{
    int confirmations = 0;
    for (const View &view : views) {
        if (&view == &source || !view.modulated) {
            continue;
        }
        const double bin = FoldInto(hertz, Rate(*view.capture)).folded / HertzPerBin(*view.capture);
        if (bin < 2.0 || bin > kSpectrumBins - 2.0) {
            continue; // too few periods, or at the folding frequency: it cannot tell
        }
        if (!LineOf(view, hertz, uncertainty)) {
            return -1;
        }
        ++confirmations;
    }
    return confirmations;
}

struct Estimate {
    double hertz;
    double uncertainty;
};

// The fundamental: the lowest of the captures' own fundamentals (each from a capture that holds
// four periods of it or more) that the other captures confirm with a line of nearly their
// strongest's strength where it folds to (a pulse train's fundamental is its strongest line; a
// capture with few periods of a slow flicker offers a harmonic instead, and a slow capture folds
// a fast flicker down to an alias, whose line the faster captures lack). A candidate that no other
// capture can check comes last. None when no candidate is confirmed.
std::optional<Estimate> ConfirmedFundamental(const std::vector<View> &views)
{
    std::optional<Estimate> checked, unchecked;
    for (const View &view : views) {
        if (!view.modulated) {
            continue;
        }
        const std::optional<SpectralLine> line = FundamentalLine(view.m);
        if (!line || line->bin < kLowestReferenceBin) {
            continue;
        }
        const Estimate candidate{line->bin * HertzPerBin(*view.capture),
                                 kLineUncertaintyBins * HertzPerBin(*view.capture)};
        const int confirmations = Confirmations(views, view, candidate.hertz, candidate.uncertainty);
        std::optional<Estimate> &slot = confirmations > 0 ? checked : unchecked;
        if (confirmations >= 0 && (!slot || candidate.hertz < slot->hertz)) {
            slot = candidate;
        }
    }
    return checked ? checked : unchecked;
}

// The leakage of a line `distance` bins away into a rectangular-window peak, as it pulls the
// peak's interpolated place: nothing for a line on the same frequency, most at half a bin.
double Leak(double distance)
{
    return distance / (3.141592653589793 * (distance * distance + 0.25));
}

// How far the lines that a capture's rate folds near the fundamental can pull its interpolated
// frequency, in Hz: harmonics k (at most 1/k of the fundamental for a pulse train) and the
// fundamental's own mirror images at the constant component and at the folding frequency.
double FoldedHarmonicPull(const View &view, double hertz)
{
    const double rate = Rate(*view.capture);
    const double hertzPerBin = HertzPerBin(*view.capture);
    const double place = FoldInto(hertz, rate).folded / hertzPerBin;
    double pull = Leak(2.0 * place) + Leak(2.0 * (kSpectrumBins - place));
    for (int k = 2; k <= kHarmonicsWeighed; ++k) {
        const double distance = std::fabs(FoldInto(k * hertz, rate).folded / hertzPerBin - place);
        pull += Leak(distance) / k;
    }
    return (pull + kCleanPull) * hertzPerBin;
}

// The fundamental refined from the capture whose rate folds the fewest harmonics near it; a
// second round judges the rates at the refined frequency.
double RefinedFrequency(const std::vector<View> &views, Estimate estimate)
{
    for (int round = 0; round < 2; ++round) {
        double bestPull = 1e300;
        Estimate best = estimate;
        for (const View &view : views) {
            const std::optional<double> seen =
                view.modulated ? LineOf(view, estimate.hertz, estimate.uncertainty) : std::nullopt;
            const double pull = FoldedHarmonicPull(view, estimate.hertz);
            if (seen && pull < bestPull) {
                bestPull = pull;
                best = {*seen, kLineUncertaintyBins * HertzPerBin(*view.capture)};
            }
        }
        estimate = best;
    }
    return estimate.hertz;
}

// Percent flicker, the contrast percentage, RMS flicker and flicker index over the whole periods
// of the capture with the most samples per period among those that hold two periods or more.
void WholePeriodMetrics(const std::vector<View> &views, double hertz, OrvcFlickerResult_t &result)
{
    const View *chosen = nullptr;
    for (const View &view : views) {
        const double periods = kCaptureSamples * hertz / Rate(*view.capture);
        if (periods >= kFewestPeriodsForMetrics && (chosen == nullptr || view.capture->interval < chosen->capture->interval)) {
            chosen = &view;
        }
    }
    if (chosen == nullptr) {
        chosen = &views.back(); // the longest capture
    }
    const double samplesPerPeriod = Rate(*chosen->capture) / hertz;
    const double periods = std::floor(kCaptureSamples / samplesPerPeriod);
    const int count = periods >= 1.0
                          ? std::clamp(static_cast<int>(std::lround(periods * samplesPerPeriod)), 1,
                                       kCaptureSamples)
                          : kCaptureSamples;
    const uint8_t *samples = chosen->capture->samples;
    const double mean = Mean(samples, count);
    const Extremes extremes = RobustExtremes(samples, count);
    double squares = 0.0, above = 0.0, total = 0.0;
    for (int n = 0; n < count; ++n) {
        const double deviation = samples[n] - mean;
        squares += deviation * deviation;
        above += std::max(0.0, deviation);
        total += samples[n];
    }
    const double swing = extremes.high - extremes.low;
    result.percentFlicker = 100.0 * swing / (extremes.high + extremes.low);
    result.contrastPercent = 100.0 * swing / mean;
    result.rmsPercent = 100.0 * std::sqrt(squares / count) / mean;
    result.flickerIndex = above / total;
}

} // namespace

OrvcIeee1789Class_t Ieee1789Class(double hertz, double percentFlicker)
{
    const double noEffect = hertz < 90.0 ? 0.01 * hertz : hertz <= 3000.0 ? 0.0333 * hertz : 100.0;
    const double lowRisk = hertz < 90.0 ? 0.025 * hertz : hertz <= 1250.0 ? 0.08 * hertz : 100.0;
    if (percentFlicker < noEffect || hertz > 3000.0) {
        return OrvcIeee1789NoEffect;
    }
    if (percentFlicker < lowRisk || hertz > 1250.0) {
        return OrvcIeee1789LowRisk;
    }
    return OrvcIeee1789Risk;
}

OrvcFlickerResult_t AnalyseFlicker(const OrvcFlickerCapture_t *captures, size_t count)
{
    OrvcFlickerResult_t result{};
    const std::vector<View> views = Views(captures, count);
    double levels = 0.0;
    double detectable = 100.0;
    bool saturated = false;
    bool modulated = false;
    for (const View &view : views) {
        levels += view.mean;
        if (view.mean > 0.0) {
            detectable = std::min(detectable, 100.0 * kVisibleSwing / (2.0 * view.mean));
        }
        saturated = saturated || Saturated(*view.capture);
        modulated = modulated || view.modulated;
    }
    result.meanLevel = levels / static_cast<double>(count);
    result.detectablePercent = detectable;
    if (saturated) {
        result.verdict = OrvcFlickerSaturated;
        return result;
    }
    if (!modulated) {
        result.verdict = detectable <= kSteadyAtMostPercent ? OrvcFlickerSteady : OrvcFlickerTooDim;
        return result;
    }
    const std::optional<Estimate> estimate = ConfirmedFundamental(views);
    if (!estimate) {
        result.verdict = OrvcFlickerBeyondRange;
        return result;
    }
    result.verdict = OrvcFlickerMeasured;
    result.frequencyHz = RefinedFrequency(views, *estimate);
    WholePeriodMetrics(views, result.frequencyHz, result);
    result.ieee1789 = Ieee1789Class(result.frequencyHz, result.percentFlicker);
    return result;
}

} // namespace orvi::colourlib
