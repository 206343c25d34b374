// The three sensor acquisition commands: frequency (0x01), period (0x02) and all-in-one (0x04).
// Each fills the whole reply (status, echo, fields) and the time the instrument measures.
#pragma once

#include <cstdint>

#include "sim/virtual_instrument.h"

// Firmware versions from which the instrument offers the all-in-one command and the capture.
constexpr uint16_t kAllInOneFirmware = 538;

void AnswerFrequency(SimInstrument &inst, const uint8_t request[kPayloadSize],
                     uint8_t reply[kPayloadSize], uint64_t *busyMicroseconds);
void AnswerPeriod(SimInstrument &inst, const uint8_t request[kPayloadSize],
                  uint8_t reply[kPayloadSize], uint64_t *busyMicroseconds);
void AnswerAllInOne(SimInstrument &inst, const uint8_t request[kPayloadSize],
                    uint8_t reply[kPayloadSize], uint64_t *busyMicroseconds);
