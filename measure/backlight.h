// Backlight flicker: 256-sample light captures (command 0x92) and their spectral analysis.
#pragma once

#include <cstdint>

#include "orvi.h"
#include "instrument/instrument.h"
#include "link/protocol.h"

namespace orvi {

constexpr uint16_t kBacklightMinFirmware = 538;

// Frequency in whole hertz of one capture taken every p x 100 us: 1 for darkness, 0 for steady
// light or a peak too close to the constant component.
uint16_t BacklightFrequencyFromSamples(const uint8_t *samples, uint8_t p);

// Whether a capture's samples change most from one to the next: a flicker at half the sample
// rate, whose line lies beyond the bins the spectrum's analysis uses.
bool AlternatesMost(const uint8_t *samples);

// The fundamental in Hz that the first two captures (intervals 10 and 5) show, and how far off
// it may be.
struct BacklightEstimate {
    double hertz;
    double tolerance;
    bool shown = true; // false: neither capture shows a fundamental, and the value is a fallback
};
BacklightEstimate EstimateFromTwoCaptures(const uint8_t *first, const uint8_t *second);

// The whole-hertz frequency near the estimate at which the three captures, taken at `intervals`,
// lay over one repeating waveform best; for a fallback estimate, near the third capture's own
// fundamental, and 0 where it has none.
uint16_t RefinedFrequency(const uint8_t *const captures[3], const uint8_t intervals[3],
                          const BacklightEstimate &estimate);

// The five exchanges of one capture into kBacklightSampleCount samples.
OrviStatus_t CaptureBacklightSamples(CQuor2OrviCalibrator &instrument, uint8_t p, uint8_t *samples);

// One capture for a caller, after the firmware check; samples is written only on success.
OrviStatus_t CaptureBacklight(CQuor2OrviCalibrator &instrument, uint8_t p, uint8_t *samples);

// One capture and its analysis; f is written only on success.
OrviStatus_t SampleBacklight(CQuor2OrviCalibrator &instrument, uint8_t p, uint16_t *f);

// Coarse capture, then for a frequency above 10 Hz a second one and a third at an interval that
// puts the peak near bin 77. frequency is written only on success.
OrviStatus_t MeasureBacklightFrequency(CQuor2OrviCalibrator &instrument, uint16_t *frequency);

} // namespace orvi
