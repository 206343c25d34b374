#include "interface/registry.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <shared_mutex>
#include <string>
#include <utility>
#include <vector>

#include "link/open_failures.h"
#include "link/protocol.h"

namespace orvi {

const uint8_t kBuiltInUnlockKey[8] = {0x4F, 0x72, 0x76, 0x69, 0x55, 0x6E, 0x6C, 0x6B};

namespace {

constexpr uint32_t kIndexLimit = 0x10000; // enumeration indices are 16-bit

using Entries = std::vector<std::shared_ptr<RegistryEntry>>;

// Guards everything below it. The list is never destroyed: unloading the library must not
// close links behind the application's back (its backend may already be gone).
std::shared_mutex registryLock;
Entries &registry = *new Entries;
bool initialized = false;
uint16_t vendorId = kDefaultVendorId;
uint16_t productId = kDefaultProductId;
UnlockKey unlockKey = std::to_array(kBuiltInUnlockKey);

// OrviInitialize and OrviDestroy one at a time, while calls on instruments go on. The backend's
// open runs under it, with the registry lock free for the backend to look at the registry.
std::mutex lifecycleLock;

// A new object attached to the index-th matching interface, or null. An object that cannot be
// allocated (no memory, no free slot) ends the enumeration as a missing interface does, leaving
// nothing half-built.
std::shared_ptr<RegistryEntry> Attached(uint16_t vendor, uint16_t product, uint32_t index)
{
    try {
        SlottedInstrument instrument = NewSlottedInstrument();
        if (!instrument || !instrument->Attach(vendor, product, index)) {
            return nullptr;
        }
        return std::make_shared<RegistryEntry>(std::move(instrument));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// True when an instrument with this device path is registered; an empty path names no device.
// Called with the registry lock held.
bool IsRegistered(const std::string &path)
{
    return !path.empty() && std::any_of(registry.begin(), registry.end(),
                                        [&](const std::shared_ptr<RegistryEntry> &entry) {
                                            return entry->path == path;
                                        });
}

// Sends the close command once no call is in progress, and turns later calls away
// (OrviErrInvalidDeviceHandle).
void Retire(RegistryEntry &entry)
{
    const std::lock_guard call(entry.callLock);
    entry.retired = true;
    entry.instrument->CloseInstrument();
}

} // namespace

std::shared_ptr<RegistryEntry> FindInstrument(void *handle)
{
    if (handle == nullptr) {
        return nullptr;
    }
    const std::shared_lock lock(registryLock);
    // Compared as addresses only: an unknown handle is never dereferenced.
    for (const std::shared_ptr<RegistryEntry> &entry : registry) {
        if (static_cast<void *>(entry->instrument.get()) == handle) {
            return entry;
        }
    }
    return nullptr;
}

uint16_t EnumerationVendorId()
{
    const std::shared_lock lock(registryLock);
    return vendorId;
}

uint16_t EnumerationProductId()
{
    const std::shared_lock lock(registryLock);
    return productId;
}

UnlockKey CurrentUnlockKey()
{
    const std::shared_lock lock(registryLock);
    return unlockKey;
}

OrviStatus_t RegisterInstruments()
{
    const std::lock_guard lifecycle(lifecycleLock);
    ClearOpenFailures();
    uint32_t index = 0;
    uint16_t vendor = 0;
    uint16_t product = 0;
    {
        const std::shared_lock lock(registryLock);
        index = initialized ? static_cast<uint16_t>(registry.size()) : 0;
        vendor = vendorId;
        product = productId;
    }
    for (; index < kIndexLimit; ++index) {
        std::shared_ptr<RegistryEntry> entry = Attached(vendor, product, index);
        if (!entry) {
            break;
        }
        const std::unique_lock lock(registryLock);
        // An instrument that became openable meanwhile shifts the indices onto one found before;
        // the duplicate goes once the lock is free, as its link closes through the backend.
        if (!IsRegistered(entry->path)) {
            registry.push_back(std::move(entry));
        }
    }
    const std::unique_lock lock(registryLock);
    if (registry.empty()) {
        return OrviErrNoDeviceFound;
    }
    initialized = true;
    return OrviSuccess;
}

void DestroyInstruments()
{
    const std::lock_guard lifecycle(lifecycleLock);
    Entries removed;
    {
        const std::unique_lock lock(registryLock);
        removed.swap(registry);
        initialized = false;
    }
    // In registry order, each entry dropped once retired, outside the registry lock: the last
    // reference deletes the object, which hands its device back to the backend.
    for (std::shared_ptr<RegistryEntry> &entry : removed) {
        Retire(*entry);
        entry.reset();
    }
}

uint32_t RegisteredCount()
{
    const std::shared_lock lock(registryLock);
    return static_cast<uint32_t>(registry.size());
}

void *RegisteredHandle(uint32_t index)
{
    const std::shared_lock lock(registryLock);
    return index < registry.size() ? registry[index]->instrument.get() : nullptr;
}

void OverrideDeviceDefaults(uint32_t newVendorId, uint32_t newProductId, const uint8_t *key)
{
    const std::unique_lock lock(registryLock);
    if ((newVendorId & 0xFFFF) != 0) {
        vendorId = static_cast<uint16_t>(newVendorId);
    }
    if ((newProductId & 0xFFFF) != 0) {
        productId = static_cast<uint16_t>(newProductId);
    }
    std::memcpy(unlockKey.data(), key != nullptr ? key : kBuiltInUnlockKey, unlockKey.size());
}

} // namespace orvi
