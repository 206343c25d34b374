// Exports of the measurement state block and its two matrices.
#include "orvi.h"
#include "interface/registry.h"

extern "C" {

ORVI_API OrviStatus_t OrviFuncGetCalDataBlock(void *handle, OrviMeasurementStateBlock_t **block)
{
    CQuor2OrviCalibrator *instrument = FindInstrument(handle);
    if (instrument == nullptr) {
        return OrviErrInvalidDeviceHandle;
    }
    *block = &instrument->Block();
    return OrviSuccess;
}

ORVI_API OrviStatus_t OrviFuncGetCurrentMatrix(void *handle, double **matrix)
{
    CQuor2OrviCalibrator *instrument = FindInstrument(handle);
    if (instrument == nullptr) {
        return OrviErrInvalidDeviceHandle;
    }
    *matrix = instrument->Block().currentMatrix;
    return OrviSuccess;
}

ORVI_API OrviStatus_t OrviFuncGetAmbientMatrix(void *handle, double **matrix)
{
    CQuor2OrviCalibrator *instrument = FindInstrument(handle);
    if (instrument == nullptr) {
        return OrviErrInvalidDeviceHandle;
    }
    *matrix = instrument->Block().ambientMatrix;
    return OrviSuccess;
}

} // extern "C"
