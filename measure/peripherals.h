// LED, diffuser, analog sensor and boot loader commands.
#pragma once

#include <cstdint>

#include "orvi.h"
#include "instrument/instrument.h"

namespace orvi {

constexpr double kLEDShortUnitSeconds = 0.043690667;
constexpr double kLEDLongUnitSeconds = 0.699050667;
constexpr uint8_t kAnalogSizeQuery = 0xFF;
constexpr uint32_t kAnalogBlockValues = 31;
constexpr uint32_t kAnalogBlockCount = 3;
constexpr uint32_t kAnalogMaxValues = kAnalogBlockValues * kAnalogBlockCount;
constexpr uint8_t kAnalogBufferParameter8 = 190;
constexpr uint16_t kAnalogBufferParameter16 = 4660;
constexpr uint32_t kBootLoaderConfirmation = 0xB00710AD;

// External LED mode to the wire code and back: 1 and 3 stay, everything else is 0.
uint8_t LEDCodeFromMode(uint32_t mode);
uint32_t LEDModeFromCode(uint8_t code);
// Seconds to whole units, rounded to nearest; false when the result is negative or above 255.
bool LEDTimeToUnits(double seconds, double unitSeconds, uint8_t *units);

// Stores mode, first time, second time and count in the block, in that order, then sends them.
OrviStatus_t SetLEDControl(CQuor2OrviCalibrator &instrument, uint32_t mode, double time1,
                           double time2, uint8_t count);
OrviStatus_t GetLEDControlSettings(CQuor2OrviCalibrator &instrument, uint32_t *mode, double *time1,
                                   double *time2, uint8_t *count);
// Command 0x21 with the raw value in byte 1; the stored LED settings are left alone.
OrviStatus_t SetLEDRaw(CQuor2OrviCalibrator &instrument, uint8_t value);

OrviStatus_t ReadDiffuserPosition(CQuor2OrviCalibrator &instrument, uint8_t *position);

// Command 0x93: for the size query out[0] = the number of valid values, else out[0..30].
OrviStatus_t ReadAnalogBlock(CQuor2OrviCalibrator &instrument, uint8_t selector, uint8_t parameter8,
                             uint16_t parameter16, uint16_t *out);
OrviStatus_t GetAnalogSensorBufferSize(CQuor2OrviCalibrator &instrument, uint16_t *size);
// The size query and the three blocks; out receives as many values as are valid (at most 93).
OrviStatus_t MeasureAnalogSensor(CQuor2OrviCalibrator &instrument, uint8_t parameter8,
                                 uint16_t parameter16, uint16_t *out);
OrviStatus_t MeasureAnalogSensorSingle(CQuor2OrviCalibrator &instrument, uint16_t *value);

// Sends 0xEE without waiting for a reply, closes the instrument object and waits for the
// instrument to leave and the system to settle.
OrviStatus_t EnterBootLoaderMode(CQuor2OrviCalibrator &instrument);

} // namespace orvi
