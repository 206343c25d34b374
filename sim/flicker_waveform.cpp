#include "sim/flicker_waveform.h"

#include <cmath>

namespace {
constexpr double kTwoPi = 6.283185307179586;
} // namespace

bool FlickerModulated(const SimFlicker &flicker)
{
    if (!(flicker.frequencyHz > 0.0) || !(flicker.depth > 0.0)) {
        return false;
    }
    if (flicker.waveform == OrviVirtualSquare) {
        return flicker.dutyCycle > 0.0 && flicker.dutyCycle < 1.0;
    }
    return flicker.waveform == OrviVirtualSine;
}

namespace {

// Pulse-width modulation: the on level for `duty` of each period, (1 - depth) of it for the
// rest, the on level chosen so that the mean stays 1.
double SquareOnLevel(const SimFlicker &flicker)
{
    const double duty = flicker.dutyCycle;
    return 1.0 / (duty + (1.0 - duty) * (1.0 - flicker.depth));
}

// Integral of the level over the first `phase` (0..1) of a period, in periods.
double IntegralWithinPeriod(const SimFlicker &flicker, double phase)
{
    if (flicker.waveform == OrviVirtualSine) {
        return phase + flicker.depth * (1.0 - std::cos(kTwoPi * phase)) / kTwoPi;
    }
    const double on = SquareOnLevel(flicker);
    const double duty = flicker.dutyCycle;
    return phase < duty ? on * phase : on * duty + on * (1.0 - flicker.depth) * (phase - duty);
}

// Integral of the level from 0 to `seconds`; each whole period contributes exactly one period.
double Antiderivative(const SimFlicker &flicker, double seconds)
{
    const double cycles = flicker.frequencyHz * seconds;
    const double whole = std::floor(cycles);
    return (whole + IntegralWithinPeriod(flicker, cycles - whole)) / flicker.frequencyHz;
}

} // namespace

double FlickerLevel(const SimFlicker &flicker, double seconds)
{
    if (!FlickerModulated(flicker)) {
        return 1.0;
    }
    const double cycles = flicker.frequencyHz * seconds;
    const double phase = cycles - std::floor(cycles);
    if (flicker.waveform == OrviVirtualSine) {
        return 1.0 + flicker.depth * std::sin(kTwoPi * phase);
    }
    const double on = SquareOnLevel(flicker);
    return phase < flicker.dutyCycle ? on : on * (1.0 - flicker.depth);
}

double FlickerIntegral(const SimFlicker &flicker, double from, double to)
{
    if (!FlickerModulated(flicker)) {
        return to - from;
    }
    return Antiderivative(flicker, to) - Antiderivative(flicker, from);
}

double FlickerMean(const SimFlicker &flicker, double from, double to)
{
    if (!(to > from)) {
        return FlickerLevel(flicker, from);
    }
    return FlickerIntegral(flicker, from, to) / (to - from);
}

