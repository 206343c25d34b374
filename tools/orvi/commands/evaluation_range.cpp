#include "tools/orvi/commands/evaluation_range.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tools/orvi/commands/reading_range.h"

namespace orvi::tool {

bool OverRange(const DisplayReading &reading)
{
    return RangeOf(reading.verdict) == ReadingRange::Over;
}

namespace {

constexpr double kLeftOut = std::numeric_limits<double>::quiet_NaN();

// The figures of a step that compare its light with the white's or the target's.
void LeaveOutLight(OrvcGreyStep_t &step)
{
    step.gammaDefined = 0;
    step.luminanceErrorDefined = 0;
    step.deltaEDefined = 0;
}

void LeaveOutChromaticity(OrvcGreyStep_t &step)
{
    step.chromaticityDefined = 0;
    step.cctDefined = 0;
}

} // namespace

void LeaveOutUnread(std::vector<OrvcGreyStep_t> &steps, const std::vector<DisplayReading> &readings,
                    OrvcGreyscaleSummary_t &summary)
{
    const auto white = std::find_if(steps.begin(), steps.end(),
                                    [](const OrvcGreyStep_t &step) { return step.level == 1.0; });
    const bool whiteOver = white != steps.end() && OverRange(readings[white - steps.begin()]);
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!ChromaticityDefined(readings[i].verdict)) {
            LeaveOutChromaticity(steps[i]);
        }
        if (whiteOver || OverRange(readings[i])) {
            LeaveOutLight(steps[i]);
            // x, y stay the step's own; only its distance from the white goes.
            steps[i].deltaUpVp = kLeftOut;
        }
    }
    OrvcSummariseGreyscale(steps.data(), static_cast<uint32_t>(steps.size()), &summary);
}

void LeaveOutUnread(UniformityGrid &grid)
{
    const DisplayReading &centre = grid.readings[grid.readings.size() / 2];
    OrvcUniformitySummary_t &summary = grid.summary;
    summary.worstDeltaUpVp = kLeftOut; // until a cell has one
    summary.failedCells = 0;
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        OrvcUniformityCell_t &cell = grid.cells[i];
        if (!ChromaticityDefined(grid.readings[i].verdict) || !ChromaticityDefined(centre.verdict)) {
            cell.chromaticityDefined = 0;
            cell.passed = 0;
        }
        if (OverRange(grid.readings[i]) || OverRange(centre)) {
            cell.passed = 0;
        }
        if (cell.chromaticityDefined) {
            summary.worstDeltaUpVp = std::isnan(summary.worstDeltaUpVp)
                                         ? cell.deltaUpVp
                                         : std::max(summary.worstDeltaUpVp, cell.deltaUpVp);
        }
        summary.failedCells += cell.passed ? 0 : 1;
    }
    summary.passed = summary.failedCells == 0 ? 1 : 0;
}

void LeaveOutUnread(WhiteReading &white)
{
    if (ChromaticityDefined(white.reading.verdict)) {
        return;
    }
    OrvcWhiteGuidance_t &g = white.guidance;
    g.measured = {kLeftOut, kLeftOut, white.reading.xyz.Y};
    g.deltaUpVp = kLeftOut;
    g.deltaE2000 = kLeftOut;
    for (double &change : g.channelChangePercent) {
        change = kLeftOut;
    }
}

bool CountsTowardRun(const WhiteReading &white, double tolerance)
{
    return RangeOf(white.reading.verdict) == ReadingRange::Ok &&
           white.guidance.deltaUpVp <= tolerance;
}

std::string OverRangeFailure(const std::vector<std::string> &names)
{
    std::string list;
    for (size_t i = 0; i < names.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    return list + (names.size() == 1 ? " is" : " are") +
           " over range (a sensor at its ceiling no longer follows the light), so the limits "
           "cannot pass: lower the display's luminance";
}

} // namespace orvi::tool
