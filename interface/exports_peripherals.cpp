// LED, diffuser, analog sensor and boot-loader exports.
#include "orvi.h"

#include "interface/instrument_call.h"
#include "measure/peripherals.h"

using namespace orvi;

OrviStatus_t OrviSetLEDControl(void *handle, OrviLEDMode_t mode, double time1, double time2,
                               uint8_t count)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        return SetLEDControl(instrument, mode, time1, time2, count);
    });
}

OrviStatus_t OrviGetLEDControlSettings(void *handle, OrviLEDMode_t *mode, double *time1,
                                       double *time2, uint8_t *count)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        return GetLEDControlSettings(instrument, mode, time1, time2, count);
    });
}

OrviStatus_t OrviFuncSetLED(void *handle, uint8_t value)
{
    return CallOnInstrument(
        handle, [&](CQuor2OrviCalibrator &instrument) { return SetLEDRaw(instrument, value); });
}

OrviStatus_t OrviReadDiffuserPosition(void *handle, uint8_t *position)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        return ReadDiffuserPosition(instrument, position);
    });
}

OrviStatus_t OrviFuncMeasureAnalogSensorBuffer(void *handle, uint8_t selector, uint16_t *out)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        return ReadAnalogBlock(instrument, selector, kAnalogBufferParameter8,
                               kAnalogBufferParameter16, out);
    });
}

OrviStatus_t OrviFuncGetAnalogSensorBufferSize(void *handle, uint16_t *size)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        return GetAnalogSensorBufferSize(instrument, size);
    });
}

OrviStatus_t OrviFuncMeasureAnalogSensor(void *handle, uint8_t parameter8, uint16_t parameter16,
                                         uint16_t *out)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        return MeasureAnalogSensor(instrument, parameter8, parameter16, out);
    });
}

OrviStatus_t OrviFuncMeasureAnalogSensorSingle(void *handle, uint16_t *value)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        return MeasureAnalogSensorSingle(instrument, value);
    });
}

OrviStatus_t OrviFuncEnterBootLoaderMode(void *handle)
{
    return CallOnInstrument(
        handle, [&](CQuor2OrviCalibrator &instrument) { return EnterBootLoaderMode(instrument); });
}

// C++ linkage, declared outside extern "C": exported under its decorated name.
OrviStatus_t OrviMeasureAnalogSensorSingle(void *handle, unsigned short *value)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        if ((instrument.externalRecord.capabilityFlags & OrviCapabilityAnalog) == 0) {
            return OrviErrFunctionNotSupported;
        }
        return MeasureAnalogSensorSingle(instrument, value);
    });
}
