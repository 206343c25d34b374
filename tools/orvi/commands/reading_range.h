// Whether a reading is a reading, in the words the tool prints: the library's verdict on the
// last reading (orvi.h, OrviGetReadingVerdict), which judges what the channels do to Y and x, y.
#pragma once

#include <string>

#include "orvi.h"

namespace orvi::tool {

enum class ReadingRange {
    Ok,
    Under,
    Over
};

// "ok", "under" or "over".
std::string RangeName(ReadingRange range);
// The worse of two verdicts (over before under before ok), for a series of readings.
ReadingRange Worse(ReadingRange a, ReadingRange b);

// A verdict's range: no reading at all is under range.
ReadingRange RangeOf(const OrviReadingVerdict_t &verdict);
// The verdict on the last emissive or ambient reading of the instrument.
ReadingRange LastReadingRange(void *handle);
// Whether the last reading's x, y are the light's: its channels give an X + Y + Z other than 0
// and none is at its ceiling, where the ratio of the channels no longer follows the light.
bool LastChromaticityDefined(void *handle);

} // namespace orvi::tool
