// Library-wide state: the instrument registry, enumeration ids, unlock key.
//
// Threads: one shared lock guards the list, the ids and the key; it is held only to look up or
// change them, never across an exchange or any call into the HID backend. Each registered
// instrument has its own call lock, which a call on it holds from start to end (see
// interface/instrument_call.h). OrviInitialize and OrviDestroy take turns with each other.
// Locks are taken in this order only: the factory session, the lifecycle, an instrument's call
// lock, the registry lock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "orvi.h"
#include "instrument/instrument.h"
#include "interface/instrument_slots.h"

namespace orvi {

extern const uint8_t kBuiltInUnlockKey[8];

using UnlockKey = std::array<uint8_t, 8>;

// One registered instrument: the object, its device path, the lock that serialises calls on it,
// and whether OrviDestroy has taken it off the registry. A call pins the entry, so the object goes when the
// last call on it ends, whichever thread that is.
struct RegistryEntry {
    explicit RegistryEntry(SlottedInstrument object)
        : instrument(std::move(object)), path(NonNull(instrument->GetDevicePath()))
    {
    }

    SlottedInstrument instrument;
    // The device path the object attached to, fixed from then on.
    const std::string path;
    // Recursive so that the factory tests can hold it across the exports they are made of.
    std::recursive_mutex callLock;
    bool retired = false; // guarded by callLock

private:
    static const char *NonNull(const char *text) { return text != nullptr ? text : ""; }
};

// The registered entry behind a handle, or null for a null, stale or foreign handle.
std::shared_ptr<RegistryEntry> FindInstrument(void *handle);

uint16_t EnumerationVendorId();
uint16_t EnumerationProductId();
// The unlock key handed to every full open, as it is now.
UnlockKey CurrentUnlockKey();

// Registers the instruments found at indices beyond those already registered, passing over any
// whose device path is registered already.
// 0, or OrviErrNoDeviceFound when the registry is still empty.
OrviStatus_t RegisterInstruments();
// Takes every instrument off the registry; then, as soon as the calls in progress on it have
// ended, sends the close command to it if it is open. The object goes with its last call.
void DestroyInstruments();
uint32_t RegisteredCount();
// The handle of the index-th registered instrument, or null when out of range.
void *RegisteredHandle(uint32_t index);
// Non-zero low 16 bits replace an id; a null key restores the built-in key.
void OverrideDeviceDefaults(uint32_t vendorId, uint32_t productId, const uint8_t *key);

} // namespace orvi
