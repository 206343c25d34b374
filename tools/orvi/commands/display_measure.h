// Measuring a few colours on a display for the evaluation commands: the chosen patch source,
// the settling wait, and each reading's XYZ with the instrument's verdict on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "orvi.h"
#include "orvi_colour.h"
#include "tools/orvi/commands/patch_sources.h"
#include "tools/orvi/session.h"

namespace orvi::tool {

// The options every display evaluation shares.
struct DisplayOptions {
    SourceChoice source;
    uint32_t settleMs = 200;
    double integration = 0.0; // 0: the instrument's
};

// --patch-command, --manual, --window, --settle and --integration of a display command.
void AddSourceOptions(CLI::App *command, DisplayOptions &display);

struct DisplayReading {
    OrvcXYZ_t xyz{};
    OrviReadingVerdict_t verdict{};
};

// Measures each patch as given (area, cell), in order; integrationSeconds above 0 overrides the
// options' for this run. Throws ToolFailure with the loop's sentence.
std::vector<DisplayReading> MeasurePatchesOnDisplay(Session &session, const OrvcPatchSource_t &source,
                                                    const DisplayOptions &options,
                                                    const std::vector<OrvcPatch_t> &patches,
                                                    double integrationSeconds = 0.0);

// Measures each RGB (0..1) as a full field, in order; integrationSeconds above 0 overrides the
// options' for this run. Throws ToolFailure with the loop's sentence.
std::vector<DisplayReading> MeasureOnDisplay(Session &session, ChosenSource &chosen,
                                             const DisplayOptions &options,
                                             const std::vector<std::array<double, 3>> &rgb,
                                             double integrationSeconds = 0.0);

// Keywords of a CGATS table, in order.
using Keywords = std::vector<std::pair<std::string, std::string>>;

// How an evaluation was measured, as keywords of its CGATS table: INSTRUMENT, INSTRUMENT_SERIAL,
// CALIBRATION, MEASUREMENT_MODE, INTEGRATION, SETTLE_TIME_MS and PATCH_SOURCE.
Keywords MeasurementKeywords(Session &session, const ChosenSource &chosen,
                             const DisplayOptions &options);

// The display's full red, green and blue (RGB 1, 0, 0; 0, 1, 0; 0, 0, 1), measured in one run.
// Throws ToolFailure when one is over range: what is built on them would not describe the display.
std::array<OrvcXYZ_t, 3> MeasurePrimaries(Session &session, ChosenSource &chosen,
                                          const DisplayOptions &options);

// Throws ToolFailure naming the reading ("the white") when a sensor was at its ceiling for it.
void RefuseOverRange(const DisplayReading &reading, const std::string &name);

} // namespace orvi::tool
