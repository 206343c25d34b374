// The flicker analysis's C entry points: the pure analysis of captures, the driver that takes
// them through OrviCaptureBacklight, and the IEEE 1789 class.
#include <algorithm>
#include <cmath>
#include <string>

#include "colourlib/arguments.h"
#include "colourlib/flicker_analysis.h"
#include "colourlib/flicker_phase.h"
#include "colourlib/reason.h"
#include "orvi.h"
#include "orvi_colour.h"

using namespace orvi::colourlib;

namespace {

constexpr uint8_t kPlanIntervals[] = {1, 7, 40}; // 10000, 1428.6 and 250 samples per second
constexpr double kPeriodsInLastCapture = 8.0;
// The last capture's samples should fall in nearly every phase bin of the period.
constexpr int kWellVisitedBins = kPhaseBins * 7 / 8;
// Longer intervals are taken only to fit eight periods (a second's capture at most otherwise).
constexpr int kLongestLastInterval = 40;
// A capture tells two frequencies apart where a sine at one strays this much from repeating at
// the other.
constexpr double kTellsApart = 0.5;
constexpr double kPi = 3.141592653589793;

// The shortest interval that puts about eight periods of `hertz` in a capture or more and whose
// samples meet nearly every phase of its period; where the period is close to a whole number of
// sampling intervals, a longer one lets the samples drift through it. Where no interval does
// (the period is a short whole multiple of 100 us), the one meeting the most phases.
uint8_t LastInterval(double hertz, double uncertainty)
{
    const double periods = std::ceil(kPeriodsInLastCapture * 10000.0 / (256.0 * hertz));
    int best = static_cast<int>(std::fmin(std::fmax(periods, 1.0), 255.0));
    int bestVisited = 0;
    for (int interval = best; interval <= std::max(best, kLongestLastInterval); ++interval) {
        const int visited = PhaseBinsVisited(static_cast<uint8_t>(interval), hertz, uncertainty);
        if (visited >= kWellVisitedBins) {
            return static_cast<uint8_t>(interval);
        }
        if (visited > bestVisited) {
            bestVisited = visited;
            best = interval;
        }
    }
    return static_cast<uint8_t>(best);
}

// The shortest unplanned interval at which a sine at `hertz` does not repeat at `mirror` (a
// short one, as integrated samples smooth a fast flicker away); 0 where none up to the longest.
uint8_t TellingInterval(double hertz, double mirror)
{
    for (int interval = 2; interval <= kLongestLastInterval; ++interval) {
        if (std::find(std::begin(kPlanIntervals), std::end(kPlanIntervals), interval) !=
            std::end(kPlanIntervals)) {
            continue;
        }
        OrvcFlickerCapture_t sine{};
        sine.interval = static_cast<uint8_t>(interval);
        for (int n = 0; n < 256; ++n) {
            const double cycles = n * interval * 1e-4 * hertz;
            sine.samples[n] =
                static_cast<uint8_t>(std::lround(128.0 + 100.0 * std::sin(2.0 * kPi * cycles)));
        }
        if (PhaseDispersion(sine, mirror, 256) >= kTellsApart) {
            return static_cast<uint8_t>(interval);
        }
    }
    return 0;
}

OrvcStatus_t Capture(void *handle, uint8_t interval, OrvcFlickerCapture_t &capture,
                     OrvcFlickerResult_t *result, char *why, size_t whySize)
{
    capture.interval = interval;
    const OrviStatus_t status = OrviCaptureBacklight(handle, interval, capture.samples);
    if (status == OrviSuccess) {
        return OrvcOk;
    }
    *result = OrvcFlickerResult_t{};
    result->instrumentStatus = status;
    WriteWhy(why, whySize,
             "the capture every " + std::to_string(interval * 100) + " us failed with status " +
                 std::to_string(status));
    return OrvcErrCaptureFailed;
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcAnalyseFlicker(const OrvcFlickerCapture_t *captures,
                                                    size_t count, OrvcFlickerResult_t *result,
                                                    char *why, size_t whySize)
{
    if (!NoneNull(captures, result)) {
        WriteWhy(why, whySize, "the captures and the result must not be null");
        return OrvcErrInvalidArgument;
    }
    if (count == 0 || count > ORVC_FLICKER_MAX_CAPTURES) {
        WriteWhy(why, whySize,
                 "between 1 and " + std::to_string(ORVC_FLICKER_MAX_CAPTURES) +
                     " captures are analysed, not " + std::to_string(count));
        return OrvcErrInvalidArgument;
    }
    for (size_t i = 0; i < count; ++i) {
        if (captures[i].interval == 0) {
            WriteWhy(why, whySize, "capture " + std::to_string(i) + " has an interval of 0");
            return OrvcErrInvalidArgument;
        }
    }
    *result = AnalyseFlicker(captures, count);
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcMeasureFlicker(void *handle, OrvcFlickerResult_t *result,
                                                    char *why, size_t whySize)
{
    if (result == nullptr) {
        WriteWhy(why, whySize, "the result must not be null");
        return OrvcErrInvalidArgument;
    }
    OrvcFlickerCapture_t captures[5];
    size_t count = 0;
    for (uint8_t interval : kPlanIntervals) {
        const OrvcStatus_t status =
            Capture(handle, interval, captures[count++], result, why, whySize);
        if (status != OrvcOk) {
            return status;
        }
    }
    double uncertainty = 0.0, mirror = 0.0;
    OrvcFlickerResult_t first = AnalyseFlicker(captures, count, &uncertainty, &mirror);
    const uint8_t telling = first.verdict == OrvcFlickerMeasured && mirror > 0.0
                                ? TellingInterval(first.frequencyHz, mirror)
                                : 0;
    if (telling != 0) {
        const OrvcStatus_t status =
            Capture(handle, telling, captures[count++], result, why, whySize);
        if (status != OrvcOk) {
            return status;
        }
        first = AnalyseFlicker(captures, count, &uncertainty);
    }
    if (first.verdict == OrvcFlickerMeasured) {
        const uint8_t interval = LastInterval(first.frequencyHz, uncertainty);
        bool planned = false;
        for (uint8_t p : kPlanIntervals) {
            planned = planned || p == interval;
        }
        if (!planned) {
            const OrvcStatus_t status =
                Capture(handle, interval, captures[count++], result, why, whySize);
            if (status != OrvcOk) {
                return status;
            }
            first = AnalyseFlicker(captures, count);
        }
    }
    *result = first;
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcIeee1789Classify(double hertz, double percentFlicker,
                                                      OrvcIeee1789Class_t *ieeeClass)
{
    if (ieeeClass == nullptr || !AllFinite(hertz, percentFlicker) || !(hertz > 0.0) ||
        percentFlicker < 0.0 || percentFlicker > 100.0) {
        return OrvcErrInvalidArgument;
    }
    *ieeeClass = Ieee1789Class(hertz, percentFlicker);
    return OrvcOk;
}
