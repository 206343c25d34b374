// How the instrument's counters turn a pulse train into counts and ticks of its 12 MHz clock.
#pragma once

#include <cstdint>

#include "sim/virtual_instrument.h"

constexpr double kTicksPerSecond = kInstrumentClockHz;

// A period measurement gives up after this long; channels whose edges did not all arrive report
// 0 ticks (well inside the host's 20 s command time-out).
constexpr uint32_t kPeriodTimeLimitTicks = 10 * kInstrumentClockHz;

// A count in a 32-bit field: rounded down, 0 for NaN or negatives, saturated at 0xFFFFFFFF.
uint32_t CountToU32(double value);

// Edges of a pulse train at `hz` counted in a window of `ticks` that opens `phase` (0..1) of an
// edge interval after the train's last edge: floor(2 f T + phase).
uint32_t EdgesInWindow(double hz, double ticks, double phase);

// Ticks that `edges` edges of a train at `hz` take, to the nearest tick and at least 1; 0 when
// there are no edges to time or they do not all arrive within the time limit.
uint32_t TicksForEdges(double hz, uint32_t edges);

// Whole cycles completed in a window of `ticks`, counted from the first rising edge, which
// comes `phase` (0..1) of a cycle after the window opens; and the ticks those cycles took.
struct WholeCycles {
    uint32_t cycles;
    uint32_t ticks;
};
WholeCycles WholeCyclesInWindow(double hz, double ticks, double phase);

// Instrument time of a number of clock ticks, in whole microseconds rounded up.
uint64_t TicksToMicroseconds(uint64_t ticks);
