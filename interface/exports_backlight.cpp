// Backlight flicker exports: the frequency measurement and a single capture.
#include "orvi.h"

#include "interface/instrument_call.h"
#include "measure/backlight.h"

using namespace orvi;

OrviStatus_t OrviMeasureBacklightFrequency(void *handle, uint16_t *frequency)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (frequency == nullptr) {
            return OrviErrInvalidArgument;
        }
        return MeasureBacklightFrequency(instrument, frequency);
    });
}

OrviStatus_t OrviCaptureBacklight(void *handle, uint8_t interval, uint8_t samples[256])
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (samples == nullptr || interval == 0) {
            return OrviErrInvalidArgument;
        }
        return CaptureBacklight(instrument, interval, samples);
    });
}
