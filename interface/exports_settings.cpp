// Set and Get exports of the measurement settings.
#include "orvi.h"

#include "interface/instrument_call.h"
#include "measure/settings.h"

using namespace orvi;

namespace {

constexpr uint16_t kMaxBacklightFrequency = 32767;
constexpr uint8_t kMaxBacklightSync = 1;

} // namespace

extern "C" {

ORVI_API OrviStatus_t OrviSetMeasurementMode(void *handle, OrviMeasurementMode_t mode)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        const EmissiveProcedure procedure = InternalModeFromExternal(mode);
        if (IsClosed(instrument.Block())) {
            return OrviErrDeviceNotOpen;
        }
        SetProcedure(instrument.Block(), procedure);
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviGetMeasurementMode(void *handle, OrviMeasurementMode_t *mode)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (IsClosed(instrument.Block())) {
            return OrviErrDeviceNotOpen;
        }
        *mode = ExternalModeFromInternal(GetProcedure(instrument.Block()));
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviSetLuminanceUnits(void *handle, OrviLuminanceUnits_t units)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (IsClosed(instrument.Block())) {
            return OrviErrDeviceNotOpen;
        }
        instrument.Block().luminanceUnit = LuminanceUnitFromExternal(units);
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviGetLuminanceUnits(void *handle, OrviLuminanceUnits_t *units)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (IsClosed(instrument.Block())) {
            return OrviErrDeviceNotOpen;
        }
        *units = LuminanceUnitFromExternal(instrument.Block().luminanceUnit);
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviSetIntegrationTime(void *handle, double seconds)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        // Times from about 357.9 s on have no 32-bit tick count and are refused like
        // non-positive ones.
        if (!IntegrationTimeAccepted(seconds)) {
            return OrviErrInvalidArgument;
        }
        ApplyIntegrationTime(instrument.Block(), seconds);
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviGetIntegrationTime(void *handle, double *seconds)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        *seconds = instrument.Block().integrationTime;
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviSetTargetLCDTime(void *handle, double seconds)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        ApplyTargetLCDTime(instrument.Block(), seconds);
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviGetTargetLCDTime(void *handle, double *seconds)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        *seconds = instrument.Block().targetLCDTime;
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviSetBacklightFreq(void *handle, uint16_t frequency)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (frequency > kMaxBacklightFrequency) {
            return OrviErrInvalidArgument;
        }
        instrument.backlightFrequency = frequency;
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviGetBacklightFreq(void *handle, uint16_t *frequency)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (frequency == nullptr) {
            return OrviErrInvalidArgument;
        }
        *frequency = instrument.backlightFrequency;
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviSetBacklightFreqSync(void *handle, uint8_t sync)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (sync > kMaxBacklightSync) {
            return OrviErrInvalidArgument;
        }
        instrument.backlightFrequencySync = sync;
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviGetBacklightFreqSync(void *handle, uint8_t *sync)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (sync == nullptr) {
            return OrviErrInvalidArgument;
        }
        *sync = instrument.backlightFrequencySync;
        return OrviSuccess;
    });
}

} // extern "C"
