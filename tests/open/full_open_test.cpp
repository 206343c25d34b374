// The full open: its command sequence, the unlock handshake, the record checks, and the exports
// that need a fully opened instrument.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "support/virtual_instrument_fixture.h"

namespace orvi_test {
namespace {

constexpr uint16_t kRecordSize = 6030;

// Sets the stored checksum of the external record to its byte sum plus offset.
void StoreChecksum(OrviVirtualInstrument_t *instrument, uint16_t offset)
{
    std::vector<uint8_t> record(kRecordSize);
    OrviVirtualReadMemory(instrument, OrviVirtualExternalMemory, 0, kRecordSize, record.data());
    uint16_t sum = 0;
    for (size_t i = 4; i < record.size(); ++i) {
        sum = static_cast<uint16_t>(sum + record[i]);
    }
    const uint16_t stored = static_cast<uint16_t>(sum + offset);
    const uint8_t bytes[2] = {static_cast<uint8_t>(stored), static_cast<uint8_t>(stored >> 8)};
    OrviVirtualWriteMemory(instrument, OrviVirtualExternalMemory, 2, 2, bytes);
}

void WriteInternalU32(OrviVirtualInstrument_t *instrument, uint16_t address, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    OrviVirtualWriteMemory(instrument, OrviVirtualInternalMemory, address, 4, bytes);
}

bool IsIdentity(const double *m)
{
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return std::equal(m, m + 9, identity);
}

using FullOpenTest = VirtualInstrumentTest;

TEST_F(FullOpenTest, FromClosedIdentifiesUnlocksThenReadsBothRecords)
{
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    const std::vector<Report> sent = Requests();
    // command byte and, for the 0x00 family, its sub-code
    const std::vector<std::pair<uint8_t, uint8_t>> opening = {
        {0x00, 0x01}, {0x00, 0x10}, {0x00, 0x11}, {0x00, 0x12}, {0x00, 0x13},
        {0x00, 0x20}, {0x10, 0x00}, {0x00, 0x31}, {0x00, 0x00}, {0x00, 0x01},
        {0x99, 0x00}, {0x9A, 0x00}, {0x00, 0x20},
    };
    ASSERT_GT(sent.size(), opening.size() + 8);
    for (size_t i = 0; i < opening.size(); ++i) {
        EXPECT_EQ(sent[i][1], opening[i].first) << "request " << i;
        if (opening[i].first == 0x00) {
            EXPECT_EQ(sent[i][2], opening[i].second) << "request " << i;
        }
    }
    for (size_t i = opening.size(); i < opening.size() + 8; ++i) {
        EXPECT_EQ(sent[i][1], 0x08) << "internal record read " << i;
    }
    size_t externalReads = 0;
    for (size_t i = opening.size() + 8; i < sent.size(); ++i) {
        externalReads += sent[i][1] == 0x12;
    }
    EXPECT_EQ(externalReads, sent.size() - opening.size() - 8) << "nothing but record reads";

    const Report &response = sent[11];
    for (size_t i = 18; i < response.size(); ++i) {
        EXPECT_EQ(response[i], 0) << "response byte " << i - 1;
    }
    EXPECT_EQ(Block()->openState, 1u);
    EXPECT_EQ(Block()->lockFlag, 0);
    EXPECT_EQ(OrviVirtualIsLocked(instrument), 0);
    EXPECT_FALSE(IsIdentity(Block()->currentMatrix)) << "the generic matrix is current";
}

TEST_F(FullOpenTest, ResponseIsTheKeyedDigestOfChallengeBytesTwoOnward)
{
    uint8_t challenge[64] = {0x00, 0x99};
    for (int i = 2; i < 64; ++i) {
        challenge[i] = static_cast<uint8_t>(i);
    }
    OrviVirtualQueueReply(instrument, 0x99, challenge);
    // The instrument drew no challenge of its own, so it refuses: the open ends locked.
    EXPECT_EQ(OrviDeviceOpen(handle), OrviErrInstrumentLocked);
    const std::vector<Report> sent = Requests();
    ASSERT_GE(sent.size(), 12u);
    ASSERT_EQ(sent[11][1], 0x9A);
    // HMAC-SHA-256 under 4F 72 76 69 55 6E 6C 6B over the bytes 02 03 ... 3F, first 16 bytes.
    const uint8_t expected[16] = {0x52, 0xFE, 0x30, 0x2C, 0xBD, 0x1A, 0x2F, 0x86,
                                  0xE7, 0xCE, 0x76, 0x55, 0x50, 0xB4, 0x34, 0x03};
    EXPECT_EQ(std::memcmp(&sent[11][2], expected, 16), 0);
}

class LockedInstrumentTest : public VirtualInstrumentTest {
protected:
    void Configure(OrviVirtualInstrument_t *inst) override
    {
        const uint8_t otherKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        OrviVirtualSetUnlockKey(inst, otherKey);
    }
};

TEST_F(LockedInstrumentTest, StaysIdentifiedButCannotMeasure)
{
    EXPECT_EQ(OrviDeviceOpen(handle), OrviErrInstrumentLocked);
    EXPECT_EQ(Block()->openState, 2u);
    EXPECT_EQ(Block()->lockFlag, 1);
    EXPECT_EQ(OrviSetMeasurementMode(handle, 7), OrviSuccess);
    EXPECT_EQ(OrviSetIntegrationTime(handle, 0.5), OrviSuccess);
    OrviDeviceInfo_t info{};
    EXPECT_EQ(OrviGetDeviceInfo(handle, &info), OrviSuccess);
    EXPECT_EQ(info.lockFlag, 1);
    char serial[21];
    EXPECT_EQ(OrviGetSerialNumber(handle, serial), OrviSuccess);
    double xyz[3];
    EXPECT_EQ(OrviMeasureXYZ(handle, xyz), OrviErrDeviceNotOpen);
    uint32_t number = 0;
    EXPECT_EQ(OrviFuncGetDeviceNumber(handle, &number), OrviErrDeviceNotOpen);
    EXPECT_EQ(OrviFuncSetDeviceNumber(handle, 5), OrviErrDeviceNotOpen);
    EXPECT_EQ(OrviSupportsAIOMode(handle), OrviErrDeviceNotOpen);
}

TEST_F(FullOpenTest, RefusalsOnTheWayEndTheOpen)
{
    struct Case {
        const char *name;
        void (*arrange)(OrviVirtualInstrument_t *);
        OrviStatus_t expected;
        uint32_t openState;
        bool challengeSent;
    };
    const Case cases[] = {
        {"protocol level 4", [](OrviVirtualInstrument_t *i) { OrviVirtualSetProtocolLevel(i, 4); },
         OrviErrIncompatibleInstrument, 1, false},
        {"challenge without its echo",
         [](OrviVirtualInstrument_t *i) {
             OrviVirtualInjectFault(i, 0x99, OrviVirtualFaultWrongEcho, 0, 0, 1);
         },
         OrviErrUnexpectedReply, 1, true},
        {"firmware version query refused",
         [](OrviVirtualInstrument_t *i) {
             OrviVirtualInjectFault(i, 0x00, OrviVirtualFaultStatus, 0x42, 6, 1);
         },
         static_cast<OrviStatus_t>(0x42), 1, false},
        {"response refused",
         [](OrviVirtualInstrument_t *i) {
             OrviVirtualInjectFault(i, 0x9A, OrviVirtualFaultStatus, 0x10, 0, 1);
         },
         static_cast<OrviStatus_t>(0x10), 1, true},
        {"hardware query failed other than refused",
         [](OrviVirtualInstrument_t *i) {
             OrviVirtualInjectFault(i, 0x10, OrviVirtualFaultStatus, 0x42, 0, 1);
         },
         static_cast<OrviStatus_t>(0x42), 1, false},
        {"internal record chunk failed",
         [](OrviVirtualInstrument_t *i) {
             OrviVirtualInjectFault(i, 0x08, OrviVirtualFaultStatus, 0x42, 3, 1);
         },
         static_cast<OrviStatus_t>(0x42), 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OrviDeviceClose(handle);
        OrviVirtualSetProtocolLevel(instrument, 5);
        OrviVirtualClearFaults(instrument);
        c.arrange(instrument);
        ClearLog();
        EXPECT_EQ(OrviDeviceOpen(handle), c.expected);
        EXPECT_EQ(Block()->openState, c.openState);
        bool challengeSent = false;
        for (const Report &r : Requests()) {
            challengeSent = challengeSent || r[1] == 0x99;
        }
        EXPECT_EQ(challengeSent, c.challengeSent);
        EXPECT_TRUE(IsIdentity(Block()->currentMatrix)) << "no matrix was built";
    }
}

class RevisionOneTest : public VirtualInstrumentTest {
protected:
    void Configure(OrviVirtualInstrument_t *inst) override
    {
        OrviVirtualSetHardwareRevision(inst, 1, 3);
    }
};

TEST_F(RevisionOneTest, ChecksumMustMatchTheSumOrTheSumPlus3060)
{
    struct Case {
        uint16_t offset;
        OrviStatus_t expected;
    };
    for (const Case &c :
         {Case{0, OrviSuccess}, Case{3060, OrviSuccess}, Case{1, OrviErrCalibrationChecksum},
          Case{3059, OrviErrCalibrationChecksum}}) {
        SCOPED_TRACE(c.offset);
        OrviDeviceClose(handle);
        StoreChecksum(instrument, c.offset);
        EXPECT_EQ(OrviDeviceOpen(handle), c.expected);
        EXPECT_EQ(Block()->openState, 1u);
        EXPECT_EQ(IsIdentity(Block()->currentMatrix), c.expected != OrviSuccess);
    }
    // Revision 1 never reads a firmware version, so the all-in-one mode is not offered.
    EXPECT_EQ(OrviSupportsAIOMode(handle), OrviErrFunctionNotSupported);
}

TEST_F(FullOpenTest, RevisionTwoOpensWhateverTheChecksum)
{
    StoreChecksum(instrument, 1);
    EXPECT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    EXPECT_EQ(OrviSupportsAIOMode(handle), OrviSuccess);
}

TEST_F(FullOpenTest, RefusedHardwareQueryIsPassedOver)
{
    OrviVirtualSetHardwareInfoRefused(instrument, 1);
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    for (const Report &r : Requests()) {
        EXPECT_FALSE(r[1] == 0x00 && r[2] == 0x31) << "no firmware query without a revision";
    }
    EXPECT_EQ(OrviSupportsAIOMode(handle), OrviErrFunctionNotSupported);
}

TEST_F(FullOpenTest, FailedInternalRecordReadKeepsTheBlocksDeviceNumberAndDarkFrequencies)
{
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    const uint32_t deviceNumber = Block()->deviceNumber;
    const std::array<double, 3> dark = {Block()->darkFrequency[0], Block()->darkFrequency[1],
                                        Block()->darkFrequency[2]};
    WriteInternalU32(instrument, 0, deviceNumber + 1);
    WriteInternalU32(instrument, 4, 3000);
    OrviVirtualInjectFault(instrument, 0x08, OrviVirtualFaultStatus, 0x42, 0, 1);
    ClearLog();
    EXPECT_EQ(OrviDeviceOpen(handle), static_cast<OrviStatus_t>(0x42));
    EXPECT_EQ(Block()->deviceNumber, deviceNumber);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(Block()->darkFrequency[k], dark[k]) << "channel " << k;
    }
    for (const Report &r : Requests()) {
        EXPECT_NE(r[1], 0x12) << "no external record read after the failure";
    }
}

TEST_F(FullOpenTest, DarkCountsAndDeviceNumberComeFromTheInternalRecord)
{
    WriteInternalU32(instrument, 0, 0x00C0FFEE);
    WriteInternalU32(instrument, 4, 3000);
    WriteInternalU32(instrument, 8, 0xFFFFFFFF);
    WriteInternalU32(instrument, 12, 0);
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    EXPECT_EQ(Block()->deviceNumber, 0x00C0FFEEu);
    EXPECT_EQ(Block()->darkFrequency[0], 2000.0);
    EXPECT_EQ(Block()->darkFrequency[1], 0.0);
    EXPECT_EQ(Block()->darkFrequency[2], 0.0);
}

TEST_F(FullOpenTest, KeepsSettingsFromAQuickOpenButNotFromBeforeAClose)
{
    ASSERT_EQ(OrviDeviceQuickOpen(handle), OrviSuccess);
    ASSERT_EQ(OrviSetIntegrationTime(handle, 0.5), OrviSuccess);
    ASSERT_EQ(OrviSetMeasurementMode(handle, 7), OrviSuccess);
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    EXPECT_EQ(Block()->integrationTime, 0.5);
    EXPECT_EQ(Block()->measurementMode, 7);
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess) << "a repeated open";
    EXPECT_EQ(Block()->integrationTime, 0.5);

    OrviDeviceClose(handle);
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    EXPECT_EQ(Block()->integrationTime, 0.2);
    EXPECT_EQ(Block()->measurementMode, 5);
    double xyz[3];
    EXPECT_EQ(OrviMeasureXYZ(handle, xyz), OrviSuccess);
}

TEST_F(FullOpenTest, SerialNumberNeedsAnyOpenState)
{
    char serial[32];
    EXPECT_EQ(OrviGetSerialNumber(handle, serial), OrviErrDeviceNotOpen);
    EXPECT_EQ(OrviGetSerialNumber(nullptr, serial), OrviErrInvalidDeviceHandle);

    const char text[21] = "ORVI-0123456789-ABCD";
    OrviVirtualWriteMemory(instrument, OrviVirtualInternalMemory, 16, 20,
                           reinterpret_cast<const uint8_t *>(text));
    ASSERT_EQ(OrviDeviceQuickOpen(handle), OrviSuccess);
    std::memset(serial, 'x', sizeof serial);
    ASSERT_EQ(OrviGetSerialNumber(handle, serial), OrviSuccess);
    EXPECT_STREQ(serial, text);

    const uint8_t erased = 0xFF;
    OrviVirtualWriteMemory(instrument, OrviVirtualInternalMemory, 16, 1, &erased);
    ASSERT_EQ(OrviGetSerialNumber(handle, serial), OrviSuccess);
    EXPECT_STREQ(serial, "");
}

TEST_F(FullOpenTest, DeviceNumberIsReadAndWrittenInMemoryOnly)
{
    WriteInternalU32(instrument, 0, 17);
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    ASSERT_EQ(OrviFuncSetDeviceNumber(handle, 0x01020304), OrviSuccess);
    uint8_t stored[4] = {};
    OrviVirtualReadMemory(instrument, OrviVirtualInternalMemory, 0, 4, stored);
    EXPECT_EQ((std::array<uint8_t, 4>{stored[0], stored[1], stored[2], stored[3]}),
              (std::array<uint8_t, 4>{0x04, 0x03, 0x02, 0x01}));
    uint32_t number = 0;
    ASSERT_EQ(OrviFuncGetDeviceNumber(handle, &number), OrviSuccess);
    EXPECT_EQ(number, 0x01020304u);
    EXPECT_EQ(Block()->deviceNumber, 17u) << "the block keeps the number of the last open";

    OrviVirtualInjectFault(instrument, 0x08, OrviVirtualFaultWrongEcho, 0, 0, 1);
    number = 99;
    EXPECT_EQ(OrviFuncGetDeviceNumber(handle, &number), OrviErrUnexpectedReply);
    EXPECT_EQ(number, 99u);
    EXPECT_EQ(OrviFuncGetDeviceNumber(nullptr, &number), OrviErrInvalidDeviceHandle);
}

} // namespace
} // namespace orvi_test
