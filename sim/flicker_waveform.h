// A display's backlight flicker: the light's level over time relative to its mean, and that level
// integrated over an interval (what a counting sensor sees). Virtual displays call these too.
#pragma once

#include "orvi_virtual.h"

struct SimFlicker {
    int waveform = OrviVirtualSteady; // OrviVirtualSteady, OrviVirtualSquare or OrviVirtualSine
    double frequencyHz = 0.0;         // not above 0: steady
    double depth = 0.0;               // 0..1
    double dutyCycle = 0.5;           // 0..1, square wave only; 0 or 1 is steady
};

// Whether the light changes at all (a waveform with a frequency, a depth and, for the square
// wave, a duty cycle strictly between 0 and 1).
bool FlickerModulated(const SimFlicker &flicker);

// Level at `seconds` on the bus clock, relative to the mean (1 for steady light, never below 0).
double FlickerLevel(const SimFlicker &flicker, double seconds);

// The level integrated from `from` to `to` seconds; `to - from` for steady light.
double FlickerIntegral(const SimFlicker &flicker, double from, double to);

// The mean level over [from, to]; the level at `from` for an empty interval.
double FlickerMean(const SimFlicker &flicker, double from, double to);

