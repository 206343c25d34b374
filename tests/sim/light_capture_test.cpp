#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_virtual.h"
#include "sensor_test_instrument.h"
#include "support/wire_names.h"

namespace orvi_test {
namespace {

using Samples = std::array<uint8_t, 256>;

// The five exchanges of one capture at interval p, assembled into the 256 samples.
Samples Capture(BareInstrument &bare, uint8_t p, uint64_t *busyUs = nullptr)
{
    Samples samples{};
    const LightReply first = bare.Send({kCapture, p, 64});
    EXPECT_EQ(first.bytes[0], 0x00);
    EXPECT_EQ(first.bytes[1], kCapture);
    if (busyUs != nullptr) {
        *busyUs = first.busyUs;
    }
    std::copy(first.bytes.begin() + 3, first.bytes.begin() + 63, samples.begin());
    for (uint8_t piece : {15, 30, 45, 60}) {
        const LightReply reply = bare.Send({kCapture, 0, piece});
        EXPECT_EQ(reply.bytes[0], 0x00);
        EXPECT_EQ(reply.busyUs, 0u);
        const int count = piece == 60 ? 16 : 60;
        std::copy(reply.bytes.begin() + 3, reply.bytes.begin() + 3 + count,
                  samples.begin() + 4 * piece);
        if (piece == 60) {
            for (int i = 3 + 16; i < 64; ++i) {
                EXPECT_EQ(reply.bytes[i], 0) << i;
            }
        }
    }
    return samples;
}

// Upward crossings of the samples' mean: whole flicker cycles seen in the capture.
int MeanCrossings(const Samples &samples)
{
    double mean = 0.0;
    for (uint8_t s : samples) {
        mean += s;
    }
    mean /= samples.size();
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        crossings += samples[i - 1] < mean && samples[i] >= mean;
    }
    return crossings;
}

TEST(LightCapture, SamplesFollowASinusoidPointByPoint)
{
    BareInstrument bare;
    bare.bus.timeUs = 0;
    OrviVirtualSetLightD65(&bare.inst, 100.0);
    OrviVirtualSetFlicker(&bare.inst, OrviVirtualSine, 250.0, 0.3, 0.5);
    uint64_t busyUs = 0;
    const Samples samples = Capture(bare, 10, &busyUs);
    EXPECT_EQ(busyUs, 256u * 10u * 100u);
    for (int i = 0; i < 256; ++i) {
        // Sample i at i ms: a quarter period apart at 250 Hz.
        const double expected =
            50.0 * (1.0 + 0.3 * std::sin(2.0 * std::numbers::pi * 250.0 * i * 1e-3));
        EXPECT_NEAR(samples[i], expected, 0.5 + 1e-9) << i;
    }
}

TEST(LightCapture, DominantPeriodMatchesTheFlicker)
{
    struct Case {
        int waveform;
        double hz;
        uint8_t p;
    };
    const Case cases[] = {
        {OrviVirtualSine, 120.0, 5},
        {OrviVirtualSine, 480.0, 6},
        {OrviVirtualSquare, 75.0, 20},
        {OrviVirtualSquare, 300.0, 10},
    };
    for (const Case &c : cases) {
        BareInstrument bare;
        bare.bus.timeUs = 123457; // any phase
        OrviVirtualSetLightD65(&bare.inst, 60.0);
        OrviVirtualSetFlicker(&bare.inst, c.waveform, c.hz, 0.5, 0.5);
        const double cycles = 256 * c.p * 1e-4 * c.hz;
        EXPECT_NEAR(MeanCrossings(Capture(bare, c.p)), cycles, 1.0) << c.hz;
    }
}

TEST(LightCapture, SquareWaveKeepsItsMeanAndDutyCycle)
{
    BareInstrument bare;
    bare.bus.timeUs = 1000;                   // a tenth into a period: no sample falls on an edge
    OrviVirtualSetLightD65(&bare.inst, 34.0); // mean level 17
    OrviVirtualSetFlicker(&bare.inst, OrviVirtualSquare, 100.0, 1.0, 0.25);
    // 2.5 ms apart: four samples in each of 64 whole periods, one of them in the on phase.
    const Samples samples = Capture(bare, 25);
    int on = 0;
    double sum = 0.0;
    for (uint8_t s : samples) {
        EXPECT_TRUE(s == 0 || s == 68) << int(s);
        on += s != 0;
        sum += s;
    }
    EXPECT_EQ(on, 64);
    EXPECT_DOUBLE_EQ(sum / 256.0, 17.0);
}

TEST(LightCapture, MeanLevelFollowsLuminanceAndClips)
{
    struct Case {
        double luminance;
        uint8_t level;
    };
    const Case cases[] = {{0.0, 0}, {0.8, 0}, {2.0, 1}, {100.0, 50}, {508.0, 254}, {600.0, 255}, {1e6, 255}};
    for (const Case &c : cases) {
        BareInstrument bare;
        OrviVirtualSetLightD65(&bare.inst, c.luminance);
        const Samples samples = Capture(bare, 3);
        for (uint8_t s : samples) {
            ASSERT_EQ(s, c.level) << c.luminance;
        }
    }
}

TEST(LightCapture, IntegratedSamplesCountTheLightOverTheirInterval)
{
    BareInstrument bare;
    bare.bus.timeUs = 300;
    OrviVirtualSetLightD65(&bare.inst, 100.0);
    OrviVirtualSetCaptureModel(&bare.inst, OrviVirtualCaptureIntegrated, 1.0);
    // 1 ms intervals are a quarter period of 250 Hz: each sample is the sine's mean over it.
    OrviVirtualSetFlicker(&bare.inst, OrviVirtualSine, 250.0, 0.6, 0.5);
    const Samples sine = Capture(bare, 10);
    const double w = 2.0 * std::numbers::pi * 250.0;
    for (int i = 0; i < 256; ++i) {
        const double t = 300e-6 + i * 1e-3;
        const double expected = 100.0 * (1.0 + 0.6 * (std::cos(w * t) - std::cos(w * (t + 1e-3))) /
                                                   (w * 1e-3));
        EXPECT_NEAR(sine[i], expected, 0.5 + 1e-6) << i;
    }
    // A flicker whose period is the interval disappears, and a gain not above 0 is the default.
    OrviVirtualSetFlicker(&bare.inst, OrviVirtualSquare, 1000.0, 1.0, 0.3);
    OrviVirtualSetCaptureModel(&bare.inst, OrviVirtualCaptureIntegrated, 0.0);
    for (uint8_t s : Capture(bare, 10)) {
        ASSERT_EQ(s, 50);
    }
    OrviVirtualSetCaptureModel(&bare.inst, OrviVirtualCaptureInstantaneous, 0.0);
    const Samples instantaneous = Capture(bare, 3);
    EXPECT_NE(*std::min_element(instantaneous.begin(), instantaneous.end()),
              *std::max_element(instantaneous.begin(), instantaneous.end()));
}

TEST(LightCapture, NoiseIsSeededAndDarkStaysNearZero)
{
    BareInstrument first, second;
    for (BareInstrument *bare : {&first, &second}) {
        OrviVirtualSetLightD65(&bare->inst, 100.0);
        OrviVirtualSetNoise(&bare->inst, 0.001, 99);
    }
    const Samples a = Capture(first, 10);
    EXPECT_EQ(a, Capture(second, 10));
    int varied = 0;
    for (uint8_t s : a) {
        EXPECT_NEAR(s, 50, 3);
        varied += s != 50;
    }
    EXPECT_GT(varied, 0);

    OrviVirtualSetDark(&first.inst);
    for (uint8_t s : Capture(first, 10)) {
        EXPECT_LE(s, 3);
    }
}

TEST(LightCapture, ZeroIntervalIsRejectedAndOlderFirmwareLacksTheCommand)
{
    BareInstrument bare;
    OrviVirtualSetLightD65(&bare.inst, 100.0);
    const LightReply rejected = bare.Send({kCapture, 0, 64});
    EXPECT_TRUE(rejected.handled);
    EXPECT_EQ(rejected.bytes[0], 0x81);
    EXPECT_EQ(rejected.busyUs, 0u);
    EXPECT_EQ(bare.Send({kCapture, 0, 15}).bytes[3], 0); // nothing was captured

    bare.inst.identity.firmwareVersion = 537;
    EXPECT_FALSE(bare.Send({kCapture, 10, 64}).handled);
}

} // namespace
} // namespace orvi_test
