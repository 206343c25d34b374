// Direct-connect matrix store: 21 slots of 72 bytes and a count in the external memory, the
// capacity by firmware version, and the cached support flag.
#pragma once

#include <cstdint>

#include "orvi.h"
#include "instrument/instrument.h"

namespace orvi {

constexpr uint16_t kDirectConnectCountAddress = 6030;
constexpr uint16_t kDirectConnectSlotBase = 6032;
constexpr uint32_t kDirectConnectSlotSize = 72;
constexpr uint32_t kDirectConnectHighestIndex = 20;
constexpr uint16_t kDirectConnectFlagAddress = 64;

uint16_t DirectConnectSlotAddress(uint32_t index);

// The capacity fixed by firmware versions below 538; 0 when the instrument must be asked.
uint16_t FixedMaxMatrixCount(uint16_t firmwareVersion);

// Command 0x00 0x39 on an instrument of hardware revision 2 with firmware 538 or later.
OrviStatus_t QueryMaxMatrixCount(CQuor2OrviCalibrator &instrument, uint16_t *maximum);

// Reads the internal flag once per instrument object and caches the answer.
OrviStatus_t DirectConnectSupported(CQuor2OrviCalibrator &instrument, uint32_t *supported);

} // namespace orvi
