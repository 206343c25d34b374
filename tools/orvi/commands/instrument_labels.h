// The instrument behind a run in the words the tool's files and reports give it: its serial
// number, the calibration it measures with and its measurement mode.
#pragma once

#include <string>

namespace orvi::tool {

// Throws ToolFailure when the instrument does not answer.
std::string SerialNumber(void *handle);
// The label of the calibration entry in use; "unknown" when none can be read.
std::string CalibrationLabel(void *handle);
// The mode the instrument measures in (OrviGetMeasurementMode), as a short phrase.
std::string MeasurementModeName(void *handle);

} // namespace orvi::tool
