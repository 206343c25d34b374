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

} // namespace
} // namespace orvi_test
