// One reading of a patch through the public instrument interface: at a fixed integration time,
// or at the time a short first reading says reaches a repeatability of Y.
#pragma once

#include <string>

#include "orvi_colour.h"

namespace orvi::colourlib {

struct ReadingOutcome {
    OrvcStatus_t status = OrvcOk;
    std::string why; // set when status is not OrvcOk
    OrvcPatchReading_t reading{};
};

// One emissive reading at the integration time set on the instrument; `what` names the reading
// in the sentence of a failure.
ReadingOutcome ReadOnce(void *instrument, const std::string &what);

// One reading at `seconds` of integration (set first).
ReadingOutcome ReadAt(void *instrument, double seconds, const std::string &what);

// The relative standard deviation of Y that a frequency reading of `seconds` has, from the
// sensor frequencies of the last reading through the current matrix: each channel's count is
// good to one edge, uniformly, so its frequency to 1 / (2 T sqrt(12)). 0 when Y is not positive.
double RepeatabilityOfY(void *instrument, double seconds);

// A probe reading, then one at the time that reaches `precision` (within the limits).
ReadingOutcome ReadToPrecision(void *instrument, double precision, double probeSeconds,
                               double maxSeconds, const std::string &what);

} // namespace orvi::colourlib
