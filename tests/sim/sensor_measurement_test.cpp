// The light and sensor model through the SDK's own measurement: what a caller of the exports
// sees from a factory-calibrated virtual instrument.
#include <gtest/gtest.h>

#include "support/virtual_instrument_fixture.h"

namespace orvi_test {
namespace {

class SensorMeasurementTest : public OpenInstrumentTest {};

TEST_F(SensorMeasurementTest, IlluminantAThroughTheGenericMatrixInEveryProcedure)
{
    OrviVirtualSetLightBlackbody(instrument, 2856.0, 100.0);
    for (OrviMeasurementMode_t mode :
         {OrviMeasurementModeAutomatic, OrviMeasurementModeFrequency,
          OrviMeasurementModeAdaptivePeriod, OrviMeasurementModeEstimatedPeriod,
          OrviMeasurementModeAIO}) {
        double yxyz[4] = {};
        ASSERT_EQ(OrviMeasure(handle, 1, mode, yxyz), OrviSuccess) << mode;
        EXPECT_NEAR(yxyz[0], 100.0, 1.0) << mode;
        EXPECT_NEAR(yxyz[1], 0.44757, 0.002) << mode;
        EXPECT_NEAR(yxyz[2], 0.40745, 0.002) << mode;
    }
}

TEST_F(SensorMeasurementTest, MeasuringTakesItsTimeOnTheBusClock)
{
    OrviVirtualSetLightD65(instrument, 100.0);
    double yxyz[4] = {};
    const uint64_t before = OrviVirtualBusTimeUs(bus);
    ASSERT_EQ(OrviMeasure(handle, 1, OrviMeasurementModeFrequency, yxyz), OrviSuccess);
    EXPECT_GE(OrviVirtualBusTimeUs(bus) - before, 200000u); // the 0.2 s integration time
}

TEST_F(SensorMeasurementTest, DimLightIsMeasuredByPeriodAndStaysAccurate)
{
    // 0.5 cd/m^2: every channel under 50 Hz, fewer than 20 edges in 0.2 s.
    OrviVirtualSetLightD65(instrument, 0.5);
    double yxyz[4] = {};
    ASSERT_EQ(OrviMeasure(handle, 1, OrviMeasurementModeAutomatic, yxyz), OrviSuccess);
    EXPECT_NEAR(yxyz[0], 0.5, 0.01);
    OrviMeasurementStateBlock_t *block = Block();
    for (int c = 0; c < 3; ++c) {
        EXPECT_LT(block->frequencyCounts[c], 20u) << c;
        EXPECT_GT(block->edgeCounts[c], 2u) << c; // re-measured with adapted edge counts
    }
}

} // namespace
} // namespace orvi_test
