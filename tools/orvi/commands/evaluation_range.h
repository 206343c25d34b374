// What the display evaluations show of each reading, by the tool's rule for a reading's range
// (reading_range.h): a reading without chromaticity has no x, y nor any figure from them, and a
// reading over range, or one compared with a reference over range, has no figure that compares
// its light and cannot pass a limit. Summaries keep only the figures that remain.
#pragma once

#include <string>
#include <vector>

#include "orvi_colour.h"
#include "tools/orvi/commands/display_measure.h"
#include "tools/orvi/files/evaluation_cgats.h"

namespace orvi::tool {

// Whether a sensor was at its ceiling for the reading.
bool OverRange(const DisplayReading &reading);

// Leaves out of each step (in the order of the readings) what its reading or the white's (the
// step at level 1) cannot give, and sums up again over the figures that remain.
void LeaveOutUnread(std::vector<OrvcGreyStep_t> &steps, const std::vector<DisplayReading> &readings,
                    OrvcGreyscaleSummary_t &summary);

// Leaves out the Δu′v′ of each cell without chromaticity or against a centre without it, fails
// each cell over range or against a centre over range, and sums up the grid again.
void LeaveOutUnread(UniformityGrid &grid);

// Leaves out of a white-point reading without chromaticity (over range included) its x, y and
// what comes of them: Δu′v′, ΔE2000 and the advice on R, G and B (NaN).
void LeaveOutUnread(WhiteReading &white);

// Whether a white-point reading counts toward a run within the tolerance: only an ok one, as an
// under reading's x, y are uncertain by more than the tolerance and an over reading has none.
bool CountsTowardRun(const WhiteReading &white, double tolerance);

// The sentence of a verdict failed by readings over range, e.g. "step 4 (75 %) and step 5 (100 %)
// are over range: ...".
std::string OverRangeFailure(const std::vector<std::string> &names);

} // namespace orvi::tool
