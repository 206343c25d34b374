// The display's settling time, measured once: white to black and black to white in short
// readings.
#include <algorithm>
#include <cmath>
#include <string>

#include "colourlib/instrument_settings.h"
#include "colourlib/patch_reading.h"
#include "colourlib/patch_wait.h"
#include "colourlib/reason.h"
#include "orvi_colour.h"

namespace orvi::colourlib {
namespace {

constexpr double kDefaultReadingSeconds = 0.02;
constexpr uint32_t kDefaultMaxMs = 2000;
constexpr uint32_t kEndWaitMs = 1000; // what a display surely needs to settle
constexpr double kTolerance = 0.01;   // of the white-black range

struct Step {
    OrvcStatus_t status = OrvcOk;
    std::string why;
    double value = 0.0; // Y of a reading, or seconds of a transition
};

class SettleProbe {
public:
    SettleProbe(void *instrument, const OrvcPatchSource_t &source, double readingSeconds,
                uint32_t maxMs, WaitFunction wait, void *waitContext)
        : instrument_(instrument), source_(source), readingSeconds_(readingSeconds), maxMs_(maxMs),
          wait_(wait), waitContext_(waitContext)
    {
    }

    // Y once the colour has surely settled.
    Step EndValue(double level)
    {
        Step shown = Show(level);
        if (shown.status != OrvcOk) {
            return shown;
        }
        Wait(wait_, waitContext_, std::max(kEndWaitMs, maxMs_));
        return Read(level);
    }

    // Seconds from showing the colour until a short reading lands within the tolerance of end.
    Step Transition(double level, double end, double range)
    {
        Step shown = Show(level);
        if (shown.status != OrvcOk) {
            return shown;
        }
        for (double elapsed = readingSeconds_; elapsed <= maxMs_ / 1000.0 + 1e-9;
             elapsed += readingSeconds_) {
            const Step reading = Read(level);
            if (reading.status != OrvcOk) {
                return reading;
            }
            if (std::fabs(reading.value - end) <= kTolerance * range) {
                return Step{OrvcOk, "", elapsed};
            }
        }
        return Step{OrvcErrNotSettled,
                    "the light still moved " + std::to_string(maxMs_) + " ms after the change to " +
                        (level > 0.0 ? "white" : "black"),
                    0.0};
    }

private:
    Step Show(double level)
    {
        OrvcPatch_t patch{};
        patch.rgb[0] = patch.rgb[1] = patch.rgb[2] = level;
        patch.index = shown_++;
        patch.count = 4;
        char why[512] = "";
        const OrvcStatus_t status = source_.show(source_.context, &patch, why, sizeof why);
        if (status != OrvcOk) {
            return Step{OrvcErrPatchSource,
                        std::string("the patch source failed: ") +
                            (why[0] != '\0' ? why : OrvcStatusText(status)),
                        0.0};
        }
        return Step{};
    }

    Step Read(double level)
    {
        const ReadingOutcome outcome =
            ReadAt(instrument_, readingSeconds_, level > 0.0 ? "white" : "black");
        return Step{outcome.status, outcome.why, outcome.reading.xyz.Y};
    }

    void *instrument_;
    const OrvcPatchSource_t &source_;
    double readingSeconds_;
    uint32_t maxMs_;
    WaitFunction wait_;
    void *waitContext_;
    uint32_t shown_ = 0;
};

Step Settle(SettleProbe &probe)
{
    const Step white = probe.EndValue(1.0);
    if (white.status != OrvcOk) {
        return white;
    }
    const Step black = probe.EndValue(0.0);
    if (black.status != OrvcOk) {
        return black;
    }
    const double range = std::fabs(white.value - black.value);
    const Step rise = probe.Transition(1.0, white.value, range);
    if (rise.status != OrvcOk) {
        return rise;
    }
    const Step fall = probe.Transition(0.0, black.value, range);
    if (fall.status != OrvcOk) {
        return fall;
    }
    return Step{OrvcOk, "", std::max(rise.value, fall.value)};
}

} // namespace
} // namespace orvi::colourlib

using namespace orvi::colourlib;

extern "C" ORVC_API OrvcStatus_t OrvcMeasureSettleTime(void *instrument,
                                                       const OrvcPatchSource_t *source,
                                                       double readingSeconds, uint32_t maxMs,
                                                       void (*wait)(void *, uint32_t),
                                                       void *waitContext, uint32_t *settleMs,
                                                       char *why, size_t whySize)
{
    if (source == nullptr || source->show == nullptr || settleMs == nullptr ||
        !std::isfinite(readingSeconds) || readingSeconds < 0.0) {
        WriteWhy(why, whySize, "the patch source, the result or the reading time is invalid");
        return OrvcErrInvalidArgument;
    }
    Step result;
    {
        const KeptSettings kept(instrument);
        OrviSetMeasurementMode(instrument, OrviMeasurementModeFrequency);
        SettleProbe probe(instrument, *source,
                          readingSeconds > 0.0 ? readingSeconds : kDefaultReadingSeconds,
                          maxMs > 0 ? maxMs : kDefaultMaxMs, wait, waitContext);
        result = Settle(probe);
    }
    if (result.status != OrvcOk) {
        WriteWhy(why, whySize, result.why);
        return result.status;
    }
    *settleMs = static_cast<uint32_t>(std::ceil(result.value * 1000.0 - 1e-6));
    return OrvcOk;
}
