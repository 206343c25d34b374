#include "measure/ambient.h"

#include "measure/acquisition.h"
#include "measure/sensor_conversions.h"
#include "measure/settings.h"
#include "measure/tristimulus.h"

OrviStatus_t MeasureAmbientLight(CQuor2OrviCalibrator &instrument, double yxyz[4])
{
    OrviMeasurementStateBlock_t &block = instrument.Block();
    if (block.openState != 1) {
        return OrviErrDeviceNotOpen;
    }
    const double seconds = block.integrationTime;
    block.integrationTicks = IntegrationTicks(seconds);
    uint32_t counts[3];
    const OrviStatus_t status = AcquireFrequency(instrument, block.integrationTicks, 0, counts);
    if (status != OrviSuccess) {
        return status;
    }
    double frequencies[3];
    for (int i = 0; i < 3; ++i) {
        frequencies[i] = FrequencyFromEdgeCount(counts[i], seconds);
    }
    double xyz[3];
    ApplyColourMatrix(block.ambientMatrix, frequencies, xyz);
    ChromaticityRecord(xyz, yxyz);
    return OrviSuccess;
}
