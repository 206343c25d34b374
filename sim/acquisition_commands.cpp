#include "sim/acquisition_commands.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/little_endian.h"
#include "sim/acquisition_counting.h"
#include "sim/acquisition_wire.h"
#include "sim/display_model.h"
#include "sim/sensor_flicker.h"
#include "sim/sensor_model.h"

namespace {

using Counts = std::array<uint32_t, kSensorChannels>;

constexpr uint16_t kBacklightSyncBit = 0x8000;

void StartReply(const uint8_t request[kPayloadSize], uint8_t reply[kPayloadSize])
{
    reply[0] = kStatusOk;
    reply[1] = request[0];
}

bool InMask(uint8_t mask, int channel)
{
    return (mask >> channel) & 1u;
}

// The all-in-one window in ticks: the ticks asked for, stretched to whole backlight periods
// when the host asks for synchronisation, so the flicker averages out of the counts.
double AllInOneWindowTicks(uint32_t ticks, uint16_t backlightWord)
{
    const double backlightHz = backlightWord & 0x7FFF;
    if (!(backlightWord & kBacklightSyncBit) || backlightHz == 0.0) {
        return ticks;
    }
    const double periods = std::max(1.0, std::ceil(ticks * backlightHz / kTicksPerSecond));
    return std::ceil(periods * kTicksPerSecond / backlightHz);
}

// How long a period measurement takes on the light now in front of the sensors: the longest
// channel's edges at its present frequency, so a display still moving is averaged over about
// the time the measurement runs.
double PeriodWindowUs(const SimInstrument &inst, const AcquisitionWire &wire,
                      const uint8_t request[kPayloadSize])
{
    if (inst.display == nullptr) {
        return 0.0;
    }
    const ChannelValues hz = SensorFrequencies(inst, LightNow(inst));
    double longest = 0.0;
    for (int c = 0; c < kSensorChannels; ++c) {
        const uint16_t edges = wire.GetU16(request + 1 + 2 * c);
        if (InMask(request[7], c) && edges != 0) {
            const uint32_t ticks = TicksForEdges(hz[c], edges);
            longest = std::max(longest, ticks != 0 ? ticks : double{kPeriodTimeLimitTicks});
        }
    }
    return longest / kTicksPerSecond * 1e6;
}

// The channel's mean frequency over the first `ticks` of the window: the flicker makes a window
// that is not a whole number of its periods count more or fewer edges, depending on its phase.
double MeanHzOverTicks(const SensorSnapshot &sensors, int c, double ticks)
{
    const double seconds = ticks / kTicksPerSecond;
    return seconds > 0.0 && ChannelFlickers(sensors, c) ? ChannelCycles(sensors, c, seconds) / seconds : sensors.hz[c];
}

// The ticks `edges` edges take from the window's opening, as the mean frequency that gives them.
double MeanHzForEdges(const SensorSnapshot &sensors, int c, uint32_t edges)
{
    if (!ChannelFlickers(sensors, c)) {
        return sensors.hz[c];
    }
    const double seconds = ChannelSecondsForCycles(sensors, c, edges / 2.0);
    return seconds > 0.0 ? edges / 2.0 / seconds : sensors.hz[c];
}

// Whole cycles counted from the first rising edge, and the ticks from that edge to the last one.
WholeCycles AllInOneCycles(const SensorSnapshot &sensors, int c, double window)
{
    const double phase = sensors.phase[c];
    const WholeCycles counted =
        WholeCyclesInWindow(MeanHzOverTicks(sensors, c, window), window, phase);
    if (counted.cycles == 0 || !ChannelFlickers(sensors, c)) {
        return counted;
    }
    const double first = ChannelSecondsForCycles(sensors, c, phase);
    const double last = ChannelSecondsForCycles(sensors, c, phase + counted.cycles);
    return {counted.cycles, CountToU32(std::round((last - first) * kTicksPerSecond))};
}

} // namespace

void AnswerFrequency(SimInstrument &inst, const uint8_t request[kPayloadSize],
                     uint8_t reply[kPayloadSize], uint64_t *busyMicroseconds)
{
    const AcquisitionWire wire = AcquisitionWire::For(inst);
    const uint32_t ticks = wire.GetU32(request + 1);
    const SensorSnapshot sensors = TakeSensorSnapshot(inst, ticks / kTicksPerSecond * 1e6);
    Counts edges{};
    for (int c = 0; c < kSensorChannels; ++c) {
        edges[c] = EdgesInWindow(MeanHzOverTicks(sensors, c, ticks), ticks, sensors.phase[c]);
    }
    StartReply(request, reply);
    wire.PutChannelValues(reply, edges);
    *busyMicroseconds = TicksToMicroseconds(ticks);
}

void AnswerPeriod(SimInstrument &inst, const uint8_t request[kPayloadSize],
                  uint8_t reply[kPayloadSize], uint64_t *busyMicroseconds)
{
    const AcquisitionWire wire = AcquisitionWire::For(inst);
    const uint8_t mask = request[7];
    const SensorSnapshot sensors = TakeSensorSnapshot(inst, PeriodWindowUs(inst, wire, request));
    Counts ticks{};
    uint32_t longest = 0;
    for (int c = 0; c < kSensorChannels; ++c) {
        const uint16_t edges = wire.GetU16(request + 1 + 2 * c);
        if (!InMask(mask, c) || edges == 0) {
            continue;
        }
        ticks[c] = TicksForEdges(MeanHzForEdges(sensors, c, edges), edges);
        // A channel that ran into the time limit kept the instrument busy for all of it.
        longest = std::max(longest, ticks[c] != 0 ? ticks[c] : kPeriodTimeLimitTicks);
    }
    StartReply(request, reply);
    wire.PutChannelValues(reply, ticks);
    *busyMicroseconds = TicksToMicroseconds(longest);
}

void AnswerAllInOne(SimInstrument &inst, const uint8_t request[kPayloadSize],
                    uint8_t reply[kPayloadSize], uint64_t *busyMicroseconds)
{
    const uint32_t ticks = orvi::LoadLittle<uint32_t>(request + 1);
    const uint8_t mask = request[6];
    const double window = AllInOneWindowTicks(ticks, orvi::LoadLittle<uint16_t>(request + 7));
    const SensorSnapshot sensors = TakeSensorSnapshot(inst, window / kTicksPerSecond * 1e6);
    StartReply(request, reply);
    for (int c = 0; c < kSensorChannels; ++c) {
        if (InMask(mask, c)) {
            const WholeCycles whole = AllInOneCycles(sensors, c, window);
            orvi::StoreLittle<uint32_t>(whole.cycles, reply + 2 + 4 * c);
            orvi::StoreLittle<uint32_t>(whole.ticks, reply + 14 + 4 * c);
        }
    }
    *busyMicroseconds = TicksToMicroseconds(static_cast<uint64_t>(window));
}
