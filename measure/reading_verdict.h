// The record of the last reading and the verdict on it: each channel's range and uncertainty,
// carried through the reading's matrix to Y and x, y.
#pragma once

#include <cstdint>

#include "orvi.h"
#include "instrument/last_reading.h"
#include "measure/settings.h"

namespace orvi {

// The emissive reading the block now holds, right after `procedure` measured it.
LastReading EmissiveReading(const OrviMeasurementStateBlock_t &block, EmissiveProcedure procedure);

// An ambient reading: edge counts over the integration time through the ambient matrix.
LastReading AmbientReading(const OrviMeasurementStateBlock_t &block, const uint32_t counts[3]);

OrviReadingVerdict_t JudgeReading(const LastReading &reading);

} // namespace orvi
