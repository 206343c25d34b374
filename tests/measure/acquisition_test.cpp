// The three acquisition commands on the wire: request bytes, reply layouts by protocol level,
// the backlight word and the status translations.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "measure/acquisition.h"
#include "support/scripted_replies.h"
#include "support/instrument_of.h"

using namespace orvi;

namespace orvi_test {
namespace {

class AcquisitionTest : public OpenInstrumentTest {
protected:
    CQuor2OrviCalibrator &Instrument() { return InstrumentOf(handle); }

    // The payload bytes [first, first + count) of the only request sent since the log was cleared.
    std::vector<uint8_t> SentBytes(int first, int count)
    {
        const std::vector<Report> requests = Requests();
        EXPECT_EQ(requests.size(), 1u);
        if (requests.empty()) {
            return {};
        }
        return {requests[0].begin() + 1 + first, requests[0].begin() + 1 + first + count};
    }
};

TEST_F(AcquisitionTest, FrequencyRequestAndReplyFollowTheProtocolLevel)
{
    struct Case {
        uint16_t level;
        std::vector<uint8_t> ticksBytes;
        std::vector<std::pair<int, std::vector<uint8_t>>> replyBytes;
    };
    // Channel values 256, 0x12345678, 0xFFFFFFFF; bytes 2 and 3 of the level-0 reply carry
    // filler that a level-1 reading would take for data.
    const Case cases[] = {
        {1,
         {0x00, 0x9F, 0x24, 0x00},
         {{2, {0x00, 0x01, 0x00, 0x00}},
          {6, {0x78, 0x56, 0x34, 0x12}},
          {10, {0xFF, 0xFF, 0xFF, 0xFF}}}},
        {5,
         {0x00, 0x9F, 0x24, 0x00},
         {{2, {0x00, 0x01, 0x00, 0x00}},
          {6, {0x78, 0x56, 0x34, 0x12}},
          {10, {0xFF, 0xFF, 0xFF, 0xFF}}}},
        {0,
         {0x00, 0x24, 0x9F, 0x00},
         {{2, {0xAA, 0xAA}},
          {4, {0x00, 0x00, 0x01, 0x00}},
          {12, {0x12, 0x34, 0x56, 0x78}},
          {20, {0xFF, 0xFF, 0xFF, 0xFF}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        Block()->protocolLevel = c.level;
        Payload reply{};
        reply[1] = kFrequency;
        for (const auto &[at, bytes] : c.replyBytes) {
            std::copy(bytes.begin(), bytes.end(), reply.begin() + at);
        }
        Queue(instrument, kFrequency, reply);
        ClearLog();
        uint32_t counts[3] = {};
        ASSERT_EQ(AcquireFrequency(Instrument(), 2400000, 0, counts), OrviSuccess);
        EXPECT_EQ(SentBytes(0, 6),
                  (std::vector<uint8_t>{kFrequency, c.ticksBytes[0], c.ticksBytes[1],
                                        c.ticksBytes[2], c.ticksBytes[3], 0x00}));
        EXPECT_EQ(counts[0], 256u);
        EXPECT_EQ(counts[1], 0x12345678u);
        EXPECT_EQ(counts[2], 0xFFFFFFFFu);
    }
}

TEST_F(AcquisitionTest, PeriodRequestCarriesEdgesAndMaskInTheLevelsByteOrder)
{
    const uint16_t edges[3] = {2400, 2, 0x0102};
    struct Case {
        uint16_t level;
        std::vector<uint8_t> request;
        int replyAt;
        bool bigEndian;
    };
    const Case cases[] = {
        {1, {kPeriod, 0x60, 0x09, 0x02, 0x00, 0x02, 0x01, 0x05, 0x00}, 2, false},
        {0, {kPeriod, 0x09, 0x60, 0x00, 0x02, 0x01, 0x02, 0x05, 0x00}, 4, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        Block()->protocolLevel = c.level;
        Payload reply{};
        reply[1] = kPeriod;
        const uint32_t sent[3] = {2400000, 7, 0x01020304};
        for (int channel = 0; channel < 3; ++channel) {
            for (int i = 0; i < 4; ++i) {
                const int shift = 8 * (c.bigEndian ? 3 - i : i);
                reply[c.replyAt + (c.bigEndian ? 8 : 4) * channel + i] =
                    static_cast<uint8_t>(sent[channel] >> shift);
            }
        }
        Queue(instrument, kPeriod, reply);
        ClearLog();
        uint32_t ticks[3] = {};
        ASSERT_EQ(AcquirePeriod(Instrument(), edges, 0x05, 0, ticks), OrviSuccess);
        EXPECT_EQ(SentBytes(0, 9), c.request);
        // Channels outside the mask are reported too.
        EXPECT_EQ(ticks[0], 2400000u);
        EXPECT_EQ(ticks[1], 7u);
        EXPECT_EQ(ticks[2], 0x01020304u);
    }
}

TEST_F(AcquisitionTest, AllInOneIsLittleEndianWithTheBacklightWord)
{
    Block()->protocolLevel = 0; // the all-in-one command ignores the level
    CQuor2OrviCalibrator &inst = Instrument();
    inst.backlightFrequency = 32768 + 60;
    inst.backlightFrequencySync = 1;
    Queue(instrument, kAllInOne, AllInOneReply({10, 20, 30}, {12000, 24000, 0x01020304}));
    ClearLog();
    uint32_t cycles[3] = {};
    uint32_t ticks[3] = {};
    ASSERT_EQ(AcquireAIO(inst, 2400000, 0, cycles, ticks), OrviSuccess);
    EXPECT_EQ(SentBytes(0, 10), (std::vector<uint8_t>{kAllInOne, 0x00, 0x9F, 0x24, 0x00, 0x00, 0x07,
                                                      0x3C, 0x80, 0x00}));
    EXPECT_EQ(inst.backlightFrequency, 60) << "stored back modulo 32768";
    EXPECT_EQ((std::array<uint32_t, 3>{cycles[0], cycles[1], cycles[2]}), (Triple{10, 20, 30}));
    EXPECT_EQ((std::array<uint32_t, 3>{ticks[0], ticks[1], ticks[2]}),
              (Triple{12000, 24000, 0x01020304}));

    inst.backlightFrequencySync = 0;
    Queue(instrument, kAllInOne, AllInOneReply({1, 1, 1}, {1, 1, 1}));
    ClearLog();
    ASSERT_EQ(AcquireAIO(inst, 2400000, 0, cycles, ticks), OrviSuccess);
    EXPECT_EQ(SentBytes(7, 2), (std::vector<uint8_t>{0x3C, 0x00}));
}

TEST_F(AcquisitionTest, StatusBytesAreTranslatedPerCommand)
{
    struct Case {
        uint8_t command;
        uint8_t status;
        OrviStatus_t expected;
    };
    const Case cases[] = {
        {kFrequency, 0x81, OrviErrAcquisitionRejected},
        {kPeriod, 0x81, OrviErrAcquisitionRejected},
        {kAllInOne, 0x81, OrviErrAcquisitionRejected},
        {kAllInOne, 0x10, OrviErrInstrumentLocked},
        {kFrequency, 0x10, static_cast<OrviStatus_t>(0x10)},
        {kPeriod, 0x42, static_cast<OrviStatus_t>(0x42)},
    };
    const uint16_t edges[3] = {2, 2, 2};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "command " << int(c.command) << " status " << int(c.status));
        OrviVirtualInjectFault(instrument, c.command, OrviVirtualFaultStatus, c.status, 0, 1);
        uint32_t first[3] = {7, 7, 7};
        uint32_t second[3] = {7, 7, 7};
        OrviStatus_t status = OrviSuccess;
        switch (c.command) {
        case kFrequency:
            status = AcquireFrequency(Instrument(), 2400000, 0, first);
            break;
        case kPeriod:
            status = AcquirePeriod(Instrument(), edges, 0x07, 0, first);
            break;
        default:
            status = AcquireAIO(Instrument(), 2400000, 0, first, second);
            break;
        }
        EXPECT_EQ(status, c.expected);
        // Frequency and period outputs are cleared first; the all-in-one outputs stay untouched.
        const uint32_t kept = c.command == kAllInOne ? 7u : 0u;
        EXPECT_EQ(first[0], kept);
        EXPECT_EQ(first[2], kept);
        EXPECT_EQ(second[1], 7u);
    }
}

TEST_F(AcquisitionTest, TimeOutUsesTheBlocksCommandTimeout)
{
    Block()->commandTimeoutMs = 5000;
    OrviVirtualInjectFault(instrument, kFrequency, OrviVirtualFaultTimeout, 0, 0, 1);
    const uint64_t before = OrviVirtualBusTimeUs(bus);
    uint32_t counts[3] = {5, 5, 5};
    EXPECT_EQ(AcquireFrequency(Instrument(), 2400000, 0, counts), OrviErrCommandTimeout);
    EXPECT_EQ(counts[1], 0u);
    EXPECT_EQ(OrviVirtualBusTimeUs(bus) - before, 5000000u);
}

// A measurement longer than the block's time-out is waited for: its time plus 2 s.
TEST_F(AcquisitionTest, WaitCoversTheMeasuringTimeOfTheRequest)
{
    struct Case {
        uint32_t blockMs;
        double seconds;
        uint32_t expectedMs;
    };
    const Case cases[] = {
        {20000, 0.2, 20000},          {20000, 18.0, 20000},
        {20000, 25.0, 27000},         {1234, 0.2, 2200},
        {20000, 25.0001, 27001},      {20000, -30.0, 20000},
        {20000, std::nan(""), 20000}, {20000, 1e12, 0xFFFFFFFFu},
    };
    for (const Case &c : cases) {
        Block()->commandTimeoutMs = c.blockMs;
        EXPECT_EQ(MeasurementWaitMs(*Block(), c.seconds), c.expectedMs)
            << c.blockMs << " ms, " << c.seconds << " s";
    }
}

TEST_F(AcquisitionTest, LongMeasurementsCompleteOnEachCommand)
{
    constexpr uint32_t k25Seconds = 300000000; // ticks
    uint32_t first[3] = {};
    uint32_t second[3] = {};
    uint64_t before = OrviVirtualBusTimeUs(bus);
    EXPECT_EQ(AcquireFrequency(Instrument(), k25Seconds, 0, first), OrviSuccess);
    EXPECT_GE(OrviVirtualBusTimeUs(bus) - before, 25000000u);
    EXPECT_GT(first[1], 0u);

    before = OrviVirtualBusTimeUs(bus);
    EXPECT_EQ(AcquireAIO(Instrument(), k25Seconds, 0, first, second), OrviSuccess);
    EXPECT_GE(OrviVirtualBusTimeUs(bus) - before, 25000000u);

    // Edges fitted to a 25 s target time: the period command waits for the target time and
    // the margin before it gives up.
    ASSERT_EQ(OrviSetTargetLCDTime(handle, 25.0), OrviSuccess);
    OrviVirtualInjectFault(instrument, kPeriod, OrviVirtualFaultTimeout, 0, 0, 1);
    before = OrviVirtualBusTimeUs(bus);
    const uint16_t edges[3] = {400, 400, 400};
    EXPECT_EQ(AcquirePeriod(Instrument(), edges, kAllChannels, 0, first), OrviErrCommandTimeout);
    EXPECT_EQ(OrviVirtualBusTimeUs(bus) - before, 27000000u);
}

// Synchronised to a 1 Hz backlight the instrument may take a whole period more: the wait before
// the time-out is the 25 s asked for, that second and the margin.
TEST_F(AcquisitionTest, SynchronisedAllInOneWaitsOneBacklightPeriodLonger)
{
    constexpr uint32_t k25Seconds = 300000000; // ticks
    Instrument().backlightFrequency = 1;
    Instrument().backlightFrequencySync = 1;
    OrviVirtualInjectFault(instrument, kAllInOne, OrviVirtualFaultTimeout, 0, 0, 1);
    uint32_t cycles[3] = {};
    uint32_t ticks[3] = {};
    const uint64_t before = OrviVirtualBusTimeUs(bus);
    EXPECT_EQ(AcquireAIO(Instrument(), k25Seconds, 0, cycles, ticks), OrviErrCommandTimeout);
    EXPECT_EQ(OrviVirtualBusTimeUs(bus) - before, 28000000u);
}

} // namespace
} // namespace orvi_test
