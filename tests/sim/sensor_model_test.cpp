#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "sensor_test_instrument.h"
#include "sim/sensor_model.h"

namespace orvi_test {
namespace {

TEST(SensorModel, FrequencyIsDarkSignalPlusLightThroughStoredCurves)
{
    BareInstrument bare;
    bare.SetDarkCounts(60000, 0xFFFFFFFF, 0); // 100 Hz, none, none
    for (int k = 0; k < kSpectrumSamples; ++k) {
        bare.SetSensitivity(0, k, 2.0f);
        bare.inst.light.radiance[k] = 0.001;
    }
    bare.SetSensitivity(1, 100, 1000.0f);                                 // 480 nm only
    bare.SetSensitivity(1, 101, std::numeric_limits<float>::quiet_NaN()); // erased cell
    bare.inst.light.radiance[100] = 0.25;
    for (int k = 0; k < kSpectrumSamples; ++k) {
        bare.SetSensitivity(2, k, std::numeric_limits<float>::quiet_NaN()); // erased curve
    }

    const ChannelValues hz = SensorFrequencies(bare.inst);
    EXPECT_NEAR(hz[0], 100.0 + 350 * 0.001 * 2.0 + 0.25 * 2.0, 1e-9);
    EXPECT_NEAR(hz[1], 0.25 * 1000.0, 1e-9);
    EXPECT_EQ(hz[2], 0.0);
}

TEST(SensorModel, NegativeAndRunawayResponsesStayWithinTheSensorsRange)
{
    BareInstrument bare;
    bare.SetSensitivity(0, 0, -5.0f);
    bare.SetSensitivity(1, 0, std::numeric_limits<float>::max());
    bare.inst.light.radiance[0] = 1.0e6;
    const ChannelValues hz = SensorFrequencies(bare.inst);
    EXPECT_EQ(hz[0], 0.0);
    EXPECT_EQ(hz[1], kSensorSaturationHz);
}

TEST(SensorModel, NoiseIsSeededAndOffMeansExact)
{
    BareInstrument first;
    BareInstrument second;
    for (BareInstrument *bare : {&first, &second}) {
        bare->SetDarkCounts(6000, 4000, 60000);
        bare->inst.light.noiseRelative = 0.01;
        bare->inst.light.noise.Seed(42);
    }
    const SensorSnapshot a = TakeSensorSnapshot(first.inst, 0.0);
    const SensorSnapshot b = TakeSensorSnapshot(second.inst, 0.0);
    const SensorSnapshot next = TakeSensorSnapshot(first.inst, 0.0);
    EXPECT_EQ(a.hz, b.hz);
    EXPECT_EQ(a.phase, b.phase);
    EXPECT_NE(a.hz, next.hz);
    for (int c = 0; c < kSensorChannels; ++c) {
        const double exact = SensorFrequencies(first.inst)[c];
        EXPECT_NE(a.hz[c], exact);
        EXPECT_NEAR(a.hz[c], exact, 0.05 * exact); // five standard deviations
        EXPECT_GE(a.phase[c], 0.0);
        EXPECT_LT(a.phase[c], 1.0);
    }

    first.inst.light.noiseRelative = 0.0;
    const SensorSnapshot exact = TakeSensorSnapshot(first.inst, 0.0);
    EXPECT_EQ(exact.hz, SensorFrequencies(first.inst));
    EXPECT_EQ(exact.phase, (ChannelValues{0.0, 0.0, 0.0}));
}

} // namespace
} // namespace orvi_test
