#include <gtest/gtest.h>

#include "support/virtual_instrument_fixture.h"

namespace {

using orvi_test::VirtualInstrumentTest;

// Commands that need no open state still get the acquisition time-out: with USB latency the reply
// comes a frame later, and a zero time-out would close the link.
class NeverOpenedTest : public VirtualInstrumentTest {
protected:
    void Configure(OrviVirtualInstrument_t *) override { OrviVirtualBusSetLatencyModel(bus, 1); }
};

TEST_F(NeverOpenedTest, AnalogReadingsWaitForTheirReply)
{
    EXPECT_EQ(Block()->commandTimeoutMs, 20000u);
    OrviVirtualSetAnalogSingle(instrument, 0x1234);
    uint16_t value = 0;
    ASSERT_EQ(OrviFuncMeasureAnalogSensorSingle(handle, &value), OrviSuccess);
    EXPECT_EQ(value, 0x1234);
    uint16_t block[31] = {};
    EXPECT_EQ(OrviFuncMeasureAnalogSensorBuffer(handle, 0, block), OrviSuccess);
    EXPECT_EQ(OrviDeviceQuickOpen(handle), OrviSuccess) << "the link must still be open";
}

} // namespace
