#include "support/virtual_instrument_fixture.h"

#include "interface/registry.h"
#include "support/instrument_of.h"

using namespace orvi;

namespace orvi_test {

CQuor2OrviCalibrator &InstrumentOf(void *handle)
{
    return *FindInstrument(handle)->instrument;
}

uint32_t CallsOnInstrument(void *handle)
{
    // Each call pins the entry; the registry and this look-up hold the other two references.
    const std::shared_ptr<RegistryEntry> entry = FindInstrument(handle);
    return entry ? static_cast<uint32_t>(entry.use_count() - 2) : 0;
}

void EmptyBusTest::SetUp()
{
    bus = OrviVirtualBusCreate();
    ASSERT_EQ(OrviVirtualBusInstall(bus), OrviSuccess);
}

void EmptyBusTest::TearDown()
{
    OrviDestroy();
    OrviOverrideDeviceDefaults(kDefaultVendorId, kDefaultProductId, nullptr);
    OrviSetHidBackend(nullptr);
    OrviVirtualBusDestroy(bus);
}

void VirtualInstrumentTest::SetUp()
{
    bus = OrviVirtualBusCreate();
    instrument = OrviVirtualBusAddInstrument(bus, 0, 0);
    OrviVirtualSetNoise(instrument, 0.0, 1);
    Configure(instrument);
    ASSERT_EQ(OrviVirtualBusInstall(bus), OrviSuccess);
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    ASSERT_EQ(OrviGetDeviceHandle(0, &handle), OrviSuccess);
    OrviVirtualClearLog(instrument);
}

void VirtualInstrumentTest::TearDown()
{
    OrviDestroy();
    OrviSetHidBackend(nullptr);
    OrviVirtualBusDestroy(bus);
}

std::vector<Report> VirtualInstrumentTest::Requests() const
{
    std::vector<Report> requests(OrviVirtualLogCount(instrument));
    for (uint32_t i = 0; i < requests.size(); ++i) {
        OrviVirtualLogEntry(instrument, i, requests[i].data());
    }
    return requests;
}

OrviMeasurementStateBlock_t *VirtualInstrumentTest::Block() const
{
    OrviMeasurementStateBlock_t *block = nullptr;
    OrviFuncGetCalDataBlock(handle, &block);
    return block;
}

void OpenInstrumentTest::SetUp()
{
    VirtualInstrumentTest::SetUp();
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    OrviVirtualClearLog(instrument);
}

} // namespace orvi_test
