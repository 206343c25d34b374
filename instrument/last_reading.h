// What the last emissive or ambient measurement of an instrument saw, kept so that the reading
// can be judged afterwards (its counts, how each channel was measured, the dark signal and the
// matrix that made its X, Y, Z), whatever later calls do to the measurement state block.
#pragma once

#include <cstdint>

namespace orvi {

enum class ReadingKind : uint8_t {
    None,     // nothing measured yet, or the last measurement failed
    Emissive, // the results in the block
    Ambient,  // a reading the block does not keep
};

// How a channel's sensor value was obtained.
enum class ChannelMethod : uint8_t {
    Counted,    // edges counted over the integration time (frequency command)
    Timed,      // ticks timed over a number of edges (period command)
    Cycles,     // whole cycles and the ticks they took (all-in-one command)
    Unmeasured, // a low-light channel without an edge, left at 0
};

struct ChannelRecord {
    ChannelMethod method = ChannelMethod::Counted;
    double raw = 0.0;   // the sensor frequency before the dark correction, Hz
    double dark = 0.0;  // the dark frequency, Hz
    uint32_t count = 0; // edges (Counted) or cycles (Cycles) counted
    uint32_t ticks = 0; // ticks timed (Timed, Cycles)
};

struct LastReading {
    ReadingKind kind = ReadingKind::None;
    double integrationTime = 0.0; // seconds
    ChannelRecord channels[3];
    double matrix[9] = {}; // the matrix that made X, Y, Z from the sensor values
};

} // namespace orvi
