// The verdict on the last reading of an instrument.
#include "orvi.h"
#include "interface/instrument_call.h"
#include "measure/reading_verdict.h"

using namespace orvi;

extern "C" {

ORVI_API OrviStatus_t OrviGetReadingVerdict(void *handle, OrviReadingVerdict_t *verdict)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (verdict == nullptr) {
            return OrviErrInvalidArgument;
        }
        *verdict = JudgeReading(instrument.lastReading);
        return OrviSuccess;
    });
}

} // extern "C"
