// The four memory commands through their exports: framing, limits, echoes, statuses, counts.
#include <array>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "support/virtual_instrument_fixture.h"

namespace orvi_test {
namespace {

constexpr uint8_t kUntouched = 0xEE;

class MemoryAccessTest : public VirtualInstrumentTest {
protected:
    std::vector<uint8_t> Memory(int memory, uint16_t address, uint16_t length) const
    {
        std::vector<uint8_t> bytes(length);
        EXPECT_EQ(OrviVirtualReadMemory(instrument, memory, address, length, bytes.data()), 0);
        return bytes;
    }

    void SetMemory(int memory, uint16_t address, const std::vector<uint8_t> &bytes)
    {
        ASSERT_EQ(OrviVirtualWriteMemory(instrument, memory, address,
                                         static_cast<uint16_t>(bytes.size()), bytes.data()),
                  0);
    }

    // Request bytes first..first+count-1 of the only request sent (the report-ID byte skipped).
    std::vector<uint8_t> OnlyRequest(size_t count) const
    {
        const std::vector<Report> requests = Requests();
        EXPECT_EQ(requests.size(), 1u);
        if (requests.size() != 1) {
            return {};
        }
        return {requests[0].begin() + 1, requests[0].begin() + 1 + count};
    }

    // A reply to an external read: status 0, echo 0x12, count n, then data.
    static std::array<uint8_t, 64> ExternalReadReply(uint8_t count, uint8_t fill)
    {
        std::array<uint8_t, 64> reply{};
        reply[1] = 0x12;
        reply[4] = count;
        for (size_t i = 5; i < reply.size(); ++i) {
            reply[i] = fill;
        }
        return reply;
    }
};

TEST_F(MemoryAccessTest, RequestsCarryTheFramedAddressAndLength)
{
    std::array<uint8_t, 64> buffer{};
    uint8_t count = 0;
    struct Case {
        const char *what;
        std::function<OrviStatus_t(void *)> call;
        std::vector<uint8_t> request;
    };
    const Case cases[] = {
        {"external read at 6030, address high byte first",
         [&](void *h) {
             return OrviFuncReadExternalEEPROM_Buffer(h, 6030, 10, buffer.data(), &count);
         },
         {0x12, 0x17, 0x8E, 10}},
        {"internal read at 0x0140 with length 300: low 8 bits of both",
         [&](void *h) { return OrviFuncReadInternalEEPROM_Buffer(h, 0x0140, 300, buffer.data()); },
         {0x08, 0x40, 44}},
        {"internal read with length 256 asks for 0 bytes",
         [&](void *h) { return OrviFuncReadInternalEEPROM_Buffer(h, 7, 256, buffer.data()); },
         {0x08, 7, 0}},
        {"internal write of a double",
         [&](void *h) { return OrviFuncWriteEEPROM_Double(h, 8, 1.0); },
         {0x07, 8, 8, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {"internal write of a 16-bit value, low byte first",
         [&](void *h) { return OrviFuncWriteEEPROM_UShort(h, 20, 0x1234); },
         {0x07, 20, 2, 0x34, 0x12}},
        {"typed read of a 32-bit value",
         [&](void *h) {
             uint32_t value = 0;
             return OrviFuncReadEEPROM_ULong(h, 0x100, &value);
         },
         {0x08, 0x00, 4}},
    };
    for (const Case &c : cases) {
        ClearLog();
        EXPECT_EQ(c.call(handle), OrviSuccess) << c.what;
        EXPECT_EQ(OnlyRequest(c.request.size()), c.request) << c.what;
    }
}

TEST_F(MemoryAccessTest, TypedValuesAreStoredLittleEndianAndReadBack)
{
    ASSERT_EQ(OrviFuncWriteEEPROM_Double(handle, 8, 1.0), OrviSuccess);
    EXPECT_EQ(Memory(OrviVirtualInternalMemory, 8, 8),
              (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    double d = 0.0;
    ASSERT_EQ(OrviFuncReadEEPROM_Double(handle, 8, &d), OrviSuccess);
    EXPECT_EQ(d, 1.0);

    ASSERT_EQ(OrviFuncWriteEEPROM_UShort(handle, 20, 0x1234), OrviSuccess);
    EXPECT_EQ(Memory(OrviVirtualInternalMemory, 20, 2), (std::vector<uint8_t>{0x34, 0x12}));

    ASSERT_EQ(OrviFuncWriteEEPROM_ULong(handle, 100, 0xA1B2C3D4u), OrviSuccess);
    EXPECT_EQ(Memory(OrviVirtualInternalMemory, 100, 4),
              (std::vector<uint8_t>{0xD4, 0xC3, 0xB2, 0xA1}));
    ASSERT_EQ(OrviFuncWriteEEPROM_Float(handle, 110, -2.5f), OrviSuccess);
    ASSERT_EQ(OrviFuncWriteEEPROM_Byte(handle, 120, 0x9C), OrviSuccess);

    uint16_t u16 = 0;
    uint32_t u32 = 0;
    float f = 0.0f;
    uint8_t u8 = 0;
    EXPECT_EQ(OrviFuncReadEEPROM_UShort(handle, 20, &u16), OrviSuccess);
    EXPECT_EQ(OrviFuncReadEEPROM_ULong(handle, 100, &u32), OrviSuccess);
    EXPECT_EQ(OrviFuncReadEEPROM_Float(handle, 110, &f), OrviSuccess);
    EXPECT_EQ(OrviFuncReadEEPROM_Byte(handle, 120, &u8), OrviSuccess);
    EXPECT_EQ(u16, 0x1234);
    EXPECT_EQ(u32, 0xA1B2C3D4u);
    EXPECT_EQ(f, -2.5f);
    EXPECT_EQ(u8, 0x9C);
}

TEST_F(MemoryAccessTest, BuffersMoveThroughBothMemories)
{
    std::vector<uint8_t> data(60);
    for (size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<uint8_t>(0xA0 + i);
    }
    uint8_t count = 0;
    ASSERT_EQ(OrviFuncWriteExternalEEPROM_Buffer(handle, 7000, 60, data.data(), &count),
              OrviSuccess);
    EXPECT_EQ(count, 60);
    EXPECT_EQ(Memory(OrviVirtualExternalMemory, 7000, 60), data);
    // Sixty data bytes fill the request exactly behind its four header bytes.
    std::vector<uint8_t> request = data;
    const uint8_t header[] = {0x13, 0x1B, 0x58, 60};
    request.insert(request.begin(), std::begin(header), std::end(header));
    EXPECT_EQ(OnlyRequest(64), request);

    std::vector<uint8_t> back(59, kUntouched);
    ASSERT_EQ(OrviFuncReadExternalEEPROM_Buffer(handle, 7000, 59, back.data(), &count),
              OrviSuccess);
    EXPECT_EQ(count, 59);
    EXPECT_EQ(back, std::vector<uint8_t>(data.begin(), data.begin() + 59));

    ASSERT_EQ(OrviFuncWriteInternalEEPROM_Buffer(handle, 0x1C0, 60, data.data()), OrviSuccess);
    EXPECT_EQ(Memory(OrviVirtualInternalMemory, 0xC0, 60),
              data); // only the low address byte counts
    std::vector<uint8_t> internal(60, kUntouched);
    ASSERT_EQ(OrviFuncReadInternalEEPROM_Buffer(handle, 0xC0, 60, internal.data()), OrviSuccess);
    EXPECT_EQ(internal, data);
}

TEST_F(MemoryAccessTest, MoreThanSixtyBytesAreRefusedWithoutSending)
{
    std::vector<uint8_t> buffer(300, kUntouched);
    uint8_t count = 0x77;
    EXPECT_EQ(OrviFuncReadInternalEEPROM_Buffer(handle, 0, 61, buffer.data()),
              OrviErrInvalidArgument);
    EXPECT_EQ(OrviFuncWriteInternalEEPROM_Buffer(handle, 0, 61, buffer.data()),
              OrviErrInvalidArgument);
    EXPECT_EQ(OrviFuncWriteExternalEEPROM_Buffer(handle, 0, 61, buffer.data(), &count),
              OrviErrInvalidArgument);
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(buffer, std::vector<uint8_t>(300, kUntouched));
    EXPECT_EQ(count, 0x77);
}

TEST_F(MemoryAccessTest, WrongEchoFailsAndLeavesTheCallerUntouched)
{
    struct Case {
        int command;
        std::function<OrviStatus_t(uint8_t *, uint8_t *)> call;
    };
    const Case cases[] = {
        {0x08,
         [&](uint8_t *b, uint8_t *) { return OrviFuncReadInternalEEPROM_Buffer(handle, 5, 8, b); }},
        {0x07, [&](uint8_t *b,
                   uint8_t *) { return OrviFuncWriteInternalEEPROM_Buffer(handle, 5, 8, b); }},
        {0x12, [&](uint8_t *b,
                   uint8_t *n) { return OrviFuncReadExternalEEPROM_Buffer(handle, 5, 8, b, n); }},
        {0x13, [&](uint8_t *b,
                   uint8_t *n) { return OrviFuncWriteExternalEEPROM_Buffer(handle, 5, 8, b, n); }},
    };
    for (const Case &c : cases) {
        OrviVirtualInjectFault(instrument, c.command, OrviVirtualFaultWrongEcho, 0, 0, 1);
        std::vector<uint8_t> buffer(16, kUntouched);
        uint8_t count = kUntouched;
        EXPECT_EQ(c.call(buffer.data(), &count), OrviErrUnexpectedReply) << c.command;
        EXPECT_EQ(buffer, std::vector<uint8_t>(16, kUntouched)) << c.command;
        EXPECT_EQ(count, kUntouched) << c.command;
    }
    double value = 3.0;
    OrviVirtualInjectFault(instrument, 0x08, OrviVirtualFaultWrongEcho, 0, 0, 1);
    EXPECT_EQ(OrviFuncReadEEPROM_Double(handle, 8, &value), OrviErrUnexpectedReply);
    EXPECT_EQ(value, 3.0);
}

TEST_F(MemoryAccessTest, InternalRepliesMustEchoAddressAndLength)
{
    SetMemory(OrviVirtualInternalMemory, 0x30, {1, 2, 3, 4});
    struct Case {
        const char *what;
        std::array<uint8_t, 64> reply;
    };
    std::array<uint8_t, 64> wrongAddress{0, 0x08, 0x31, 4, 9, 9, 9, 9};
    std::array<uint8_t, 64> wrongLength{0, 0x08, 0x30, 5, 9, 9, 9, 9};
    for (const Case &c : {Case{"address", wrongAddress}, Case{"length", wrongLength}}) {
        OrviVirtualQueueReply(instrument, 0x08, c.reply.data());
        std::vector<uint8_t> buffer(4, kUntouched);
        EXPECT_EQ(OrviFuncReadInternalEEPROM_Buffer(handle, 0x30, 4, buffer.data()),
                  OrviErrUnexpectedReply)
            << c.what;
        EXPECT_EQ(buffer, std::vector<uint8_t>(4, kUntouched)) << c.what;
    }
}

TEST_F(MemoryAccessTest, StatusBytesEndTheCommand)
{
    struct Case {
        uint8_t statusByte;
        OrviStatus_t expected;
    };
    const Case statuses[] = {{0xCD, OrviErrCommandFailed}, {0x50, static_cast<OrviStatus_t>(80)}};
    for (const Case &s : statuses) {
        uint8_t buffer[8] = {};
        uint8_t count = 0;
        for (int command : {0x08, 0x07, 0x12, 0x13}) {
            OrviVirtualInjectFault(instrument, command, OrviVirtualFaultStatus, s.statusByte, 0, 1);
        }
        EXPECT_EQ(OrviFuncReadInternalEEPROM_Buffer(handle, 0, 8, buffer), s.expected);
        EXPECT_EQ(OrviFuncWriteInternalEEPROM_Buffer(handle, 0, 8, buffer), s.expected);
        EXPECT_EQ(OrviFuncReadExternalEEPROM_Buffer(handle, 0, 8, buffer, &count), s.expected);
        EXPECT_EQ(OrviFuncWriteExternalEEPROM_Buffer(handle, 0, 8, buffer, &count), s.expected);
    }
}

TEST_F(MemoryAccessTest, ExternalReadDeliversNoMoreThanAskedNorMoreThanAReplyHolds)
{
    struct Case {
        uint8_t asked;
        uint8_t reported;
        uint8_t delivered;
    };
    const Case cases[] = {{10, 4, 4}, {10, 200, 10}, {64, 64, 59}, {200, 255, 59}, {10, 0, 0}};
    for (const Case &c : cases) {
        const std::array<uint8_t, 64> reply = ExternalReadReply(c.reported, 0x5D);
        OrviVirtualQueueReply(instrument, 0x12, reply.data());
        std::vector<uint8_t> buffer(256, kUntouched);
        uint8_t count = kUntouched;
        ASSERT_EQ(OrviFuncReadExternalEEPROM_Buffer(handle, 100, c.asked, buffer.data(), &count),
                  OrviSuccess);
        EXPECT_EQ(count, c.delivered) << int(c.asked) << "/" << int(c.reported);
        std::vector<uint8_t> expected(256, kUntouched);
        std::fill_n(expected.begin(), c.delivered, 0x5D);
        EXPECT_EQ(buffer, expected) << int(c.asked) << "/" << int(c.reported);
    }
}

TEST_F(MemoryAccessTest, NullHandleIsRefusedFirst)
{
    uint8_t b[64];
    uint16_t u16;
    uint32_t u32;
    float f;
    double d;
    const std::function<OrviStatus_t()> calls[] = {
        [&] { return OrviFuncReadInternalEEPROM_Buffer(nullptr, 0, 61, b); },
        [&] { return OrviFuncWriteInternalEEPROM_Buffer(nullptr, 0, 61, b); },
        [&] { return OrviFuncReadExternalEEPROM_Buffer(nullptr, 0, 8, b, b); },
        [&] { return OrviFuncWriteExternalEEPROM_Buffer(nullptr, 0, 61, b, b); },
        [&] { return OrviFuncReadEEPROM_Byte(nullptr, 0, b); },
        [&] { return OrviFuncReadEEPROM_UShort(nullptr, 0, &u16); },
        [&] { return OrviFuncReadEEPROM_ULong(nullptr, 0, &u32); },
        [&] { return OrviFuncReadEEPROM_Float(nullptr, 0, &f); },
        [&] { return OrviFuncReadEEPROM_Double(nullptr, 0, &d); },
        [&] { return OrviFuncWriteEEPROM_Byte(nullptr, 0, 1); },
        [&] { return OrviFuncWriteEEPROM_UShort(nullptr, 0, 1); },
        [&] { return OrviFuncWriteEEPROM_ULong(nullptr, 0, 1); },
        [&] { return OrviFuncWriteEEPROM_Float(nullptr, 0, 1.0f); },
        [&] { return OrviFuncWriteEEPROM_Double(nullptr, 0, 1.0); },
    };
    for (const auto &call : calls) {
        EXPECT_EQ(call(), OrviErrInvalidDeviceHandle);
    }
    EXPECT_TRUE(Requests().empty());
}

} // namespace
} // namespace orvi_test
