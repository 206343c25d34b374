#include "sim/capture_waveform.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Pulse-width modulation: the on level for `duty` of each period, (1 - depth) of it for the
// rest, the on level chosen so that the mean stays 1.
double SquareLevel(double cyclePhase, double duty, double depth)
{
    if (duty <= 0.0 || duty >= 1.0) {
        return 1.0;
    }
    const double on = 1.0 / (duty + (1.0 - duty) * (1.0 - depth));
    return cyclePhase < duty ? on : on * (1.0 - depth);
}

} // namespace

double FlickerLevel(const SimLight &light, double seconds)
{
    const double cycles = light.flickerFrequencyHz * seconds;
    switch (light.flickerWaveform) {
    case OrviVirtualSine:
        return 1.0 + light.flickerDepth * std::sin(kTwoPi * (cycles - std::floor(cycles)));
    case OrviVirtualSquare:
        return SquareLevel(cycles - std::floor(cycles), light.flickerDutyCycle, light.flickerDepth);
    default:
        return 1.0;
    }
}
