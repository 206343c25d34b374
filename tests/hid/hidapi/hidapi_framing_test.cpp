// What the hidapi transport hands hidapi: whole reports with the report-ID byte first, reads
// of the 64 payload bytes, each path once and in sorted order.
#include <algorithm>
#include <string>

#include "hidapi/hidapi_standin.h"
#include "suite/hid_fixture.h"

namespace hid_test {
namespace {

using HidapiTransportTest = HidTransportTest;

TEST_F(HidapiTransportTest, ReportsGoOutWholeAndComeInWithoutTheirReportId)
{
    PlugIn("hid-0");
    OpenFirst();
    const HidStandInCalls &calls = HidStandInLastCalls();
    EXPECT_EQ(calls.writeLength, 65u);
    EXPECT_EQ(calls.writeReportId, 0);
    EXPECT_EQ(calls.writeResult, 65);
    EXPECT_EQ(calls.readLength, 64u);
}

TEST_F(HidapiTransportTest, ShortReportIsZeroFilledBehindWhatArrived)
{
    OrviVirtualSetVersionString(PlugIn("hid-0"), std::string(60, 'V').c_str());
    void *handle = OpenFirst();
    uint8_t request[65] = {0x00, 0x00}; // the version text fills the input buffer first
    uint8_t reply[65] = {};
    ASSERT_EQ(OrviFuncSendGetData(handle, request, 64, reply, 65, 1000), OrviSuccess);
    ASSERT_EQ(reply[40], 'V');

    HidStandInShortenNextRead(4);
    std::fill(reply, reply + 65, 0xEE);
    request[0] = 0x10; // hardware information
    ASSERT_EQ(OrviFuncSendGetData(handle, request, 64, reply, 65, 1000), OrviSuccess);
    EXPECT_EQ(reply[1], 0x20) << "the delivered bytes: hardware revision 2.0";
    for (size_t i = 4; i < 65; ++i) {
        EXPECT_EQ(reply[i], 0) << "byte " << i << " was not delivered";
    }
}

// hidapi lists one entry per top-level collection, and macOS in no defined order.
TEST_F(HidapiTransportTest, EachPathCountsOnceInSortedOrder)
{
    HidStandInSetCollections(PlugIn("hid-c"), 2);
    PlugIn("hid-a");
    HidStandInSetCollections(PlugIn("hid-b"), 3);
    ASSERT_EQ(OrviInitialize(), OrviSuccess);
    ASSERT_EQ(OrviGetNumberOfDevices(), 3u);
    const char *expected[] = {"hid-a", "hid-b", "hid-c"};
    for (uint32_t index = 0; index < 3; ++index) {
        void *handle = nullptr;
        ASSERT_EQ(OrviGetDeviceHandle(index, &handle), OrviSuccess);
        EXPECT_EQ(DevicePath(handle), expected[index]);
    }
}

} // namespace
} // namespace hid_test
