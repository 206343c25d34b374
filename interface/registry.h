// Library-wide state: the instrument registry, enumeration ids, unlock key, factory test handle.
#pragma once

#include <cstdint>

#include "link/instrument.h"

constexpr uint16_t kDefaultVendorId = 0x1209;
constexpr uint16_t kDefaultProductId = 0x0001;
extern const uint8_t kBuiltInUnlockKey[8];

// The registered instrument behind a handle, or null for a null, stale or foreign handle.
CQuor2OrviCalibrator *FindInstrument(void *handle);

uint16_t EnumerationVendorId();
uint16_t EnumerationProductId();
// The unlock key handed to every full open.
const uint8_t *CurrentUnlockKey();
