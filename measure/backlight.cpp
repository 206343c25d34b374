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
// Below this many of its bins the second capture's lines crowd the constant component.
constexpr double kCrowdedBelowBins = 8.0;
constexpr uint32_t kHarmonicsWeighed = 16;
constexpr double kPullReachBins = 4.0;
constexpr double kCleanPull = 0.05;
// A line of the second capture below this must show in the first one too, with this share of
// its strongest line's amplitude.
constexpr double kFirstUnfoldedBelowHz = 480.0;
constexpr double kPresentShare = 0.25;
constexpr double kLowestFundamentalHz = 15.0;
constexpr double kPi = 3.14159265358979323846;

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
            line->amplitude >= kSubharmonicShare * strongest->amplitude) {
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
    view.fundamental = FundamentalHertz(view.m, p);
    return view;
}

// Whether the capture shows a line of some strength at `hertz` (below its folding frequency).
bool ShowsLine(const CaptureView &view, double hertz)
{
    const std::optional<Line> line = LineNear(view.m, hertz / view.hertzPerBin, 1.0);
    return line && line->amplitude >= kPresentShare * view.strongest;
}

// A frequency in Hz and how far off it may be.
struct Estimate {
    double hertz;
    double tolerance;
};

bool WholeMultiple(double higher, double lower, double tolerance)
{
    const double n = std::round(higher / lower);
    return n >= 1.0 && std::fabs(higher - n * lower) <= n * tolerance;
}

// The fundamental from the first two captures. Both see it unfolded up to 500 Hz. The first
// one's finer bins give it where the second one's is a whole multiple of it (its lines at low
// frequencies crowd the constant component) or where the second one's is no line of the first
// (a pulse train that its samples catch only now and then); elsewhere the second one's, which
// sees up to 1 kHz.
Estimate EstimateFromTwoCaptures(const uint8_t *first, const uint8_t *second)
{
    const CaptureView one = ViewCapture(first, kCoarseInterval);
    const CaptureView two = ViewCapture(second, kSecondInterval);
    const double f1 = one.fundamental;
    const double f2 = two.fundamental;
    const double bin1 = HertzPerBin(kCoarseInterval);
    const double bin2 = HertzPerBin(kSecondInterval);
    const bool crowded = f1 < kCrowdedBelowBins * bin2 && WholeMultiple(f2, f1, bin2);
    const bool strayFromFirst = f2 < kFirstUnfoldedBelowHz && !ShowsLine(one, f2);
    if (f1 >= kLowestFundamentalHz && (f2 < kLowestFundamentalHz || crowded || strayFromFirst)) {
        return {f1, bin1 / 2.0};
    }
    if (f2 >= kLowestFundamentalHz) {
        return {f2, bin2 / 2.0};
    }
    return {kFallbackFrequency, kFallbackFrequency};
}

// Where a frequency appears in a capture at `rate` samples per second, folded into 0..rate/2.
double Folded(double hertz, double rate)
{
    return std::fabs(hertz - rate * std::round(hertz / rate));
}

// How much the harmonics of `hertz` that the capture's rate folds near it can pull its line:
// each harmonic k (amplitude at most 1/k of the fundamental's for a pulse train) by how close it
// lands, times the bin width, so finer captures win among equally clean ones.
double FoldedHarmonicPull(double hertz, uint8_t p)
{
    const double rate = 10000.0 / p;
    const double hertzPerBin = HertzPerBin(p);
    double pull = 0.0;
    for (uint32_t k = 2; k <= kHarmonicsWeighed; ++k) {
        const double distance = std::fabs(Folded(k * hertz, rate) - hertz) / hertzPerBin;
        pull += std::max(0.0, 1.0 - distance / kPullReachBins) / k;
    }
    return (pull + kCleanPull) * hertzPerBin;
}

// One capture's view of the line the estimate predicts: its frequency and how far off it may be.
std::optional<Estimate> LineInCapture(const uint8_t *samples, uint8_t p, const Estimate &estimate)
{
    if (FlatCapture(samples)) {
        return std::nullopt;
    }
    const double hertzPerBin = HertzPerBin(p);
    if (estimate.hertz + estimate.tolerance >= 0.49 * 10000.0 / p) {
        return std::nullopt; // folded here
    }
    float m[kUsedBins];
    SpectrumMagnitudes(samples, m);
    const std::optional<Line> line = LineNear(m, estimate.hertz / hertzPerBin,
                                              std::max(2.0, estimate.tolerance / hertzPerBin));
    if (!line) {
        return std::nullopt;
    }
    return Estimate{line->bin * hertzPerBin, FoldedHarmonicPull(estimate.hertz, p)};
}

// The line the estimate predicts in the capture whose rate folds the fewest harmonics near it,
// so they do not pull the result; a second round judges the rates at that line's frequency.
double CleanestLine(const uint8_t *const captures[3], const uint8_t intervals[3],
                    const Estimate &estimate)
{
    Estimate best{estimate.hertz, 1e300};
    for (int i = 2; i >= 0; --i) {
        const std::optional<Estimate> seen = LineInCapture(captures[i], intervals[i], estimate);
        if (seen && seen->tolerance < best.tolerance) {
            best = *seen;
        }
    }
    return best.hertz;
}

uint16_t RefinedFrequency(const uint8_t *const captures[3], const uint8_t intervals[3],
                          const Estimate &estimate)
{
    const double first = CleanestLine(captures, intervals, estimate);
    const double hertz = CleanestLine(captures, intervals, {first, estimate.tolerance});
    return static_cast<uint16_t>(std::lround(std::min(hertz, 65535.0)));
}

} // namespace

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
    if (f > kSingleCaptureLimit) {
        uint8_t second[kBacklightSampleCount];
        status = CaptureBacklightSamples(instrument, kSecondInterval, second);
        if (status != OrviSuccess) {
            return status;
        }
        const Estimate estimate = EstimateFromTwoCaptures(first, second);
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
