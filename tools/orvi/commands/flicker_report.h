// What orvi flicker reports of a flicker analysis: the record's fields, the words for the verdict
// and the IEEE 1789 class, and the capture it shows (samples and plot).
#pragma once

#include <cstdint>
#include <string>

#include "orvi_colour.h"
#include "tools/orvi/commands/reading_range.h"
#include "tools/orvi/output.h"

namespace orvi::tool {

// "measured", "steady", "too-dim", "saturated" or "beyond-range".
std::string VerdictName(OrvcFlickerVerdict_t verdict);
// "no-effect", "low-risk" or "risk"; empty for no class.
std::string Ieee1789Name(OrvcIeee1789Class_t ieeeClass);

// Saturated captures are over range, too dim ones under; everything else is ok.
ReadingRange FlickerRange(const OrvcFlickerResult_t &result);

// The metrics as record fields: no value where the verdict gives none.
Record FlickerRecord(const OrvcFlickerResult_t &result);

// For a measured flicker with metrics its captures' phases cannot give, a sentence saying which
// and why; empty otherwise.
std::string UnshownMetricsSentence(const OrvcFlickerResult_t &result);

// The interval of the capture shown with the result: about eight periods of a measured flicker,
// 1000 samples per second otherwise.
uint8_t ShownInterval(const OrvcFlickerResult_t &result);

} // namespace orvi::tool
