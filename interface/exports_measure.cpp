// Emissive and ambient measurement exports, the stored results and the two conversions.
#include "orvi.h"
#include "interface/instrument_call.h"
#include "measure/ambient.h"
#include "measure/emissive.h"
#include "measure/settings.h"
#include "colour/tristimulus.h"

using namespace orvi;

namespace {

constexpr uint8_t kCalibrationValid = 255;

bool EmissiveOffered(const CQuor2OrviCalibrator &instrument)
{
    const ExternalEEStruct &record = instrument.externalRecord;
    return (record.capabilityFlags & OrviCapabilityEmissive) != 0 &&
           record.sensitivity.emissiveCalStatus == kCalibrationValid;
}

bool AmbientOffered(const CQuor2OrviCalibrator &instrument)
{
    const ExternalEEStruct &record = instrument.externalRecord;
    return (record.capabilityFlags & OrviCapabilityAmbient) != 0 &&
           record.ambientCalStatus == kCalibrationValid;
}

// The three values of a result kind as the block holds them; null for an unknown kind.
const double *StoredResult(const OrviMeasurementStateBlock_t &block, uint32_t kind)
{
    switch (kind) {
    case OrviResultYxy:
        return block.lastYxyz;
    case OrviResultXYZ:
        return block.lastXYZ;
    case OrviResultRGB:
        return block.lastRGB;
    default:
        return nullptr;
    }
}

// Capability and calibration status, then the open state, then the stored mode's procedure
// with yxyz as the result record.
OrviStatus_t MeasureStoredMode(CQuor2OrviCalibrator &instrument, double yxyz[4])
{
    if (!EmissiveOffered(instrument)) {
        return OrviErrFunctionNotSupported;
    }
    OrviMeasurementStateBlock_t &block = instrument.Block();
    if (!IsOpen(block)) {
        return OrviErrDeviceNotOpen;
    }
    return MeasureEmissive(instrument, GetProcedure(block), yxyz);
}

// Measures in the stored mode and copies the stored result of one kind out on success.
OrviStatus_t MeasureStoredKind(void *handle, uint32_t kind, double out[3])
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        double record[4];
        const OrviStatus_t status = MeasureStoredMode(instrument, record);
        if (status == OrviSuccess) {
            CopyThree(StoredResult(instrument.Block(), kind), out);
        }
        return status;
    });
}

} // namespace

extern "C" {

ORVI_API OrviStatus_t OrviMeasureRGB(void *handle, double rgb[3])
{
    return MeasureStoredKind(handle, OrviResultRGB, rgb);
}

ORVI_API OrviStatus_t OrviMeasureXYZ(void *handle, double xyz[3])
{
    return MeasureStoredKind(handle, OrviResultXYZ, xyz);
}

ORVI_API OrviStatus_t OrviMeasureYxy(void *handle, double yxyz[4])
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        return MeasureStoredMode(instrument, yxyz);
    });
}

ORVI_API OrviStatus_t OrviMeasure(void *handle, OrviLuminanceUnits_t /*luminanceUnits*/,
                                  OrviMeasurementMode_t mode, double yxyz[4])
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (!EmissiveOffered(instrument)) {
            return OrviErrFunctionNotSupported;
        }
        return MeasureEmissive(instrument, InternalModeFromExternal(mode), yxyz);
    });
}

ORVI_API OrviStatus_t OrviGetLastMeasurement(void *handle, uint32_t kind, uint32_t /*reserved*/,
                                             double out[3])
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        const double *stored = StoredResult(instrument.Block(), kind);
        if (stored != nullptr) {
            CopyThree(stored, out);
        }
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviFuncRGBToXYZ(void *handle, const double rgb[3], double xyz[3])
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        ApplyColourMatrix(instrument.Block().currentMatrix, rgb, xyz);
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviFuncRGBToYxy(void *handle, const double rgb[3], double yxy[3])
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        double xyz[3];
        ApplyColourMatrix(instrument.Block().currentMatrix, rgb, xyz);
        const double sum = xyz[0] + xyz[1] + xyz[2];
        // Unlike a measurement, a conversion with a zero sum reports all zeros.
        if (sum == 0.0) {
            yxy[0] = yxy[1] = yxy[2] = 0.0;
            return OrviSuccess;
        }
        yxy[0] = xyz[1];
        yxy[1] = xyz[0] / sum;
        yxy[2] = xyz[1] / sum;
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviMeasureAmbient(void *handle, double yxyz[4])
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (!AmbientOffered(instrument)) {
            return OrviErrFunctionNotSupported;
        }
        return MeasureAmbientLight(instrument, yxyz);
    });
}

} // extern "C"
