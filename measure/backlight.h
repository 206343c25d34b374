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
