// The backlight capture command (0x92): a first exchange starts a capture of 256 light samples
// at the interval it names and returns the first 60; later exchanges read out the rest.
#pragma once

#include <cstdint>

#include "sim/virtual_instrument.h"

constexpr int kCaptureSamples = 256;

void AnswerCapture(SimInstrument &inst, const uint8_t request[kPayloadSize],
                   uint8_t reply[kPayloadSize], uint64_t *busyMicroseconds);
