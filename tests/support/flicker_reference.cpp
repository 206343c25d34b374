#include "support/flicker_reference.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvi_test {
namespace {

double SquareOn(const FlickerLight &light)
{
    return 1.0 / (light.duty + (1.0 - light.duty) * (1.0 - light.depth));
}

// The level integrated from 0 to `seconds`.
double Integral(const FlickerLight &light, double seconds)
{
    const double cycles = light.hertz * seconds;
    const double whole = std::floor(cycles);
    const double phase = cycles - whole;
    double within;
    if (light.waveform == OrviVirtualSine) {
        within = phase + light.depth * (1.0 - std::cos(2.0 * std::numbers::pi * phase)) /
                             (2.0 * std::numbers::pi);
    } else {
        const double on = SquareOn(light);
        within = phase < light.duty
                     ? on * phase
                     : on * light.duty + on * (1.0 - light.depth) * (phase - light.duty);
    }
    return (whole + within) / light.hertz;
}

} // namespace

double ReferenceLevel(const FlickerLight &light, double seconds)
{
    const double cycles = light.hertz * seconds;
    const double phase = cycles - std::floor(cycles);
    if (light.waveform == OrviVirtualSine) {
        return 1.0 + light.depth * std::sin(2.0 * std::numbers::pi * phase);
    }
    const double on = SquareOn(light);
    return phase < light.duty ? on : on * (1.0 - light.depth);
}

double ReferenceMean(const FlickerLight &light, double from, double to)
{
    return (Integral(light, to) - Integral(light, from)) / (to - from);
}

double ReferencePercentFlicker(const FlickerLight &light)
{
    // Both waveforms swing between m (1 + a) and m (1 - a) for some a; for the square wave the
    // off level is (1 - depth) of the on level.
    return light.waveform == OrviVirtualSine ? 100.0 * light.depth
                                             : 100.0 * light.depth / (2.0 - light.depth);
}

double ReferenceFlickerIndex(const FlickerLight &light)
{
    if (light.waveform == OrviVirtualSine) {
        return light.depth / std::numbers::pi; // the sine's half-wave above its mean
    }
    const double on = SquareOn(light);
    return (on - 1.0) * light.duty; // the on phase above the mean, over a mean of 1
}

int CaptureShowsModulation(const FlickerLight &light, int model, double countsPerCandela,
                           uint8_t p, double noiseCounts)
{
    // Noise moves each extreme of 256 samples by up to about three standard deviations.
    const double noise = 2.0 * 3.0 * noiseCounts;
    const double interval = p * 1e-4;
    const double scale = countsPerCandela * light.luminance;
    // Starts spread over the period by the golden ratio, so that a period that is a whole
    // number of sampling intervals still meets the samples at many phases.
    constexpr int kStarts = 16;
    int shown = 0;
    for (int start = 0; start < kStarts; ++start) {
        const double t0 = std::fmod(start * 0.6180339887, 1.0) / light.hertz + 0.1234;
        double low = 1e300, high = -1e300;
        for (int n = 0; n < 256; ++n) {
            const double t = t0 + n * interval;
            const double level = model == OrviVirtualCaptureIntegrated
                                     ? ReferenceMean(light, t, t + interval)
                                     : ReferenceLevel(light, t);
            const double sample = std::clamp(scale * level, 0.0, 255.0);
            low = std::min(low, sample);
            high = std::max(high, sample);
        }
        // The flat rule hi - lo <= lo / 15 + 4, with two counts of margin for rounding and noise.
        const double limit = std::floor(low) / 15.0 + 4.0;
        if (high - low > limit + 2.0 + noise) {
            ++shown;
        } else if (high - low > limit - 1.0 - noise) {
            return 0;
        }
    }
    return shown == kStarts ? 1 : shown == 0 ? -1 : 0;
}

} // namespace orvi_test
