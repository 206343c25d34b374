#include "colourlib/flicker_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "colourlib/flicker_lines.h"
#include "colourlib/flicker_phase.h"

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
constexpr double kMostPullBins = 1.0;
constexpr size_t kStrongLinesTried = 3;
constexpr double kConfirmShare = 0.6;
constexpr double kConfirmToleranceBins = 0.5;
constexpr int kHarmonicsWeighed = 16;
constexpr double kCleanPull = 0.02;
constexpr double kFewestPeriodsForMetrics = 2.0;
// A capture that holds a period of a frequency can tell whether its samples repeat at it.
constexpr double kFewestPeriodsToJudge = 1.0;
// Captures whose typical dispersion at a frequency is at most this repeat at it (noise and the
// 8-bit steps of a faint modulation stay well below; a wrong frequency gives 0.5 to 1).
constexpr double kRepeatingDispersion = 0.3;
// Captures whose averaged waveform swings at least this share of the widest one's join its
// extremes.
constexpr double kNearlyWidest = 0.99;
// A frequency is judged by at least this many captures holding a period of it, or by the
// fastest capture: a slower one alone cannot tell a flicker from a beat of a faster one with its
// own rate.
constexpr size_t kFewestJudges = 2;
constexpr double kFastestJudgeAtMost = 0.6;
// A capture whose dispersion at one frequency is lower by this than at another prefers it
// plainly (a capture that cannot tell two frequencies apart differs by a few hundredths).
constexpr double kPlainlyBetter = 0.25;
constexpr double kNotRepeating = 0.5;
constexpr double kFractionBelow = 0.6;
// A fundamental placed within this share of itself has lookalikes worth weighing (where the
// captures meet few phases of its period, they fit a wide span equally well).
constexpr double kLookalikeShare = 0.001;
constexpr int kLookalikeRounds = 3;
constexpr double kLowestLookalikeHertz = 15.0;
constexpr double kHighestLookalikeHertz = 5000.0;
constexpr double kSameMirrorHertz = 1.0;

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
    std::sort(views.begin(), views.end(), [](const View &a, const View &b) {
        return a.capture->interval < b.capture->interval;
    });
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

// How far a narrow pulse's harmonics (nearly as strong as its fundamental) that the capture's
// rate folds within a bin of the line can pull it, in Hz.
double NarrowPulsePull(const View &view, double hertz)
{
    const double rate = Rate(*view.capture);
    const double hertzPerBin = HertzPerBin(*view.capture);
    const double place = FoldInto(hertz, rate).folded / hertzPerBin;
    double pull = 0.0;
    for (int k = 2; k <= kHarmonicsWeighed; ++k) {
        const double distance = std::fabs(FoldInto(k * hertz, rate).folded / hertzPerBin - place);
        if (distance < kMostPullBins) {
            pull = std::max(pull, kMostPullBins - distance);
        }
    }
    return pull * hertzPerBin;
}

// A capture's line as a candidate fundamental, where the capture holds four periods of it.
void AddCandidate(const View &view, const SpectralLine &line, std::vector<Estimate> &tier)
{
    if (line.bin >= kLowestReferenceBin) {
        const double hertzPerBin = HertzPerBin(*view.capture);
        const double hertz = line.bin * hertzPerBin;
        tier.push_back(
            {hertz, std::max(kLineUncertaintyBins * hertzPerBin, NarrowPulsePull(view, hertz))});
    }
}

// The candidate fundamentals in tiers, each tried only where none of the one before repeats:
// the captures' own fundamentals that the other captures confirm with a line of nearly their
// strongest's strength where it folds to; those no other capture can check; those a capture that
// could show them lacks (its samples may catch a narrow pulse too rarely to show its line); and
// the captures' strongest lines (a narrow pulse's folded harmonics can outshine its fundamental).
std::array<std::vector<Estimate>, 4> CandidateFundamentals(const std::vector<View> &views)
{
    std::array<std::vector<Estimate>, 4> tiers;
    for (const View &view : views) {
        if (!view.modulated) {
            continue;
        }
        if (const std::optional<SpectralLine> line = FundamentalLine(view.m)) {
            std::vector<Estimate> found;
            AddCandidate(view, *line, found);
            for (const Estimate &candidate : found) {
                const int confirmations =
                    Confirmations(views, view, candidate.hertz, candidate.uncertainty);
                tiers[confirmations > 0 ? 0 : confirmations == 0 ? 1 : 2].push_back(candidate);
            }
        }
        for (const SpectralLine &line : StrongestLines(view.m, kStrongLinesTried)) {
            AddCandidate(view, line, tiers[3]);
        }
    }
    return tiers;
}

// Whether a capture folds every frequency within `uncertainty` of `hertz` from the same side of
// the same multiple of half its rate (else its line cannot say on which side the frequency is).
bool FoldsUnambiguously(const View &view, const Estimate &estimate)
{
    const double half = 0.5 * Rate(*view.capture);
    return std::floor((estimate.hertz - estimate.uncertainty) / half) ==
           std::floor((estimate.hertz + estimate.uncertainty) / half);
}

// A candidate's line refined from the capture whose rate folds the fewest harmonics near it, of
// those that fold it unambiguously; a second round judges the rates at the refined frequency.
Estimate RefinedLine(const std::vector<View> &views, Estimate estimate)
{
    for (int round = 0; round < 2; ++round) {
        double bestPull = 1e300;
        Estimate best = estimate;
        for (const View &view : views) {
            const std::optional<double> seen =
                view.modulated && FoldsUnambiguously(view, estimate)
                    ? LineOf(view, estimate.hertz, estimate.uncertainty)
                    : std::nullopt;
            const double pull = FoldedHarmonicPull(view, estimate.hertz);
            if (seen && pull < bestPull) {
                bestPull = pull;
                best = {*seen, kLineUncertaintyBins * HertzPerBin(*view.capture)};
            }
        }
        estimate = best;
    }
    return estimate;
}

// The modulated captures that hold at least `periods` periods of `hertz`.
std::vector<const OrvcFlickerCapture_t *> CapturesHolding(const std::vector<View> &views,
                                                          double hertz, double periods)
{
    std::vector<const OrvcFlickerCapture_t *> captures;
    for (const View &view : views) {
        if (view.modulated && kCaptureSamples * hertz / Rate(*view.capture) >= periods) {
            captures.push_back(view.capture);
        }
    }
    return captures;
}

// A candidate fundamental moved to where the captures that hold two periods of it lay over one
// repeating waveform best (within twice its line's uncertainty; unlike a line's place, not pulled
// by the harmonics a capture folds near it), and the typical dispersion there of those that hold a
// period (their median).
struct Fit {
    double hertz;
    double uncertainty;
    double dispersion;
    size_t judges;            // the captures that hold a period of it
    bool fastestJudges;       // the fastest capture is among them
    double fastestDispersion; // that of the fastest judge
};

// The frequency within `halfWidth` of `hertz` where the captures that hold two periods of it lay
// over one repeating waveform best, and how those that hold a period judge it.
Fit FitAround(const std::vector<View> &views, double hertz, double halfWidth)
{
    const std::vector<const OrvcFlickerCapture_t *> searched =
        CapturesHolding(views, hertz, kFewestPeriodsForMetrics);
    const std::vector<const OrvcFlickerCapture_t *> judges =
        CapturesHolding(views, hertz, kFewestPeriodsToJudge);
    if (searched.empty()) {
        return {hertz, halfWidth, 1.0, 0, false, 1.0};
    }
    const RepeatingFrequency best =
        LeastDispersedFrequency(searched, hertz - halfWidth, hertz + halfWidth);
    return {best.hertz,
            best.uncertainty,
            TypicalDispersion(judges, best.hertz),
            judges.size(),
            judges.front() == views.front().capture,
            PhaseDispersion(*judges.front(), best.hertz, kCaptureSamples)};
}

// A candidate's fit around its refined line.
Fit RepeatingFit(const std::vector<View> &views, const Estimate &candidate)
{
    const Estimate line = RefinedLine(views, candidate);
    if (views.size() == 1 &&
        !CapturesHolding(views, line.hertz, kFewestPeriodsForMetrics).empty()) {
        // A lone capture's samples can meet too few phases of a period to place it better than
        // its line does, and there is no other to check it against.
        return {line.hertz, line.uncertainty, 0.0, 1, true, 0.0};
    }
    return FitAround(views, line.hertz, 2.0 * line.uncertainty);
}

// Whether the captures repeat at a fit: their median dispersion is small, and it is judged by
// two captures or the fastest. The fastest judge sees the most phases of a period: where it
// plainly does not repeat, the others repeat at a fold or a beat.
bool Repeats(const Fit &fit)
{
    return fit.dispersion <= kRepeatingDispersion &&
           (fit.judges >= kFewestJudges || fit.fastestJudges) &&
           fit.fastestDispersion <= kFastestJudgeAtMost;
}

// How the captures that hold a period of both of two frequencies judge between them: each that
// repeats plainly better at one votes for it; one that repeats equally well at both cannot tell.
struct Votes {
    int forFirst = 0;
    int forSecond = 0;
    int firmlyForSecond = 0; // of those, the ones that do not repeat at the first at all
};

Votes Compare(const std::vector<View> &views, double first, double second)
{
    Votes votes;
    for (const OrvcFlickerCapture_t *capture :
         CapturesHolding(views, std::min(first, second), kFewestPeriodsToJudge)) {
        const double difference = PhaseDispersion(*capture, second, kCaptureSamples) -
                                  PhaseDispersion(*capture, first, kCaptureSamples);
        votes.forFirst += difference > kPlainlyBetter;
        votes.forSecond += -difference > kPlainlyBetter;
        votes.firmlyForSecond += -difference > kPlainlyBetter &&
                                 PhaseDispersion(*capture, first, kCaptureSamples) > kNotRepeating;
    }
    return votes;
}

// The mirrors of `hertz` about the nearest multiples of each modulated capture's half and quarter
// rate (those of a quarter rate are near lookalikes where few phases of a period drift slowly).
std::vector<double> Mirrors(const std::vector<View> &views, double hertz, bool quarters)
{
    std::vector<double> mirrors;
    for (const View &view : views) {
        const double rate = Rate(*view.capture);
        for (const double part : {0.5, 0.25}) {
            if (part == 0.25 && !quarters) {
                continue;
            }
            const double mirror = 2.0 * std::round(hertz / (part * rate)) * part * rate - hertz;
            const bool known = std::any_of(mirrors.begin(), mirrors.end(), [&](double m) {
                return std::fabs(m - mirror) < kSameMirrorHertz;
            });
            if (view.modulated && !known && mirror >= kLowestLookalikeHertz &&
                mirror <= kHighestLookalikeHertz) {
                mirrors.push_back(mirror);
            }
        }
    }
    return mirrors;
}

// Whether some capture that holds a period of `hertz` repeats at it so poorly that it could
// repeat plainly better at another frequency.
bool MayPreferAnother(const std::vector<View> &views, double hertz)
{
    for (const OrvcFlickerCapture_t *capture :
         CapturesHolding(views, hertz, kFewestPeriodsToJudge)) {
        if (PhaseDispersion(*capture, hertz, kCaptureSamples) > kPlainlyBetter) {
            return true;
        }
    }
    return false;
}

// The frequencies some capture cannot tell from `hertz` by its line or by all its phases: its
// mirrors, its double and triple, its half and third; each with how far from it the light's frequency may be.
std::vector<Estimate> Lookalikes(const std::vector<View> &views, const Fit &fit)
{
    std::vector<Estimate> found;
    const double width = 2.0 * fit.uncertainty;
    for (const double mirror : Mirrors(views, fit.hertz, false)) {
        if (std::fabs(mirror - fit.hertz) > 2.0 * width) {
            found.push_back({mirror, width});
        }
    }
    for (const double ratio : {2.0, 3.0, 1.0 / 2.0, 1.0 / 3.0}) {
        found.push_back({ratio * fit.hertz, ratio * width});
    }
    return found;
}

// The fundamental after its lookalikes are weighed: one that repeats, that some capture holding
// a period of both repeats at plainly better and none at worse, replaces it (the median of the
// captures hides the one capture whose rate tells a mirror apart). Only a fundamental placed
// closely has lookalikes worth weighing.
Fit WeighLookalikes(const std::vector<View> &views, Fit chosen)
{
    for (int round = 0;
         round < kLookalikeRounds && chosen.uncertainty <= kLookalikeShare * chosen.hertz;
         ++round) {
        if (!MayPreferAnother(views, chosen.hertz)) {
            return chosen;
        }
        std::optional<Fit> better;
        for (const Estimate &lookalike : Lookalikes(views, chosen)) {
            if (lookalike.hertz < kLowestLookalikeHertz ||
                lookalike.hertz > kHighestLookalikeHertz) {
                continue;
            }
            const Fit fit = FitAround(views, lookalike.hertz, lookalike.uncertainty);
            if (!Repeats(fit) ||
                std::fabs(fit.hertz - chosen.hertz) <= chosen.uncertainty + fit.uncertainty) {
                continue;
            }
            const Votes votes = Compare(views, chosen.hertz, fit.hertz);
            // The captures repeat at a whole fraction of the light's frequency as well, and
            // better, as its phase bins are finer: a fraction wins only where the captures do not
            // repeat at the fundamental.
            const bool fraction = fit.hertz < kFractionBelow * chosen.hertz;
            if ((fraction ? votes.firmlyForSecond : votes.forSecond) > 0 && votes.forFirst == 0) {
                if (!better || fit.dispersion < better->dispersion) {
                    better = fit;
                }
            }
        }
        if (!better) {
            return chosen;
        }
        chosen = *better;
    }
    return chosen;
}

// The fundamental: the first tier's candidate at which the captures repeat (their mean
// dispersion small), the one that the most captures judge, and of those the highest. A candidate
// that is a folded harmonic (the 100 us grid of every capture folds a harmonic to the same place
// in all of them) does not repeat; a slow beat between a fast flicker and a slow capture's rate
// repeats in that capture alone; a waveform that repeats at f repeats at f / 2 as well, hence the
// highest. Where no candidate repeats, the lowest of the first tier that has any; none without
// a candidate.
// A mirror of the fundamental about a multiple of a capture's half rate at which the captures
// repeat as well and that none of them tells apart from it; 0 where there is none.
double UntoldMirror(const std::vector<View> &views, const RepeatingFrequency &fundamental)
{
    const auto submultiple = [&](double mirror) {
        const double k = std::round(fundamental.hertz / mirror);
        return k >= 2.0 && std::fabs(k * mirror - fundamental.hertz) <=
                               kSameMirrorHertz + 4.0 * k * fundamental.uncertainty;
    };
    // Captures at two rates that hold the period tell such mirrors apart by their own folds.
    if (CapturesHolding(views, fundamental.hertz, kFewestPeriodsForMetrics).size() > 1) {
        return 0.0;
    }
    for (const double mirror : Mirrors(views, fundamental.hertz, true)) {
        // The captures repeat at a whole fraction of any frequency they repeat at.
        if (std::fabs(mirror - fundamental.hertz) <= 4.0 * fundamental.uncertainty ||
            submultiple(mirror)) {
            continue;
        }
        const Fit fit = FitAround(views, mirror, 2.0 * fundamental.uncertainty);
        const Votes votes = Compare(views, fundamental.hertz, fit.hertz);
        if (Repeats(fit) && votes.forFirst == 0 && votes.forSecond == 0) {
            return fit.hertz;
        }
    }
    return 0.0;
}

std::optional<RepeatingFrequency> Fundamental(const std::vector<View> &views)
{
    for (const std::vector<Estimate> &tier : CandidateFundamentals(views)) {
        std::optional<Fit> chosen;
        for (const Estimate &candidate : tier) {
            const Fit fit = RepeatingFit(views, candidate);
            const bool better = !chosen || fit.judges > chosen->judges ||
                                (fit.judges == chosen->judges && fit.hertz > chosen->hertz);
            if (Repeats(fit) && better) {
                chosen = fit;
            }
        }
        if (chosen) {
            const Fit weighed = WeighLookalikes(views, *chosen);
            return RepeatingFrequency{weighed.hertz, weighed.uncertainty};
        }
    }
    return std::nullopt;
}

// The samples of a capture that make up whole periods of `hertz` (all of them for under one).
int WholePeriodSamples(const OrvcFlickerCapture_t &capture, double hertz)
{
    const double samplesPerPeriod = Rate(capture) / hertz;
    const double periods = std::floor(kCaptureSamples / samplesPerPeriod);
    return periods >= 1.0 ? std::clamp(static_cast<int>(std::lround(periods * samplesPerPeriod)), 1,
                                       kCaptureSamples)
                          : kCaptureSamples;
}

// The capture the metrics are measured on, of those that hold two periods of `hertz` or more:
// the one whose samples meet the most phases of the period, of those the one with the most
// samples per period; the longest when none holds two periods.
const OrvcFlickerCapture_t &MetricsCapture(const std::vector<View> &views,
                                           const RepeatingFrequency &fundamental)
{
    const double hertz = fundamental.hertz;
    const View *chosen = nullptr;
    int chosenVisited = 0;
    for (const View &view : views) {
        const double periods = kCaptureSamples * hertz / Rate(*view.capture);
        const int visited =
            PhaseBinsVisited(view.capture->interval, hertz, fundamental.uncertainty);
        if (periods >= kFewestPeriodsForMetrics &&
            (chosen == nullptr || visited > chosenVisited ||
             (visited == chosenVisited && view.capture->interval < chosen->capture->interval))) {
            chosen = &view;
            chosenVisited = visited;
        }
    }
    return chosen != nullptr ? *chosen->capture : *views.back().capture;
}

// The extremes of the waveform one period averages to over the whole periods of the captures
// (each phase's level the mean of the samples at that phase, so the capture noise averages out
// of them instead of widening the swing): of the modulated captures that hold two periods or
// more and meet half the phases, the mean over those that swing nearly as wide as the widest
// (a sample interval long against the period smooths them least). Where none meets half the
// phases (a period a short whole multiple of 100 us), the metrics capture's: a smooth waveform's
// from its band-limited interpolation, as its peaks may fall between the phases.
WaveformExtremes AveragedExtremes(const std::vector<View> &views,
                                  const RepeatingFrequency &fundamental)
{
    const double hertz = fundamental.hertz;
    std::vector<WaveformExtremes> seen;
    double widest = 0.0;
    for (const View &view : views) {
        const double periods = kCaptureSamples * hertz / Rate(*view.capture);
        const std::vector<PhaseLevel> profile =
            PhaseProfile(*view.capture, hertz, WholePeriodSamples(*view.capture, hertz));
        if (view.modulated && periods >= kFewestPeriodsForMetrics &&
            profile.size() >= kPhaseBins / 2 &&
            PhaseBinsVisited(view.capture->interval, hertz, fundamental.uncertainty) >=
                kPhaseBins / 2) {
            seen.push_back(ProfileExtremes(profile));
            widest = std::max(widest, seen.back().high - seen.back().low);
        }
    }
    if (seen.empty()) {
        const OrvcFlickerCapture_t &capture = MetricsCapture(views, fundamental);
        const int count = WholePeriodSamples(capture, hertz);
        const int phases = PhaseBinsVisited(capture.interval, hertz, fundamental.uncertainty);
        const std::optional<WaveformExtremes> smooth =
            SmoothExtremes(capture, hertz, count, phases);
        return smooth ? *smooth : ProfileExtremes(PhaseProfile(capture, hertz, count));
    }
    WaveformExtremes sum{0.0, 0.0};
    int count = 0;
    for (const WaveformExtremes &extremes : seen) {
        if (extremes.high - extremes.low >= kNearlyWidest * widest) {
            sum.low += extremes.low;
            sum.high += extremes.high;
            ++count;
        }
    }
    return {sum.low / count, sum.high / count};
}

// Percent flicker and the contrast percentage from the averaged waveform's extremes; RMS flicker
// and the flicker index from the metrics capture's samples over whole periods.
void WholePeriodMetrics(const std::vector<View> &views, const RepeatingFrequency &fundamental,
                        OrvcFlickerResult_t &result)
{
    const double hertz = fundamental.hertz;
    const OrvcFlickerCapture_t &capture = MetricsCapture(views, fundamental);
    const WaveformMoments moments =
        FloorMoments(capture, hertz, WholePeriodSamples(capture, hertz));
    const WaveformExtremes extremes = AveragedExtremes(views, fundamental);
    if (!(moments.mean > 0.0) || !(extremes.high > 0.0)) {
        return; // every sample at the dark level: no ratio to report
    }
    const double swing = extremes.high - extremes.low;
    result.percentFlicker = 100.0 * swing / (extremes.high + extremes.low);
    result.contrastPercent = 100.0 * swing / moments.mean;
    result.rmsPercent = 100.0 * moments.rms / moments.mean;
    result.flickerIndex = moments.above / moments.mean;
}

// A waveform sampled at b phases of its period shows the share of the period at each level only
// to about half a phase, 1 / (2 b), which moves the flicker index by up to about depth / (2 b),
// depth being the swing over the top: the flicker index holds to 0.02 from 25 x depth phases on.
// RMS flicker and the contrast percentage rest on the same share and the mean it gives.
constexpr double kPhasesPerDepth = 1.0 / (2.0 * 0.02);
// Four phases show a square wave as a sine: it takes five to tell a waveform's shape.
constexpr int kFewestShapePhases = 5;
// The dispersion that rounding to whole counts alone may leave where a capture is free of noise.
constexpr double kNoiselessDispersion = 0.01;

double SumOfDispersions(const std::vector<const OrvcFlickerCapture_t *> &captures, double hertz)
{
    double sum = 0.0;
    for (const OrvcFlickerCapture_t *capture : captures) {
        sum += PhaseDispersion(*capture, hertz, kCaptureSamples);
    }
    return sum;
}

// The distinct phases of a period that a capture meets, at the fewest, at any frequency the
// captures holding a period repeat at as well as at the fundamental (within twice their
// dispersion there, which is their noise's), and that frequency: a period that is a/b sampling
// intervals, b phases. The fit cannot tell such a lock from a frequency a little off it, at
// which the samples seem to drift through the period.
struct MetPhases {
    int phases;
    double hertz;
};

MetPhases PhasesMet(const std::vector<View> &views, const RepeatingFrequency &fundamental,
                    const OrvcFlickerCapture_t &capture)
{
    const int visited =
        PhaseBinsVisited(capture.interval, fundamental.hertz, fundamental.uncertainty);
    const std::vector<const OrvcFlickerCapture_t *> judges =
        CapturesHolding(views, fundamental.hertz, kFewestPeriodsToJudge);
    const double allowed = 2.0 * SumOfDispersions(judges, fundamental.hertz) +
                           kNoiselessDispersion * static_cast<double>(judges.size());
    const double sampleSeconds = capture.interval * 1e-4;
    const double periodsPerSample = sampleSeconds * fundamental.hertz;
    for (int b = 1; b < visited; ++b) {
        const double locked = std::round(periodsPerSample * b) / (b * sampleSeconds);
        if (locked > 0.0 && SumOfDispersions(judges, locked) <= allowed) {
            return {b, locked};
        }
    }
    return {visited, fundamental.hertz};
}

// The metrics the metrics capture's phases cannot give, left undefined (NaN), and those phases:
// with under five phases a square wave shows as a sine, so no metric holds; from five on the
// extremes of a waveform flat at its top and bottom hold, and the flicker index, RMS flicker and
// contrast percentage hold where the phases resolve the share at each level. A smooth waveform
// (nearly all of it in the fundamental) keeps every metric, its extremes taken from its
// harmonics at the locked period.
void DropUnshownMetrics(const std::vector<View> &views, const RepeatingFrequency &fundamental,
                        OrvcFlickerResult_t &result)
{
    const OrvcFlickerCapture_t &capture = MetricsCapture(views, fundamental);
    const MetPhases met = PhasesMet(views, fundamental, capture);
    result.phasesMet = met.phases;
    const std::optional<WaveformExtremes> smooth =
        SmoothExtremes(capture, met.hertz, WholePeriodSamples(capture, met.hertz), met.phases);
    if (smooth) {
        const double mean =
            FloorMoments(capture, met.hertz, WholePeriodSamples(capture, met.hertz)).mean;
        const double swing = smooth->high - smooth->low;
        if (met.hertz != fundamental.hertz && smooth->high > 0.0 && mean > 0.0) {
            result.percentFlicker = 100.0 * swing / (smooth->high + smooth->low);
            result.contrastPercent = 100.0 * swing / mean;
        }
        return;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (met.phases < kFewestShapePhases) {
        result.percentFlicker = nan;
    }
    const double depth = 2.0 * result.percentFlicker / (100.0 + result.percentFlicker);
    if (!(met.phases >= kPhasesPerDepth * depth)) {
        result.contrastPercent = nan;
        result.rmsPercent = nan;
        result.flickerIndex = nan;
    }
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

OrvcFlickerResult_t AnalyseFlicker(const OrvcFlickerCapture_t *captures, size_t count,
                                   double *uncertainty, double *untoldMirror)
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
    const std::optional<RepeatingFrequency> fundamental = Fundamental(views);
    if (!fundamental) {
        result.verdict = OrvcFlickerBeyondRange;
        return result;
    }
    result.verdict = OrvcFlickerMeasured;
    result.frequencyHz = fundamental->hertz;
    if (uncertainty != nullptr) {
        *uncertainty = fundamental->uncertainty;
    }
    if (untoldMirror != nullptr) {
        *untoldMirror = UntoldMirror(views, *fundamental);
    }
    WholePeriodMetrics(views, *fundamental, result);
    DropUnshownMetrics(views, *fundamental, result);
    result.ieee1789 = std::isnan(result.percentFlicker)
                          ? OrvcIeee1789Undefined
                          : Ieee1789Class(result.frequencyHz, result.percentFlicker);
    return result;
}

} // namespace orvi::colourlib
