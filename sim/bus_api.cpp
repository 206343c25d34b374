// The bus: creating it, plugging instruments in, its clock, latency model and real-time mode.
#include <cstdio>

#include "sim/bus_clock.h"
#include "sim/bus_lock.h"
#include "sim/factory_image.h"

namespace {

constexpr uint16_t kDefaultVendorId = 0x1209;
constexpr uint16_t kDefaultProductId = 0x0001;

std::string DefaultDevicePath(const SimInstrument &inst)
{
    char path[64];
    std::snprintf(path, sizeof path, "virtual-hid/%04x:%04x/%u", inst.vendorId, inst.productId,
                  static_cast<unsigned>(inst.position));
    return path;
}

// A steady, slightly uneven analog signal.
void DefaultAnalogBuffer(SimPeripherals &peripherals)
{
    for (size_t i = 0; i < peripherals.analogBuffer.size(); ++i) {
        peripherals.analogBuffer[i] = static_cast<uint16_t>(800 + i % 7);
    }
}

} // namespace

extern "C" {

ORVI_VIRTUAL_API OrviVirtualBus_t *OrviVirtualBusCreate(void)
{
    return new OrviVirtualBus_t;
}

ORVI_VIRTUAL_API void OrviVirtualBusDestroy(OrviVirtualBus_t *bus)
{
    delete bus;
}

ORVI_VIRTUAL_API OrviVirtualInstrument_t *
OrviVirtualBusAddInstrument(OrviVirtualBus_t *bus, uint16_t vendorId, uint16_t productId)
{
    const SimLock lock(bus);
    if (bus == nullptr) {
        return nullptr;
    }
    auto inst = std::make_unique<SimInstrument>();
    inst->bus = bus;
    inst->position = static_cast<uint32_t>(bus->instruments.size());
    inst->vendorId = vendorId != 0 ? vendorId : kDefaultVendorId;
    inst->productId = productId != 0 ? productId : kDefaultProductId;
    inst->devicePath = DefaultDevicePath(*inst);
    inst->challengeRandom.Seed(0xC4A11E5Eull + inst->position);
    inst->faultRandom.Seed(0xFA017ull + inst->position);
    DefaultAnalogBuffer(inst->peripherals);
    LoadFactoryImage(*inst);
    bus->instruments.push_back(std::move(inst));
    return bus->instruments.back().get();
}

ORVI_VIRTUAL_API uint32_t OrviVirtualBusCount(const OrviVirtualBus_t *bus)
{
    const SimLock lock(bus);
    return bus == nullptr ? 0 : static_cast<uint32_t>(bus->instruments.size());
}

ORVI_VIRTUAL_API OrviVirtualInstrument_t *OrviVirtualBusInstrument(OrviVirtualBus_t *bus,
                                                                   uint32_t position)
{
    const SimLock lock(bus);
    if (bus == nullptr || position >= bus->instruments.size()) {
        return nullptr;
    }
    return bus->instruments[position].get();
}

ORVI_VIRTUAL_API uint64_t OrviVirtualBusTimeUs(const OrviVirtualBus_t *bus)
{
    const SimLock lock(bus);
    return bus == nullptr ? 0 : BusTime(*bus);
}

ORVI_VIRTUAL_API void OrviVirtualBusAdvance(OrviVirtualBus_t *bus, uint64_t microseconds)
{
    SimLock lock(bus);
    if (bus != nullptr) {
        AdvanceTo(*bus, lock.Held(), BusNow(*bus) + microseconds);
    }
}

ORVI_VIRTUAL_API void OrviVirtualBusSetLatencyModel(OrviVirtualBus_t *bus, int enabled)
{
    const SimLock lock(bus);
    if (bus != nullptr) {
        bus->latencyModel = enabled != 0;
    }
}

ORVI_VIRTUAL_API void OrviVirtualBusSetRealTime(OrviVirtualBus_t *bus, int enabled)
{
    const SimLock lock(bus);
    if (bus != nullptr) {
        SetRealTime(*bus, enabled != 0);
    }
}

} // extern "C"
