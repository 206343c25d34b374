#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "support/virtual_instrument_fixture.h"

namespace {

constexpr uint64_t kNotSet = ~uint64_t{0};

class FirstUseTest : public orvi_test::OpenInstrumentTest {
protected:
    void Configure(OrviVirtualInstrument_t *inst) override
    {
        OrviVirtualSetHardwareRevision(inst, major, 0);
        OrviVirtualSetFirmwareVersion(inst, firmware);
    }

    std::vector<uint8_t> RecordBytes() const
    {
        std::vector<uint8_t> bytes(8);
        OrviVirtualReadMemory(instrument, OrviVirtualInternalMemory, 55, 8, bytes.data());
        return bytes;
    }

    bool Sent(uint8_t command, int subCode = -1) const
    {
        for (const auto &report : Requests()) {
            if (report[1] == command && (subCode < 0 || report[2] == subCode)) {
                return true;
            }
        }
        return false;
    }

    void EraseRecordTime()
    {
        const std::vector<uint8_t> erased(8, 0xFF);
        OrviVirtualWriteMemory(instrument, OrviVirtualInternalMemory, 55, 8, erased.data());
    }

    uint8_t major = 2;
    uint16_t firmware = 528;
};

TEST_F(FirstUseTest, KeptByTheInstrumentOnNewFirmware)
{
    const std::vector<uint8_t> recordBefore = RecordBytes();
    uint64_t time = 0x0102030405060708ull;
    ASSERT_EQ(OrviFuncSetFirstUseTime(handle, &time), OrviSuccess);
    EXPECT_EQ(OrviVirtualGetFirstUseTime(instrument), time);
    const auto requests = Requests();
    const auto set = std::find_if(requests.begin(), requests.end(),
                                  [](const orvi_test::Report &r) { return r[1] == 0x0F; });
    ASSERT_NE(set, requests.end());
    EXPECT_EQ(std::vector<uint8_t>(set->begin() + 2, set->begin() + 10),
              (std::vector<uint8_t>{8, 7, 6, 5, 4, 3, 2, 1}));

    uint64_t second = 99;
    EXPECT_EQ(OrviFuncSetFirstUseTime(handle, &second), OrviErrFirstUseTimeAlreadySet);
    uint64_t read = 0;
    ASSERT_EQ(OrviFuncGetFirstUseTime(handle, &read), OrviSuccess);
    EXPECT_EQ(read, time);
    EXPECT_TRUE(Sent(0x00, 0x36));
    EXPECT_FALSE(Sent(0x07));
    EXPECT_FALSE(Sent(0x08));
    EXPECT_EQ(RecordBytes(), recordBefore);
}

TEST_F(FirstUseTest, ArgumentsBeforeAnyExchange)
{
    EXPECT_EQ(OrviFuncSetFirstUseTime(nullptr, nullptr), OrviErrInvalidDeviceHandle);
    EXPECT_EQ(OrviFuncSetFirstUseTime(handle, nullptr), OrviErrInvalidArgument);
    EXPECT_EQ(OrviFuncGetFirstUseTime(handle, nullptr), OrviErrInvalidArgument);
    EXPECT_TRUE(Requests().empty());
}

class RecordFirstUseTest : public FirstUseTest {
protected:
    void SetUp() override
    {
        firmware = 527;
        FirstUseTest::SetUp();
        EraseRecordTime();
        ClearLog();
    }
};

TEST_F(RecordFirstUseTest, WrittenOnceIntoTheInternalRecord)
{
    uint64_t read = 0;
    ASSERT_EQ(OrviFuncGetFirstUseTime(handle, &read), OrviSuccess);
    EXPECT_EQ(read, kNotSet);

    uint64_t time = 258;
    ASSERT_EQ(OrviFuncSetFirstUseTime(handle, &time), OrviSuccess);
    EXPECT_EQ(RecordBytes(), (std::vector<uint8_t>{0x02, 0x01, 0, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(Sent(0x0F));

    uint64_t second = 7;
    ClearLog();
    EXPECT_EQ(OrviFuncSetFirstUseTime(handle, &second), OrviErrFirstUseTimeAlreadySet);
    EXPECT_FALSE(Sent(0x07));
    ASSERT_EQ(OrviFuncGetFirstUseTime(handle, &read), OrviSuccess);
    EXPECT_EQ(read, 258u);
}

TEST_F(RecordFirstUseTest, SettingAllOnesLeavesTheTimeUnset)
{
    uint64_t time = kNotSet;
    ASSERT_EQ(OrviFuncSetFirstUseTime(handle, &time), OrviSuccess);
    time = 5;
    EXPECT_EQ(OrviFuncSetFirstUseTime(handle, &time), OrviSuccess);
}

TEST_F(RecordFirstUseTest, RefusedRecordWriteOnRevisionTwo)
{
    OrviVirtualInjectFault(instrument, 0x07, OrviVirtualFaultStatus, 0x10, 0, 1);
    uint64_t time = 1;
    EXPECT_EQ(OrviFuncSetFirstUseTime(handle, &time), OrviErrFirstUseTimeRefused);
}

TEST_F(RecordFirstUseTest, InternalResetClearsTheTime)
{
    uint64_t time = 42;
    ASSERT_EQ(OrviFuncSetFirstUseTime(handle, &time), OrviSuccess);
    ASSERT_EQ(OrviFuncResetInternalEEPROM(handle), OrviSuccess);
    uint64_t read = 0;
    ASSERT_EQ(OrviFuncGetFirstUseTime(handle, &read), OrviSuccess);
    EXPECT_EQ(read, kNotSet);
}

TEST_F(RecordFirstUseTest, QuickOpenedInstrumentReadsButDoesNotWrite)
{
    ASSERT_EQ(OrviDeviceClose(handle), OrviSuccess);
    ASSERT_EQ(OrviDeviceQuickOpen(handle), OrviSuccess);
    uint64_t read = 0;
    EXPECT_EQ(OrviFuncGetFirstUseTime(handle, &read), OrviSuccess);
    uint64_t time = 3;
    EXPECT_EQ(OrviFuncSetFirstUseTime(handle, &time), OrviErrDeviceNotOpen);
    ASSERT_EQ(OrviDeviceClose(handle), OrviSuccess);
    EXPECT_EQ(OrviFuncGetFirstUseTime(handle, &read), OrviErrDeviceNotOpen);
}

class RevisionOneFirstUseTest : public FirstUseTest {
protected:
    void SetUp() override
    {
        major = 1;
        firmware = 600;
        FirstUseTest::SetUp();
        EraseRecordTime();
        ClearLog();
    }
};

TEST_F(RevisionOneFirstUseTest, RecordPathWithoutAskingTheFirmware)
{
    OrviVirtualInjectFault(instrument, 0x07, OrviVirtualFaultStatus, 0x10, 0, 1);
    uint64_t time = 1;
    EXPECT_EQ(OrviFuncSetFirstUseTime(handle, &time), 0x10);
    EXPECT_FALSE(Sent(0x00, 0x31));
    EXPECT_FALSE(Sent(0x0F));
}

} // namespace
