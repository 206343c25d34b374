#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "sensor_test_instrument.h"
#include "sim/acquisition_counting.h"
#include "sim/sim_random.h"
#include "support/wire_names.h"

namespace orvi_test {
namespace {

// Channels at exactly 1000 Hz, 1500 Hz and 100 Hz (dark period counts 6000, 4000 and 60000).
class AcquisitionTest : public ::testing::Test {
protected:
    void SetUp() override { bare.SetDarkCounts(6000, 4000, 60000); }
    BareInstrument bare;
};

TEST_F(AcquisitionTest, FrequencyCountsEdgesInTheTickWindowInBothByteOrders)
{
    // 0.2 s = 2400000 ticks = 0x249F00.
    const LightReply modern = bare.Send({0x01, 0x00, 0x9F, 0x24, 0x00});
    ASSERT_TRUE(modern.handled);
    EXPECT_EQ(modern.bytes[0], 0x00);
    EXPECT_EQ(modern.bytes[1], 0x01);
    EXPECT_EQ(modern.U32LE(2), 400u);
    EXPECT_EQ(modern.U32LE(6), 600u);
    EXPECT_EQ(modern.U32LE(10), 40u);
    EXPECT_EQ(modern.busyUs, 200000u);

    bare.inst.identity.protocolLevel = 0;
    const LightReply old = bare.Send({0x01, 0x00, 0x24, 0x9F, 0x00});
    EXPECT_EQ(old.U32BE(4), 400u);
    EXPECT_EQ(old.U32BE(12), 600u);
    EXPECT_EQ(old.U32BE(20), 40u);
    EXPECT_EQ(old.bytes[2], 0x00); // nothing at the little-endian positions
    EXPECT_EQ(old.busyUs, 200000u);
}

TEST_F(AcquisitionTest, FrequencyCountRoundsDownToWholeEdges)
{
    // 1000 ticks: 2 x 1000 Hz x 83.3 us = 0.167 edges -> 0; 100000 ticks: 16.7 -> 16, 25 -> 25.
    const LightReply shortWindow = bare.Send({0x01, 0xE8, 0x03, 0x00, 0x00});
    EXPECT_EQ(shortWindow.U32LE(2), 0u);
    const LightReply window = bare.Send({0x01, 0xA0, 0x86, 0x01, 0x00});
    EXPECT_EQ(window.U32LE(2), 16u);
    EXPECT_EQ(window.U32LE(6), 25u);
    EXPECT_EQ(window.busyUs, 8334u); // 8333.3 us, rounded up
}

TEST_F(AcquisitionTest, PeriodTimesMaskedChannelsInBothByteOrders)
{
    // Edges 2, 2400, 10; mask 0x05 leaves channel 1 out.
    const LightReply modern = bare.Send({0x02, 0x02, 0x00, 0x60, 0x09, 0x0A, 0x00, 0x05});
    ASSERT_TRUE(modern.handled);
    EXPECT_EQ(modern.bytes[1], 0x02);
    EXPECT_EQ(modern.U32LE(2), 12000u);   // 2 edges of 6000 ticks
    EXPECT_EQ(modern.U32LE(6), 0u);       // outside the mask
    EXPECT_EQ(modern.U32LE(10), 600000u); // 10 edges of 60000 ticks
    EXPECT_EQ(modern.busyUs, 50000u);     // the longest channel

    bare.inst.identity.protocolLevel = 0;
    const LightReply old = bare.Send({0x02, 0x00, 0x02, 0x09, 0x60, 0x00, 0x0A, 0x07});
    EXPECT_EQ(old.U32BE(4), 12000u);
    EXPECT_EQ(old.U32BE(12), 2400u * 4000u);
    EXPECT_EQ(old.U32BE(20), 600000u);
    EXPECT_EQ(old.busyUs, 800000u);
}

TEST_F(AcquisitionTest, PeriodOfAChannelWithoutEdgesGivesZeroAfterTheTimeLimit)
{
    bare.SetDarkCounts(6000, 0, 6000); // channel 1 sees no pulses at all
    // Channel 0 asks for 0 edges, channel 2 is masked out.
    const LightReply reply = bare.Send({0x02, 0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x03});
    EXPECT_EQ(reply.U32LE(2), 0u);
    EXPECT_EQ(reply.U32LE(6), 0u);
    EXPECT_EQ(reply.U32LE(10), 0u);
    EXPECT_EQ(reply.busyUs, TicksToMicroseconds(kPeriodTimeLimitTicks));

    const LightReply nothing = bare.Send({0x02, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00});
    EXPECT_EQ(nothing.busyUs, 0u);
}

TEST_F(AcquisitionTest, AllInOneReportsWholeCyclesAndTheirTicks)
{
    bare.SetDarkCounts(6000, 7000, 60000); // 1000 Hz, 857.14 Hz, 100 Hz
    // 2400000 ticks, option 0, mask 7, backlight 60 Hz without synchronisation.
    const LightReply reply = bare.Send({0x04, 0x00, 0x9F, 0x24, 0x00, 0x00, 0x07, 0x3C, 0x00});
    ASSERT_TRUE(reply.handled);
    EXPECT_EQ(reply.bytes[0], 0x00);
    EXPECT_EQ(reply.bytes[1], 0x04);
    EXPECT_EQ(reply.U32LE(2), 200u);
    EXPECT_EQ(reply.U32LE(6), 171u); // 171.4 cycles of 14000 ticks
    EXPECT_EQ(reply.U32LE(10), 20u);
    EXPECT_EQ(reply.U32LE(14), 2400000u);
    EXPECT_EQ(reply.U32LE(18), 171u * 14000u);
    EXPECT_EQ(reply.U32LE(22), 2400000u);
    EXPECT_EQ(reply.busyUs, 200000u);
}

TEST_F(AcquisitionTest, AllInOneWithSynchronisationMeasuresWholeBacklightPeriods)
{
    // 0.21 s = 2520000 ticks = 0x2673C0 at 60 Hz, synchronised (word 0x803C): 13 periods.
    const LightReply reply = bare.Send({0x04, 0xC0, 0x73, 0x26, 0x00, 0x00, 0x07, 0x3C, 0x80});
    EXPECT_EQ(reply.U32LE(2), 216u); // 1000 Hz over 13 / 60 s
    EXPECT_EQ(reply.U32LE(14), 216u * 12000u);
    EXPECT_EQ(reply.busyUs, 216667u);
}

// Channel 0 sees 200 kHz of light under a 100 Hz square flicker at full depth (on for the
// first half of each 10 ms period); channel 1 keeps its dark 1500 Hz, which does not flicker.
class FlickeringAcquisitionTest : public AcquisitionTest {
protected:
    void SetUp() override
    {
        bare.SetDarkCounts(0, 4000, 0);
        bare.inst.light.radiance.fill(1.0);
        bare.SetSensitivity(0, 100, 200000.0f);
        OrviVirtualSetFlicker(&bare.inst, OrviVirtualSquare, 100.0, 1.0, 0.5);
    }

    // The spread of a reply value over windows opening at eight phases of the flicker.
    template <typename Value>
    double SpreadOverPhases(std::initializer_list<uint8_t> request, Value value)
    {
        double low = 1e300, high = -1e300;
        for (int k = 0; k < 8; ++k) {
            bare.bus.timeUs = 1000000 + k * 1250;
            const double v = value(bare.Send(request));
            low = std::min(low, v);
            high = std::max(high, v);
        }
        return high - low;
    }
};

TEST_F(FlickeringAcquisitionTest, WindowsOfPartPeriodsVaryWithPhaseAndWholePeriodsDoNot)
{
    const auto channel0 = [](const LightReply &r) { return double(r.U32LE(2)); };
    const auto channel1 = [](const LightReply &r) { return double(r.U32LE(6)); };
    // 15 ms (180000 ticks) holds one or two on-phases: 4000 to 8000 edges.
    EXPECT_NEAR(SpreadOverPhases({0x01, 0x20, 0xBF, 0x02, 0x00}, channel0), 4000.0, 1.0);
    EXPECT_LE(SpreadOverPhases({0x01, 0x20, 0xBF, 0x02, 0x00}, channel1), 1.0);
    // 20 ms (240000 ticks) always holds two: 8000 edges.
    EXPECT_LE(SpreadOverPhases({0x01, 0x80, 0xA9, 0x03, 0x00}, channel0), 1.0);
    bare.bus.timeUs = 2500; // the middle of an on-phase
    EXPECT_EQ(bare.Send({0x01, 0x80, 0xA9, 0x03, 0x00}).U32LE(2), 8000u);

    // 2000 edges (1000 cycles) take 2.5 ms of on-phase, plus the off-phases they span.
    const auto periodTicks = channel0;
    EXPECT_GT(SpreadOverPhases({0x02, 0xD0, 0x07, 0x00, 0x00, 0x00, 0x00, 0x01}, periodTicks),
              50000.0);
}

TEST_F(FlickeringAcquisitionTest, SynchronisedAllInOneAveragesTheFlickerOut)
{
    // At depth 0.8 the pulses never stop, so the counted cycles span the whole window.
    OrviVirtualSetFlicker(&bare.inst, OrviVirtualSquare, 100.0, 0.8, 0.5);
    const auto rate = [](const LightReply &r) { return 12e6 * r.U32LE(2) / r.U32LE(14); };
    // 15 ms asked for, 100 Hz sent: without synchronisation the rate follows the phase, with it
    // the window covers two whole periods and the rate is the mean, 200 kHz.
    EXPECT_GT(SpreadOverPhases({0x04, 0x20, 0xBF, 0x02, 0x00, 0x00, 0x01, 0x64, 0x00}, rate),
              50000.0);
    EXPECT_LE(SpreadOverPhases({0x04, 0x20, 0xBF, 0x02, 0x00, 0x00, 0x01, 0x64, 0x80}, rate),
              200.0);
    bare.bus.timeUs = 1000;
    EXPECT_NEAR(rate(bare.Send({0x04, 0x20, 0xBF, 0x02, 0x00, 0x00, 0x01, 0x64, 0x80})), 200000.0,
                200.0);
}

TEST_F(AcquisitionTest, AllInOneIsUnknownToOlderFirmware)
{
    bare.inst.identity.firmwareVersion = 537;
    EXPECT_FALSE(bare.Send({0x04, 0x00, 0x9F, 0x24, 0x00, 0x00, 0x07}).handled);
    EXPECT_TRUE(bare.Send({0x01, 0x00, 0x9F, 0x24, 0x00}).handled);
}

TEST(AcquisitionCounting, CountsSaturateInsteadOfWrapping)
{
    struct Case {
        double value;
        uint32_t count;
    };
    const Case cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-3.0, 0},
        {0.99, 0},
        {7.9, 7},
        {4294967295.5, 0xFFFFFFFFu},
        {1e300, 0xFFFFFFFFu},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CountToU32(c.value), c.count) << c.value;
    }
    // A saturated sensor timed over a few edges still takes at least one tick.
    EXPECT_EQ(TicksForEdges(1e9, 2), 1u);
}

TEST(AcquisitionRobustness, AnyRequestBytesGiveABoundedAnswer)
{
    BareInstrument bare;
    bare.SetDarkCounts(1, 1, 1); // 6 MHz, beyond saturation
    SimRandom random(7);
    const uint8_t codes[] = {kFrequency, kPeriod, kAllInOne, kCapture, 0x03};
    for (int round = 0; round < 2000; ++round) {
        std::array<uint8_t, kPayloadSize> request{};
        for (uint8_t &byte : request) {
            byte = random.NextByte();
        }
        request[0] = codes[round % 5];
        bare.inst.identity.protocolLevel = static_cast<uint16_t>(round % 2);
        const LightReply reply = bare.Send(request);
        EXPECT_EQ(reply.handled, request[0] != 0x03);
        if (reply.handled) {
            EXPECT_EQ(reply.bytes[1], request[0]);
            // At most a whole 32-bit tick window stretched by one backlight period.
            EXPECT_LE(reply.busyUs, TicksToMicroseconds(0xFFFFFFFFull + 12000000ull));
        }
    }
}

} // namespace
} // namespace orvi_test
