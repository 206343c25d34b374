#include "tools/orvi/commands/display_measure.h"

#include "tools/orvi/commands/instrument_labels.h"
#include "tools/orvi/commands/reading_range.h"
#include "tools/orvi/files/cgats_readings.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

struct Collected {
    void *handle;
    std::vector<DisplayReading> *readings;
};

// The verdict is read at once, while the reading is still the instrument's last.
OrvcStatus_t Keep(void *context, const OrvcPatch_t *, const OrvcPatchReading_t *reading)
{
    auto &collected = *static_cast<Collected *>(context);
    DisplayReading kept;
    kept.xyz = reading->xyz;
    OrviGetReadingVerdict(collected.handle, &kept.verdict);
    collected.readings->push_back(kept);
    return OrvcOk;
}

} // namespace

std::vector<DisplayReading> MeasurePatchesOnDisplay(Session &session, const OrvcPatchSource_t &source,
                                                    const DisplayOptions &options,
                                                    const std::vector<OrvcPatch_t> &patches,
                                                    double integrationSeconds)
{
    void *handle = session.OpenInstrument();
    std::vector<DisplayReading> readings;
    Collected collected{handle, &readings};
    OrvcPatchLoopOptions_t loop{};
    if (session.Bus() != nullptr) {
        loop.wait = OrviVirtualBusWait;
        loop.waitContext = session.Bus();
    }
    loop.settleMs = options.settleMs;
    loop.integrationSeconds = integrationSeconds > 0.0 ? integrationSeconds : options.integration;
    loop.measured = Keep;
    loop.measuredContext = &collected;
    char why[512] = "";
    const OrvcStatus_t status =
        OrvcMeasurePatches(handle, &source, patches.data(), static_cast<uint32_t>(patches.size()),
                           &loop, nullptr, nullptr, why, sizeof why);
    if (status != OrvcOk) {
        throw ToolFailure(why);
    }
    return readings;
}

std::vector<DisplayReading> MeasureOnDisplay(Session &session, ChosenSource &chosen,
                                             const DisplayOptions &options,
                                             const std::vector<std::array<double, 3>> &rgb,
                                             double integrationSeconds)
{
    std::vector<OrvcPatch_t> patches;
    for (const auto &colour : rgb) {
        OrvcPatch_t patch{};
        patch.rgb[0] = colour[0];
        patch.rgb[1] = colour[1];
        patch.rgb[2] = colour[2];
        patches.push_back(patch);
    }
    return MeasurePatchesOnDisplay(session, chosen.source, options, patches, integrationSeconds);
}

Keywords MeasurementKeywords(Session &session, const ChosenSource &chosen,
                             const DisplayOptions &options)
{
    void *handle = session.OpenInstrument();
    double integration = options.integration;
    if (!(integration > 0.0)) {
        Check(OrviGetIntegrationTime(handle, &integration), "reading the integration time");
    }
    return {{"INSTRUMENT", "Orvi colorimeter"},
            {"INSTRUMENT_SERIAL", SerialNumber(handle)},
            {"CALIBRATION", CalibrationLabel(handle)},
            {"MEASUREMENT_MODE", MeasurementModeName(handle)},
            {"INTEGRATION", CgatsNumber(integration) + " s"},
            {"SETTLE_TIME_MS", std::to_string(options.settleMs)},
            {"PATCH_SOURCE", chosen.name}};
}

std::array<OrvcXYZ_t, 3> MeasurePrimaries(Session &session, ChosenSource &chosen,
                                          const DisplayOptions &options)
{
    const std::vector<DisplayReading> readings =
        MeasureOnDisplay(session, chosen, options, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    const char *const names[3] = {"red", "green", "blue"};
    for (size_t c = 0; c < readings.size(); ++c) {
        RefuseOverRange(readings[c], std::string("the display's ") + names[c]);
    }
    return {readings[0].xyz, readings[1].xyz, readings[2].xyz};
}

void RefuseOverRange(const DisplayReading &reading, const std::string &name)
{
    if (RangeOf(reading.verdict) == ReadingRange::Over) {
        throw ToolFailure(name + " is over range (a sensor at its ceiling no longer follows the "
                                 "light): lower the display's luminance");
    }
}

} // namespace orvi::tool
