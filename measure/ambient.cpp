#include "measure/ambient.h"

#include "measure/acquisition.h"
#include "measure/reading_verdict.h"
#include "colour/tristimulus.h"
#include "colour/matrix.h"

namespace orvi {

OrviStatus_t MeasureAmbientLight(CQuor2OrviCalibrator &instrument, double yxyz[4])
{
    OrviMeasurementStateBlock_t &block = instrument.Block();
    instrument.lastReading = LastReading{};
    if (!IsOpen(block)) {
        return OrviErrDeviceNotOpen;
    }
    uint32_t counts[3];
    double frequencies[3];
    const OrviStatus_t status =
        AcquireFrequencyOverIntegrationTime(instrument, counts, frequencies);
    if (status != OrviSuccess) {
        return status;
    }
    double xyz[3];
    double record[4];
    ApplyColourMatrix(block.ambientMatrix, frequencies, xyz);
    ChromaticityRecord(xyz, record);
    // An ambient matrix with no finite result (an erased calibration) gives no reading.
    if (!AllFinite(xyz, 3) || !AllFinite(record, 4)) {
        return OrviErrFunctionNotSupported;
    }
    for (int i = 0; i < 4; ++i) {
        yxyz[i] = record[i];
    }
    instrument.lastReading = AmbientReading(block, counts);
    return OrviSuccess;
}

} // namespace orvi
