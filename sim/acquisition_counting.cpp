#include "sim/acquisition_counting.h"

#include <cmath>

uint32_t CountToU32(double value)
{
    if (!(value > 0.0)) {
        return 0;
    }
    return value >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(std::floor(value));
}

uint32_t EdgesInWindow(double hz, double ticks, double phase)
{
    return CountToU32(std::floor(2.0 * hz * ticks / kTicksPerSecond + phase));
}

uint32_t TicksForEdges(double hz, uint32_t edges)
{
    if (edges == 0 || !(hz > 0.0)) {
        return 0;
    }
    const double ticks = std::round(edges * (kTicksPerSecond / 2.0) / hz);
    if (ticks > kPeriodTimeLimitTicks) {
        return 0;
    }
    return ticks < 1.0 ? 1u : static_cast<uint32_t>(ticks);
}

WholeCycles WholeCyclesInWindow(double hz, double ticks, double phase)
{
    if (!(hz > 0.0)) {
        return {0, 0};
    }
    const uint32_t cycles = CountToU32(std::floor(hz * ticks / kTicksPerSecond - phase));
    return {cycles, CountToU32(std::round(cycles * kTicksPerSecond / hz))};
}

uint64_t TicksToMicroseconds(uint64_t ticks)
{
    constexpr uint64_t kTicksPerMicrosecond = kInstrumentClockHz / 1000000;
    return (ticks + kTicksPerMicrosecond - 1) / kTicksPerMicrosecond;
}
