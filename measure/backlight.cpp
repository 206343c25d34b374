#include "measure/backlight.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "link/command_channel.h"
#include "measure/acquisition.h"
#include "measure/fft.h"

namespace orvi {

namespace {

constexpr uint32_t kUsedBins = kFFTSize / 2;

constexpr uint8_t kCoarseInterval = 10;
constexpr uint16_t kSingleCaptureLimit = 10;
constexpr uint16_t kFallbackFrequency = 20;
constexpr double kPeakBinTarget = 3000.0; // p = 3000 / f puts the peak near bin 77
constexpr uint8_t kSecondInterval = 5;     // the integer part of 10 x 0.5
// A peak this close to the constant component is not told apart from it.
constexpr uint32_t kNearConstantBin = 3;
constexpr uint32_t kHighestSubharmonic = 5;
constexpr double kSubharmonicShare = 0.7;
constexpr double kSubharmonicTolerance = 0.35; // bins
constexpr double kMultipleShare = 0.3;
constexpr double kHighestStrongHarmonic = 9.0;
// Below this many of its bins the second capture's lines crowd the constant component.
constexpr double kCrowdedBelowBins = 8.0;
// From this many of its bins the second capture can show a line of its own.
constexpr double kCheckableFromBins = 4.0;
// A line of the second capture below this must show in the first one too, with this share of
// its strongest line's amplitude.
constexpr double kFirstUnfoldedBelowHz = 480.0;
constexpr double kPresentShare = 0.25;
constexpr double kLowestFundamentalHz = 15.0;
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kPhaseBins = 32;
// A fit at half the estimate wins with under half the dispersion, and by this much at least.
constexpr double kClearlyBetterFit = 0.5;
constexpr double kFitMargin = 0.05;
// Half the estimate is the reading only where the double of its frequency fits worse than it by
// this share and the margin above.
constexpr double kTwiceWorseShare = 1.5;
// A reading needs each modulated capture to keep within its phase bins less than this share of
// its spread, at a frequency within this many hertz of it.
constexpr double kRepeatsBelow = 0.5;
constexpr double kReadingHalfWidth = 0.5;
// Fits within this share of the best one's dispersion, and this much more, are as good as it:
// the capture's noise blurs a minimum that is flat over a range of frequencies.
constexpr double kTiedShare = 0.1;
constexpr double kTiedFit = 1e-3;

struct RobustRange {
    int lo;
    int hi;
};

// Extremes reached by fewer than three samples are taken as outliers and pulled in by one.
RobustRange FindRobustRange(const uint8_t *samples)
{
    const auto [low, high] = std::minmax_element(samples, samples + kBacklightSampleCount);
    const uint8_t lowValue = *low;
    const uint8_t highValue = *high;
    RobustRange range{lowValue, highValue};
    if (std::count(samples, samples + kBacklightSampleCount, highValue) < 3) {
        range.hi -= 1;
    }
    if (std::count(samples, samples + kBacklightSampleCount, lowValue) < 3) {
        range.lo += 1;
    }
    return range;
}

void SpectrumMagnitudes(const uint8_t *samples, float *magnitudes)
{
    float real[kFFTSize];
    float imaginary[kFFTSize] = {};
    for (uint32_t n = 0; n < kFFTSize; ++n) {
        real[n] = static_cast<float>(samples[n]);
    }
    float spectrumReal[kFFTSize];
    float spectrumImaginary[kFFTSize];
    ForwardFFT(real, imaginary, spectrumReal, spectrumImaginary);
    for (uint32_t k = 0; k < kUsedBins; ++k) {
        magnitudes[k] = std::sqrt(spectrumReal[k] * spectrumReal[k] +
                                  spectrumImaginary[k] * spectrumImaginary[k]);
    }
}

// The first rising bin: the end of the falling flank of the constant component.
uint32_t StartBin(const float *m)
{
    for (uint32_t k = 1; k < kUsedBins; ++k) {
        if (m[k] > m[k - 1]) {
            return k;
        }
    }
    return 0;
}

bool BelowTenthOfPeak(float peak, float magnitude)
{
    return static_cast<double>(peak) * 0.1 > static_cast<double>(magnitude);
}

uint32_t LowerEdge(const float *m, uint32_t kp, float mp)
{
    for (uint32_t k = kp; k >= 1; --k) {
        if (BelowTenthOfPeak(mp, m[k]) || m[k - 1] > m[k]) {
            return k;
        }
    }
    return 1;
}

uint32_t UpperEdge(const float *m, uint32_t kp, float mp)
{
    for (uint32_t k = kp; k < kUsedBins; ++k) {
        if (BelowTenthOfPeak(mp, m[k]) || (k < kUsedBins - 1 && m[k + 1] > m[k])) {
            return k;
        }
    }
    return 1;
}

uint16_t PeakFrequency(const float *m, uint8_t p)
{
    uint32_t kp = 0;
    float mp = 0.0f;
    for (uint32_t k = std::max<uint32_t>(StartBin(m), 1); k < kUsedBins; ++k) {
        if (m[k] > mp) {
            kp = k;
            mp = m[k];
        }
    }
    // A peak clear of the constant component keeps its frequency when its flank reaches down to
    // bin 2: only the bins from 3 up count towards its centre.
    const uint32_t kl = kp > kNearConstantBin ? std::max(LowerEdge(m, kp, mp), kNearConstantBin)
                                              : LowerEdge(m, kp, mp);
    const uint32_t ku = UpperEdge(m, kp, mp);
    if (kl <= 2 || ku <= 2) {
        return 0;
    }
    float weighted = 0.0f;
    float total = 0.0f;
    for (uint32_t k = kl; k < ku; ++k) {
        weighted += m[k] * static_cast<float>(k);
        total += m[k];
    }
    const float centre = weighted / total;
    const float hertzPerBin = 10000.0f / static_cast<float>(p) / static_cast<float>(kFFTSize);
    return static_cast<uint16_t>(centre * hertzPerBin);
}

double HertzPerBin(uint8_t p)
{
    return 10000.0 / p / kFFTSize;
}

// A spectral line: its position in bins, with a fraction, and its amplitude.
struct Line {
    double bin;
    double amplitude;
};

// The line of the local maximum at bin k, placed towards its larger neighbour by their ratio and
// its amplitude restored by the rectangular window's loss there (both exact for a sinusoid).
Line LineAt(const float *m, uint32_t k)
{
    const bool upper = k + 1 < kUsedBins && (k == 0 || m[k + 1] >= m[k - 1]);
    const double neighbour = upper ? m[k + 1] : m[k - 1];
    const double sum = m[k] + neighbour;
    const double delta = sum > 0.0 ? neighbour / sum : 0.0;
    const double loss = delta > 0.0 ? std::sin(kPi * delta) / (kPi * delta) : 1.0;
    return {upper ? k + delta : k - delta, m[k] / loss};
}

bool LocalMaximum(const float *m, uint32_t k)
{
    return m[k] > 0.0f && m[k] >= m[k - 1] && (k + 1 >= kUsedBins || m[k] >= m[k + 1]);
}

// The strongest line whose peak bin lies in [from, to].
std::optional<Line> StrongestLine(const float *m, uint32_t from, uint32_t to)
{
    std::optional<Line> strongest;
    for (uint32_t k = std::max<uint32_t>(from, 1); k <= std::min(to, kUsedBins - 1); ++k) {
        if (LocalMaximum(m, k)) {
            const Line line = LineAt(m, k);
            if (!strongest || line.amplitude > strongest->amplitude) {
                strongest = line;
            }
        }
    }
    return strongest;
}

// The strongest line near `bin`, within `tolerance` bins.
std::optional<Line> LineNear(const float *m, double bin, double tolerance)
{
    const double from = std::ceil(bin - tolerance);
    const double to = std::floor(bin + tolerance);
    if (to < 1.0) {
        return std::nullopt;
    }
    return StrongestLine(m, static_cast<uint32_t>(std::max(from, 1.0)), static_cast<uint32_t>(to));
}

// Whether the capture has a line at each multiple j x bin, 1 < j < n, of some strength: a pulse
// train whose n-th harmonic is its strongest line shows the harmonics below it too, where a
// folded harmonic that merely lands on a whole fraction of the strongest line does not.
bool ShowsMultiples(const float *m, double bin, uint32_t n, double strongest)
{
    for (uint32_t j = 2; j < n; ++j) {
        const std::optional<Line> line = LineNear(m, j * bin, 1.0);
        if (!line || std::fabs(line->bin - j * bin) > kSubharmonicTolerance * j ||
            line->amplitude < kMultipleShare * strongest) {
            return false;
        }
    }
    return true;
}

// The fundamental of one capture in Hz: the strongest line beyond the constant component's
// flank, or the lowest whole fraction of it that is itself a line of nearly its strength (PWM at
// a short duty cycle has harmonics nearly as strong as the fundamental); 0 when there is none.
double FundamentalHertz(const float *m, uint8_t p)
{
    const std::optional<Line> strongest = StrongestLine(m, std::max(StartBin(m), 2u), kUsedBins - 1);
    if (!strongest) {
        return 0.0;
    }
    const double hertzPerBin = HertzPerBin(p);
    for (uint32_t n = kHighestSubharmonic; n >= 2; --n) {
        const double bin = strongest->bin / n;
        if (bin * hertzPerBin < kLowestFundamentalHz || bin < kNearConstantBin) {
            continue;
        }
        const std::optional<Line> line = LineNear(m, bin, 1.0);
        if (line && std::fabs(line->bin - bin) <= kSubharmonicTolerance &&
            line->amplitude >= kSubharmonicShare * strongest->amplitude &&
            ShowsMultiples(m, bin, n, strongest->amplitude)) {
            return line->bin * hertzPerBin;
        }
    }
    return strongest->bin * hertzPerBin;
}

uint8_t CappedInterval(double interval)
{
    return static_cast<uint8_t>(std::min(interval, 255.0));
}

bool FlatCapture(const uint8_t *samples)
{
    const RobustRange range = FindRobustRange(samples);
    return range.hi - range.lo <= range.lo / 15 + 4;
}

// The spectrum's value at the folding frequency (bin 128, beyond the bins the analysis uses), in
// the magnitudes' units: the samples' alternation from one to the next.
double AlternatingMagnitude(const uint8_t *samples)
{
    double sum = 0.0;
    for (uint32_t n = 0; n < kBacklightSampleCount; ++n) {
        sum += n % 2 == 0 ? samples[n] : -static_cast<double>(samples[n]);
    }
    return std::fabs(sum);
}

// Whether a capture's strongest change is its samples' alternation: a flicker at half its
// sample rate (or an odd multiple of that), whose line lies beyond the bins the analysis uses.
// A sinusoid's line of amplitude a has a magnitude of 128 a, its alternation 256 a.
bool AlternatesMost(const uint8_t *samples, double strongest)
{
    return !FlatCapture(samples) && AlternatingMagnitude(samples) > 2.0 * strongest;
}

// One capture's spectrum and fundamental (0 for a flat capture or no line).
struct CaptureView {
    float m[kUsedBins] = {};
    double hertzPerBin = 0.0;
    double fundamental = 0.0;
    double strongest = 0.0; // amplitude of the strongest line
};

CaptureView ViewCapture(const uint8_t *samples, uint8_t p)
{
    CaptureView view;
    view.hertzPerBin = HertzPerBin(p);
    if (FlatCapture(samples)) {
        return view;
    }
    SpectrumMagnitudes(samples, view.m);
    const std::optional<Line> strongest =
        StrongestLine(view.m, std::max(StartBin(view.m), 2u), kUsedBins - 1);
    view.strongest = strongest ? strongest->amplitude : 0.0;
    // A capture that alternates most has no fundamental below its folding frequency.
    view.fundamental =
        AlternatesMost(samples, view.strongest) ? 0.0 : FundamentalHertz(view.m, p);
    return view;
}


// Whether the capture shows a line of some strength at `hertz` (below its folding frequency).
bool ShowsLine(const CaptureView &view, double hertz)
{
    const std::optional<Line> line = LineNear(view.m, hertz / view.hertzPerBin, 1.0);
    return line && line->amplitude >= kPresentShare * view.strongest;
}

// Whether `higher` is one of the harmonics of `lower` that a pulse train shows strongly: a pulse
// of 10 % duty or more has its first null at the 10th.
bool WholeMultiple(double higher, double lower, double tolerance)
{
    const double n = std::round(higher / lower);
    return n >= 1.0 && n <= kHighestStrongHarmonic && std::fabs(higher - n * lower) <= n * tolerance;
}

} // namespace

// The fundamental from the first two captures. Both see it unfolded up to 500 Hz. Where they
// agree, the third capture decides between them; the first one's finer bins give it where the
// second one's is a whole multiple of it that the second shows as well (lines at low
// frequencies crowd the constant component; a narrow pulse's harmonics are about as strong as
// it) or where the second one's is no line of the first (a pulse train that its samples catch
// only now and then); elsewhere the second one's, which sees up to 1 kHz.
BacklightEstimate EstimateFromTwoCaptures(const uint8_t *first, const uint8_t *second)
{
    const CaptureView one = ViewCapture(first, kCoarseInterval);
    const CaptureView two = ViewCapture(second, kSecondInterval);
    const double f1 = one.fundamental;
    const double f2 = two.fundamental;
    const double bin1 = HertzPerBin(kCoarseInterval);
    const double bin2 = HertzPerBin(kSecondInterval);
    // The second capture must show f1 as well where its bins can (a pulse train caught only
    // now and then by the first capture offers it a false fraction of the fundamental).
    const bool secondAgrees = f1 < kCheckableFromBins * bin2 || ShowsLine(two, f1);
    const bool crowded =
        f1 < kCrowdedBelowBins * bin2 && WholeMultiple(f2, f1, bin2) && secondAgrees;
    // The second one's lies beyond what the first sees unfolded and is a harmonic of the first
    // one's, which it shows as well: a narrow pulse's harmonics are about as strong as it.
    const bool harmonicOfFirst = f2 >= kFirstUnfoldedBelowHz && f2 > 1.5 * f1 &&
                                 WholeMultiple(f2, f1, bin2) && ShowsLine(two, f1);
    // A line of the second capture that the first lacks is stray, unless the first one's is a
    // harmonic of it (a narrow pulse that the first capture's samples catch only now and then).
    const bool strayFromFirst = f2 < kFirstUnfoldedBelowHz && !ShowsLine(one, f2) &&
                                !(f1 > 1.5 * f2 && WholeMultiple(f1, f2, bin2));
    // Both see the same line, unfolded.
    const bool same = f1 < kFirstUnfoldedBelowHz && std::fabs(f1 - f2) <= bin2;
    if (f1 >= kLowestFundamentalHz && same) {
        // Either may be pulled off by how its samples meet the pulses: the third capture and the
        // refinement decide between them.
        return {0.5 * (f1 + f2), 0.5 * (std::fabs(f1 - f2) + bin1)};
    }
    if (f1 >= kLowestFundamentalHz &&
        (f2 < kLowestFundamentalHz || crowded || harmonicOfFirst || strayFromFirst)) {
        return {f1, bin1 / 2.0};
    }
    if (f2 >= kLowestFundamentalHz) {
        return {f2, bin2 / 2.0};
    }
    return {kFallbackFrequency, kFallbackFrequency, false};
}

namespace {

// How far a capture strays from one repeating waveform when its samples are laid over periods of
// `hertz`: the spread within phase bins over the capture's whole spread, near 0 at the right
// frequency however the samples meet narrow pulses, about 1 - bins / samples elsewhere. The
// bins are laid twice, the second time half a bin on, and the better one counts: a pulse edge
// that splits a bin must not make the right frequency fit worse than a wrong one.
double PhaseDispersion(const uint8_t *samples, uint8_t p, double hertz)
{
    // Plain arrays: this is the analysis's innermost loop, and unoptimised builds call
    // std::array's operator[] on every access.
    double sums[2][kPhaseBins] = {};
    double squares[2][kPhaseBins] = {};
    uint32_t counts[2][kPhaseBins] = {};
    const double cyclesPerSample = hertz * p / 10000.0;
    double total = 0.0;
    double totalSquares = 0.0;
    for (uint32_t n = 0; n < kBacklightSampleCount; ++n) {
        const double cycles = n * cyclesPerSample;
        const double phase = (cycles - std::floor(cycles)) * kPhaseBins;
        const double x = samples[n];
        for (uint32_t layout = 0; layout < 2; ++layout) {
            const auto bin = static_cast<uint32_t>(phase + 0.5 * layout) % kPhaseBins;
            sums[layout][bin] += x;
            squares[layout][bin] += x * x;
            ++counts[layout][bin];
        }
        total += x;
        totalSquares += x * x;
    }
    const double spread = totalSquares - total * total / kBacklightSampleCount;
    if (!(spread > 0.0)) {
        return 1.0;
    }
    double least = spread;
    for (uint32_t layout = 0; layout < 2; ++layout) {
        double within = 0.0;
        for (uint32_t b = 0; b < kPhaseBins; ++b) {
            if (counts[layout][b] > 0) {
                within += squares[layout][b] - sums[layout][b] * sums[layout][b] / counts[layout][b];
            }
        }
        least = std::min(least, within);
    }
    return least / spread;
}

// A frequency and how far the captures stray from one waveform repeating at it (the sum of
// their dispersions).
struct Fit {
    double hertz;
    double dispersion;
    double lowest = hertz; // the range of frequencies tied with it
    double highest = hertz;
};

// A grid step that moves the longest of the captures among `use` by a small fraction of a phase
// bin over its length.
double GridStep(const uint8_t intervals[3], const std::array<bool, 3> &use)
{
    double longestSeconds = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (use[i]) {
            longestSeconds = std::max(longestSeconds, kBacklightSampleCount * intervals[i] * 1e-4);
        }
    }
    return 1.0 / (2.0 * kPhaseBins * longestSeconds);
}

// The captures among `use` summed: how far they stray from one waveform repeating at `hertz`.
double SummedDispersion(const uint8_t *const captures[3], const uint8_t intervals[3],
                        const std::array<bool, 3> &use, double hertz)
{
    double dispersion = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (use[i]) {
            dispersion += PhaseDispersion(captures[i], intervals[i], hertz);
        }
    }
    return dispersion;
}

// The frequency in [from, to], on the grid of the captures among `use`, at which they together
// stray least from a repeating waveform. A capture that meets the period at only a few phases
// fits about equally well over a range of frequencies around the true one: the middle of the
// range of fits tied with the best.
Fit LeastDispersed(const uint8_t *const captures[3], const uint8_t intervals[3],
                   const std::array<bool, 3> &use, double from, double to)
{
    const double step = GridStep(intervals, use);
    if (!(from <= to)) {
        return {from, 1e300};
    }
    // One pass finds the best point; the tied run around it is then walked point by point, so
    // the grid is never stored (the measurement allocates nothing).
    const auto points = static_cast<int64_t>(std::floor((to - from) / step)) + 1;
    const auto at = [&](int64_t k) { return from + static_cast<double>(k) * step; };
    int64_t best = 0;
    double least = SummedDispersion(captures, intervals, use, at(0));
    for (int64_t k = 1; k < points; ++k) {
        const double dispersion = SummedDispersion(captures, intervals, use, at(k));
        if (dispersion < least) {
            least = dispersion;
            best = k;
        }
    }
    const auto tied = [&](int64_t k) {
        return SummedDispersion(captures, intervals, use, at(k)) <=
               least * (1.0 + kTiedShare) + kTiedFit;
    };
    int64_t first = best;
    while (first > 0 && tied(first - 1)) {
        --first;
    }
    int64_t last = best;
    while (last + 1 < points && tied(last + 1)) {
        ++last;
    }
    return {0.5 * (at(first) + at(last)), least, at(first), at(last)};
}

// The frequency within the estimate's tolerance at which the modulated captures lay over one
// repeating waveform best: first on the grid of the captures no longer than the first one (their
// fit is returned too), then over the range of their tied fits on the finer grid of all of them.
struct Fits {
    Fit coarse;
    Fit all;
};

Fits BestFit(const uint8_t *const captures[3], const uint8_t intervals[3],
             const std::array<bool, 3> &modulated, const BacklightEstimate &estimate)
{
    std::array<bool, 3> shortOnes{};
    for (int i = 0; i < 3; ++i) {
        shortOnes[i] = modulated[i] && intervals[i] <= kCoarseInterval;
    }
    double from = std::max<double>(kSingleCaptureLimit, estimate.hertz - estimate.tolerance);
    double to = std::max(from, estimate.hertz + estimate.tolerance);
    Fit coarse{estimate.hertz, 0.0};
    if (shortOnes[0] || shortOnes[1] || shortOnes[2]) {
        coarse = LeastDispersed(captures, intervals, shortOnes, from, to);
        const double coarseStep = GridStep(intervals, shortOnes);
        from = std::max(from, coarse.lowest - 2.0 * coarseStep);
        to = std::min(to, coarse.highest + 2.0 * coarseStep);
    }
    return {coarse, LeastDispersed(captures, intervals, modulated, from, to)};
}

// Whether the candidate's fit has under half the estimate's dispersion, and by the margin.
bool ClearlyBetter(const Fit &candidate, const Fit &estimate)
{
    return candidate.dispersion + kFitMargin < kClearlyBetterFit * estimate.dispersion;
}

// Whether the double of the half's frequency fits clearly worse than the half: the light
// repeats at the half only (the capture's noise adds to both fits alike).
bool TwiceFitsWorse(const Fit &twice, const Fit &half)
{
    return twice.dispersion > kTwiceWorseShare * half.dispersion + kFitMargin;
}

// Whether each modulated capture lays over one waveform repeating at some frequency within half
// a hertz of `hertz` (so at the whole-hertz reading) with less than a share of its spread left
// within the phase bins: a capture whose modulation noise could explain leaves much more.
bool EveryCaptureRepeats(const uint8_t *const captures[3], const uint8_t intervals[3],
                         const std::array<bool, 3> &modulated, double hertz)
{
    const double step = GridStep(intervals, modulated);
    for (int i = 0; i < 3; ++i) {
        if (!modulated[i]) {
            continue;
        }
        // Most captures repeat at the reading itself; the others are searched around it.
        double least = PhaseDispersion(captures[i], intervals[i], hertz);
        for (double near = hertz - kReadingHalfWidth;
             !(least < kRepeatsBelow) && near <= hertz + kReadingHalfWidth; near += step) {
            least = std::min(least, PhaseDispersion(captures[i], intervals[i], near));
        }
        if (!(least < kRepeatsBelow)) {
            return false;
        }
    }
    return true;
}

// Where the fixed captures show no fundamental, the third one's own line gives the estimate, at
// the slow rate the fallback chose for it; none where it has no line above 10 Hz either.
std::optional<BacklightEstimate> ThirdCaptureEstimate(const uint8_t *third, uint8_t p)
{
    const CaptureView view = ViewCapture(third, p);
    if (!(view.fundamental > kSingleCaptureLimit)) {
        return std::nullopt;
    }
    return BacklightEstimate{view.fundamental, view.hertzPerBin / 2.0};
}

} // namespace

// The whole-hertz frequency at which the captures lay over one repeating waveform best, within
// the estimate's tolerance; or half the estimate where the short captures repeat far better
// there (the estimate was the second harmonic of a narrow pulse). Every waveform that repeats at
// f repeats at f / 2 as well, so only a clearly better fit moves the result down, and only where
// all captures fit the double of that half clearly worse than the half itself.
uint16_t RefinedFrequency(const uint8_t *const captures[3], const uint8_t intervals[3],
                          const BacklightEstimate &fixedEstimate)
{
    BacklightEstimate estimate = fixedEstimate;
    if (!estimate.shown) {
        const std::optional<BacklightEstimate> third = ThirdCaptureEstimate(captures[2], intervals[2]);
        if (!third) {
            return 0;
        }
        estimate = *third;
    }
    std::array<bool, 3> modulated{};
    for (int i = 0; i < 3; ++i) {
        modulated[i] = !FlatCapture(captures[i]);
    }
    if (!(modulated[0] || modulated[1] || modulated[2])) {
        return static_cast<uint16_t>(std::lround(std::min(estimate.hertz, 65535.0)));
    }
    const Fits fit = BestFit(captures, intervals, modulated, estimate);
    Fit reading = fit.all;
    const BacklightEstimate half{estimate.hertz / 2.0, estimate.tolerance / 2.0};
    if (half.hertz >= kLowestFundamentalHz && (modulated[0] || modulated[1])) {
        const Fits halfFit = BestFit(captures, intervals, modulated, half);
        // The half's fit holds at its double too where the estimate was right: its own fit
        // then missed that frequency, and the double is the reading.
        const double step = GridStep(intervals, modulated);
        const Fit twice = LeastDispersed(captures, intervals, modulated,
                                         2.0 * halfFit.all.lowest - 2.0 * step,
                                         2.0 * halfFit.all.highest + 2.0 * step);
        if (ClearlyBetter(halfFit.coarse, fit.coarse) && TwiceFitsWorse(twice, halfFit.all)) {
            reading = halfFit.all;
        } else if (twice.dispersion < fit.all.dispersion) {
            reading = twice;
        }
    }
    // A reading needs every modulated capture to repeat at it; where one does not, the captures
    // show no frequency.
    double hertz = reading.hertz;
    if (!EveryCaptureRepeats(captures, intervals, modulated, hertz)) {
        hertz = 0.0;
    }
    return static_cast<uint16_t>(std::lround(std::min(hertz, 65535.0)));
}

bool AlternatesMost(const uint8_t *samples)
{
    const CaptureView view = ViewCapture(samples, kCoarseInterval);
    return AlternatesMost(samples, view.strongest);
}

uint16_t BacklightFrequencyFromSamples(const uint8_t *samples, uint8_t p)
{
    const RobustRange range = FindRobustRange(samples);
    if (range.hi - range.lo <= range.lo / 15 + 4) {
        return range.hi < 5 ? 1 : 0;
    }
    float magnitudes[kUsedBins];
    SpectrumMagnitudes(samples, magnitudes);
    return PeakFrequency(magnitudes, p);
}

OrviStatus_t CaptureBacklightSamples(CQuor2OrviCalibrator &instrument, uint8_t p, uint8_t *samples)
{
    for (uint32_t exchange = 0; exchange < kCaptureExchanges; ++exchange) {
        uint8_t request[kReportLength];
        BuildCaptureRequest(exchange, p, request);
        uint8_t reply[kReportLength] = {};
        uint32_t replyLength = 0;
        // The first exchange waits for the whole capture, 256 samples at p times 100 us.
        const double capturing =
            exchange == 0 ? kBacklightSampleCount * p * kCaptureIntervalUnitSeconds : 0.0;
        const OrviStatus_t status =
            DoCommand(instrument, request, kPayloadLength, reply, &replyLength,
                      MeasurementWaitMs(instrument.Block(), capturing));
        if (status != OrviSuccess) {
            return status;
        }
        std::copy_n(reply + kCaptureReplySampleOffset, CaptureSamplesInReply(exchange),
                    samples + exchange * kCaptureSamplesPerReply);
    }
    return OrviSuccess;
}

OrviStatus_t CaptureBacklight(CQuor2OrviCalibrator &instrument, uint8_t p, uint8_t *samples)
{
    if (instrument.firmwareVersion < kBacklightMinFirmware) {
        return OrviErrFunctionNotSupported;
    }
    uint8_t captured[kBacklightSampleCount];
    const OrviStatus_t status = CaptureBacklightSamples(instrument, p, captured);
    if (status == OrviSuccess) {
        std::copy_n(captured, kBacklightSampleCount, samples);
    }
    return status;
}

OrviStatus_t SampleBacklight(CQuor2OrviCalibrator &instrument, uint8_t p, uint16_t *f)
{
    if (instrument.firmwareVersion < kBacklightMinFirmware) {
        return OrviErrFunctionNotSupported;
    }
    if (f == nullptr || p == 0) {
        return OrviErrInvalidArgument;
    }
    uint8_t samples[kBacklightSampleCount];
    const OrviStatus_t status = CaptureBacklightSamples(instrument, p, samples);
    if (status != OrviSuccess) {
        return status;
    }
    *f = BacklightFrequencyFromSamples(samples, p);
    return OrviSuccess;
}

OrviStatus_t MeasureBacklightFrequency(CQuor2OrviCalibrator &instrument, uint16_t *frequency)
{
    if (instrument.firmwareVersion < kBacklightMinFirmware) {
        return OrviErrFunctionNotSupported;
    }
    uint8_t first[kBacklightSampleCount];
    OrviStatus_t status = CaptureBacklightSamples(instrument, kCoarseInterval, first);
    if (status != OrviSuccess) {
        return status;
    }
    uint16_t f = BacklightFrequencyFromSamples(first, kCoarseInterval);
    // A flicker at 500 Hz alternates the first capture's samples, beyond the bins it analyses.
    if (f > kSingleCaptureLimit || AlternatesMost(first)) {
        uint8_t second[kBacklightSampleCount];
        status = CaptureBacklightSamples(instrument, kSecondInterval, second);
        if (status != OrviSuccess) {
            return status;
        }
        const BacklightEstimate estimate = EstimateFromTwoCaptures(first, second);
        const uint8_t p = CappedInterval(kPeakBinTarget / estimate.hertz);
        uint8_t third[kBacklightSampleCount];
        status = CaptureBacklightSamples(instrument, p, third);
        if (status != OrviSuccess) {
            return status;
        }
        const uint8_t *const captures[3] = {first, second, third};
        const uint8_t intervals[3] = {kCoarseInterval, kSecondInterval, p};
        f = RefinedFrequency(captures, intervals, estimate);
    }
    *frequency = f;
    return OrviSuccess;
}

} // namespace orvi
