// The virtual instrument's flicker waveforms written out analytically for tests: the level at an
// instant, its mean over an interval, and the metrics of the waveform itself.
#pragma once

#include <cstdint>

#include "orvi_virtual.h"

namespace orvi_test {

struct FlickerLight {
    int waveform; // OrviVirtualSine or OrviVirtualSquare
    double hertz;
    double depth;
    double duty;      // square wave
    double luminance; // cd/m²
};

// The light's level relative to its mean at `seconds`.
double ReferenceLevel(const FlickerLight &light, double seconds);
// Its mean over [from, to].
double ReferenceMean(const FlickerLight &light, double from, double to);

// Percent flicker 100 (max - min) / (max + min) and the flicker index (area above the mean over
// the whole area, per period) of the waveform.
double ReferencePercentFlicker(const FlickerLight &light);
double ReferenceFlickerIndex(const FlickerLight &light);

// Whether the flat rule of a capture at interval p, whatever its start, sees the modulation in
// samples of `countsPerCandela` x luminance x level (instantaneous, or integrated over the
// interval), each with a noise of `noiseCounts` standard deviation: +1 always, -1 never, 0 only
// at some starts or by the noise.
int CaptureShowsModulation(const FlickerLight &light, int model, double countsPerCandela,
                           uint8_t p, double noiseCounts = 0.0);

} // namespace orvi_test
