#include "colourlib/patch_reading.h"

#include <algorithm>
#include <cmath>

#include "orvi.h"

namespace orvi::colourlib {

namespace {

ReadingOutcome Failed(OrviStatus_t status, const std::string &what)
{
    ReadingOutcome outcome;
    outcome.status = OrvcErrMeasurement;
    outcome.why = what + ": the instrument failed the reading: " + OrviGetStatusName(status) +
                  " (" + OrviGetStatusText(status) + ")";
    return outcome;
}

} // namespace

ReadingOutcome ReadOnce(void *instrument, const std::string &what)
{
    double xyz[3] = {};
    const OrviStatus_t status = OrviMeasureXYZ(instrument, xyz);
    if (status != OrviSuccess) {
        return Failed(status, what);
    }
    ReadingOutcome outcome;
    outcome.reading.xyz = {xyz[0], xyz[1], xyz[2]};
    OrviGetIntegrationTime(instrument, &outcome.reading.integrationSeconds);
    return outcome;
}

ReadingOutcome ReadAt(void *instrument, double seconds, const std::string &what)
{
    const OrviStatus_t status = OrviSetIntegrationTime(instrument, seconds);
    if (status != OrviSuccess) {
        return Failed(status, what);
    }
    return ReadOnce(instrument, what);
}

double RepeatabilityOfY(void *instrument, double seconds)
{
    OrviMeasurementStateBlock_t *block = nullptr;
    double xyz[3] = {};
    if (OrviFuncGetCalDataBlock(instrument, &block) != OrviSuccess || block == nullptr ||
        OrviGetLastMeasurement(instrument, OrviResultXYZ, 0, xyz) != OrviSuccess ||
        !(xyz[1] > 0.0)) {
        return 0.0;
    }
    const double channelDeviation = 1.0 / (2.0 * seconds * std::sqrt(12.0));
    double variance = 0.0;
    for (int c = 0; c < 3; ++c) {
        const double term = block->currentMatrix[3 + c] * channelDeviation;
        variance += term * term;
    }
    return std::sqrt(variance) / xyz[1];
}

ReadingOutcome ReadToPrecision(void *instrument, double precision, double probeSeconds,
                               double maxSeconds, const std::string &what)
{
    constexpr int kRefinements = 3;
    ReadingOutcome outcome = ReadAt(instrument, probeSeconds, what);
    double seconds = probeSeconds;
    double repeatability = RepeatabilityOfY(instrument, seconds);
    // The deviation falls as 1 / T: read at the time that brings it down to the precision, and
    // again while the better reading's Y (short readings of dim light overstate it) says the
    // time was short.
    for (int step = 0; step < kRefinements && outcome.status == OrvcOk && seconds < maxSeconds &&
                       !(repeatability > 0.0 && repeatability <= precision);
         ++step) {
        seconds = repeatability > 0.0
                      ? std::min(maxSeconds,
                                 std::max(seconds * repeatability / precision, seconds * 1.05))
                      : maxSeconds;
        outcome = ReadAt(instrument, seconds, what);
        repeatability = RepeatabilityOfY(instrument, seconds);
    }
    outcome.reading.repeatabilityY = repeatability;
    return outcome;
}

} // namespace orvi::colourlib
