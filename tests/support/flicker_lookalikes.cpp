#include "support/flicker_lookalikes.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>

namespace orvi_test {
namespace {

using OnSamples = std::vector<bool>;

constexpr int kSamples = 256;
constexpr int kStarts = 16;
constexpr int kLargestRatio = 8;

// Which samples of a capture at interval p are at the on level, the first one `start` periods
// into the square wave's period.
OnSamples Capture(double hertz, double duty, double start, uint8_t p)
{
    const double cyclesPerSample = hertz * p * 1e-4;
    OnSamples on(kSamples);
    for (int n = 0; n < kSamples; ++n) {
        const double cycles = start + n * cyclesPerSample;
        on[n] = cycles - std::floor(cycles) < duty;
    }
    return on;
}

bool Flat(const OnSamples &samples)
{
    return std::all_of(samples.begin(), samples.end(), [&](bool on) { return on == samples[0]; });
}

// The captures at interval p over starts spread across the period by the golden ratio.
std::set<OnSamples> Captures(const FlickerLight &light, uint8_t p)
{
    std::set<OnSamples> captures;
    for (int start = 0; start < kStarts; ++start) {
        captures.insert(Capture(light.hertz, light.duty, std::fmod(start * 0.6180339887, 1.0), p));
    }
    return captures;
}

// The shortest period of the samples; 0 where they do not repeat within the capture.
int Period(const OnSamples &samples)
{
    for (int period = 1; period <= kSamples / 2; ++period) {
        if (std::equal(samples.begin() + period, samples.end(), samples.begin())) {
            return period;
        }
    }
    return 0;
}

// Whether a square wave gives these samples at interval p from some start. A modulated capture
// repeats only where the wave's cycles per sample are k / period with k prime to the period; a
// start that gives them lies just past a point where some sample's phase meets an edge.
bool GivesSamples(const OnSamples &samples, double hertz, double duty, uint8_t p)
{
    const double cyclesPerSample = hertz * p * 1e-4;
    const int period = Period(samples);
    if (!Flat(samples)) {
        const double k = cyclesPerSample * period;
        if (period == 0 || std::fabs(k - std::round(k)) > 1e-9 ||
            std::gcd(static_cast<long>(std::round(k)), static_cast<long>(period)) != 1) {
            return false;
        }
    }
    const auto givenFrom = [&](double start) {
        for (int n = 0; n < kSamples; ++n) {
            const double cycles = start + n * cyclesPerSample;
            if ((cycles - std::floor(cycles) < duty) != samples[n]) {
                return false;
            }
        }
        return true;
    };
    for (int n = 0; n < kSamples; ++n) {
        for (double edge : {0.0, duty}) {
            const double start = edge - n * cyclesPerSample + 1e-9;
            if (givenFrom(start - std::floor(start))) {
                return true;
            }
        }
    }
    return false;
}

// Whether some of the light's captures at interval p are given by the wave at `hertz` too.
bool SomeCaptureGiven(const std::set<OnSamples> &captures, double hertz, double duty, uint8_t p,
                      bool modulatedOnly)
{
    return std::any_of(captures.begin(), captures.end(), [&](const OnSamples &samples) {
        return !(modulatedOnly && Flat(samples)) && GivesSamples(samples, hertz, duty, p);
    });
}

uint8_t ThirdInterval(double hertz)
{
    return static_cast<uint8_t>(std::min(3000.0 / hertz, 255.0));
}

} // namespace

std::vector<double> LookalikeFrequencies(const FlickerLight &light, int model)
{
    std::vector<double> lookalikes;
    if (light.waveform != OrviVirtualSquare || model != OrviVirtualCaptureInstantaneous) {
        return lookalikes;
    }
    // Only a first capture that repeats within itself meets the period at few enough phases.
    const std::set<OnSamples> first = Captures(light, 10);
    if (std::none_of(first.begin(), first.end(),
                     [](const OnSamples &samples) { return !Flat(samples) && Period(samples) > 0; })) {
        return lookalikes;
    }
    const std::set<OnSamples> second = Captures(light, 5);
    std::set<double> candidates;
    for (int a = 1; a <= kLargestRatio; ++a) {
        for (int b = 1; b <= kLargestRatio; ++b) {
            const double g = light.hertz * a / b;
            if (g >= 15.0 && g <= 1000.0 && std::fabs(g - light.hertz) > 1.0) {
                candidates.insert(g);
            }
        }
    }
    for (double g : candidates) {
        if (!SomeCaptureGiven(first, g, light.duty, 10, true) ||
            !SomeCaptureGiven(second, g, light.duty, 5, false)) {
            continue;
        }
        for (uint8_t p : {ThirdInterval(light.hertz), ThirdInterval(g)}) {
            if (SomeCaptureGiven(Captures(light, p), g, light.duty, p, false)) {
                lookalikes.push_back(g);
                break;
            }
        }
    }
    return lookalikes;
}

} // namespace orvi_test
