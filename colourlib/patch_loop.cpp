// The patch loop: show, settle, measure, report, for each patch in turn.
#include <cmath>
#include <cstdio>
#include <string>

#include "colourlib/arguments.h"
#include "colourlib/instrument_settings.h"
#include "colourlib/patch_reading.h"
#include "colourlib/patch_wait.h"
#include "colourlib/reason.h"
#include "orvi_colour.h"

namespace orvi::colourlib {
namespace {

constexpr double kDefaultProbeSeconds = 0.05;
constexpr double kDefaultMaxSeconds = 10.0;

// Calls the source's finish once, however the run ends.
class FinishAtEnd {
public:
    explicit FinishAtEnd(const OrvcPatchSource_t &source) : source_(source) {}
    FinishAtEnd(const FinishAtEnd &) = delete;
    FinishAtEnd &operator=(const FinishAtEnd &) = delete;
    ~FinishAtEnd()
    {
        if (source_.finish != nullptr) {
            source_.finish(source_.context);
        }
    }

private:
    const OrvcPatchSource_t &source_;
};

bool ValidPatch(const OrvcPatch_t &patch)
{
    for (const double value : patch.rgb) {
        if (!(value >= 0.0 && value <= 1.0)) {
            return false;
        }
    }
    return true;
}

bool ValidOptions(const OrvcPatchLoopOptions_t &o)
{
    const auto nonNegative = [](double value) { return std::isfinite(value) && value >= 0.0; };
    return nonNegative(o.integrationSeconds) && nonNegative(o.precision) &&
           nonNegative(o.probeSeconds) && nonNegative(o.maxIntegrationSeconds);
}

std::string PatchName(const OrvcPatch_t &patch)
{
    char text[96];
    std::snprintf(text, sizeof text, "patch %u of %u (RGB %.4g %.4g %.4g)", patch.index + 1,
                  patch.count, patch.rgb[0], patch.rgb[1], patch.rgb[2]);
    return text;
}

ReadingOutcome Measure(void *instrument, const OrvcPatchLoopOptions_t &options,
                       const std::string &what)
{
    if (options.precision > 0.0) {
        const double probe =
            options.probeSeconds > 0.0 ? options.probeSeconds : kDefaultProbeSeconds;
        const double longest = options.maxIntegrationSeconds > 0.0 ? options.maxIntegrationSeconds
                                                                   : kDefaultMaxSeconds;
        return ReadToPrecision(instrument, options.precision, probe, longest, what);
    }
    if (options.integrationSeconds > 0.0) {
        return ReadAt(instrument, options.integrationSeconds, what);
    }
    return ReadOnce(instrument, what);
}

struct Run {
    void *instrument;
    const OrvcPatchSource_t &source;
    const OrvcPatchLoopOptions_t &options;
    char *why;
    size_t whySize;

    OrvcStatus_t One(OrvcPatch_t patch, OrvcPatchReading_t *reading) const
    {
        const std::string name = PatchName(patch);
        char sourceWhy[512] = "";
        const OrvcStatus_t shown = source.show(source.context, &patch, sourceWhy, sizeof sourceWhy);
        if (shown != OrvcOk) {
            const std::string reason = sourceWhy[0] != '\0' ? sourceWhy : OrvcStatusText(shown);
            WriteWhy(why, whySize, name + ": the patch source failed: " + reason);
            return OrvcErrPatchSource;
        }
        Wait(options.wait, options.waitContext, options.settleMs);
        const ReadingOutcome outcome = Measure(instrument, options, name);
        if (outcome.status != OrvcOk) {
            WriteWhy(why, whySize, outcome.why);
            return outcome.status;
        }
        *reading = outcome.reading;
        return OrvcOk;
    }

    OrvcStatus_t Report(const OrvcPatch_t &patch, const OrvcPatchReading_t &reading) const
    {
        if (options.measured != nullptr &&
            options.measured(options.measuredContext, &patch, &reading) != OrvcOk) {
            WriteWhy(why, whySize, PatchName(patch) + ": the run was stopped after this patch");
            return OrvcErrStopped;
        }
        return OrvcOk;
    }
};

} // namespace
} // namespace orvi::colourlib

using namespace orvi::colourlib;

extern "C" ORVC_API OrvcStatus_t OrvcMeasurePatches(void *instrument,
                                                    const OrvcPatchSource_t *source,
                                                    const OrvcPatch_t *patches, uint32_t count,
                                                    const OrvcPatchLoopOptions_t *options,
                                                    OrvcPatchReading_t *readings, uint32_t *done,
                                                    char *why, size_t whySize)
{
    const OrvcPatchLoopOptions_t none{};
    const OrvcPatchLoopOptions_t &chosen = options != nullptr ? *options : none;
    if (done != nullptr) {
        *done = 0;
    }
    if (source == nullptr || source->show == nullptr || (count > 0 && patches == nullptr) ||
        !ValidOptions(chosen)) {
        WriteWhy(why, whySize, "the patch source, the patches or an option is missing or invalid");
        return OrvcErrInvalidArgument;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!ValidPatch(patches[i])) {
            WriteWhy(why, whySize,
                     "patch " + std::to_string(i + 1) + ": an RGB value is outside 0..1");
            return OrvcErrInvalidArgument;
        }
    }
    const FinishAtEnd finish(*source);
    const KeptSettings kept(instrument);
    if (chosen.precision > 0.0) {
        OrviSetMeasurementMode(instrument, OrviMeasurementModeFrequency);
    }
    const Run run{instrument, *source, chosen, why, whySize};
    for (uint32_t i = 0; i < count; ++i) {
        OrvcPatch_t patch = patches[i];
        if (patch.count == 0) {
            patch.index = i;
            patch.count = count;
        }
        OrvcPatchReading_t reading{};
        const OrvcStatus_t status = run.One(patch, &reading);
        if (status != OrvcOk) {
            return status;
        }
        if (readings != nullptr) {
            readings[i] = reading;
        }
        if (done != nullptr) {
            *done = i + 1;
        }
        const OrvcStatus_t reported = run.Report(patch, reading);
        if (reported != OrvcOk) {
            return reported;
        }
    }
    return OrvcOk;
}
