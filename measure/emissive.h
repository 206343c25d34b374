// Emissive measurement: the six procedures behind the measurement exports and their common tail.
#pragma once

#include <cstdint>

#include "orvi.h"
#include "instrument/instrument.h"
#include "measure/settings.h"

namespace orvi {

constexpr uint16_t kAIOMinimumFirmware = 538;

// Clears the counts, frequencies and results of the last measurement (edge counts stay).
void ResetMeasurementResults(OrviMeasurementStateBlock_t &block);

// Measures in the given procedure; on success result holds Y, x, y, z. OrviErrFunctionNotSupported
// when the current matrix gives no finite result; result is then untouched. The luminance unit is
// a label only: it changes no value, so no measurement takes it.
OrviStatus_t MeasureEmissive(CQuor2OrviCalibrator &instrument, EmissiveProcedure procedure,
                             double result[4]);

} // namespace orvi
