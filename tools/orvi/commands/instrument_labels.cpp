#include "tools/orvi/commands/instrument_labels.h"

#include <cstring>

#include "orvi.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

std::string SerialNumber(void *handle)
{
    char serial[64] = "";
    Check(OrviGetSerialNumber(handle, serial), "reading the serial number");
    return std::string(serial, strnlen(serial, sizeof serial));
}

std::string CalibrationLabel(void *handle)
{
    CalibrationEntry *entry = nullptr;
    if (OrviGetCalibration(handle, &entry) != OrviSuccess || entry == nullptr) {
        return "unknown";
    }
    return std::string(entry->label, strnlen(entry->label, sizeof entry->label));
}

std::string MeasurementModeName(void *handle)
{
    OrviMeasurementMode_t mode = 0;
    OrviGetMeasurementMode(handle, &mode);
    switch (mode) {
    case OrviMeasurementModeAdaptivePeriod:
        return "adaptive period";
    case OrviMeasurementModeEstimatedPeriod:
        return "estimated period";
    case OrviMeasurementModeAIO:
        return "all-in-one";
    default:
        return "automatic (frequency, period for dim channels)";
    }
}

} // namespace orvi::tool
