#include "sim/sensor_flicker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The channel's frequency relative to its mean, integrated over the first `seconds`.
double RelativeIntegral(const SensorSnapshot &sensors, int c, double seconds)
{
    const double share = sensors.lightShare[c];
    const double start = sensors.startSeconds;
    return (1.0 - share) * seconds +
           share * FlickerIntegral(sensors.flicker, start, start + seconds);
}

} // namespace

bool ChannelFlickers(const SensorSnapshot &sensors, int c)
{
    return sensors.lightShare[c] > 0.0 && FlickerModulated(sensors.flicker);
}

double ChannelCycles(const SensorSnapshot &sensors, int c, double seconds)
{
    return sensors.hz[c] * RelativeIntegral(sensors, c, seconds);
}

double ChannelSecondsForCycles(const SensorSnapshot &sensors, int c, double cycles)
{
    const double hz = sensors.hz[c];
    if (!(cycles > 0.0)) {
        return 0.0;
    }
    if (!(hz > 0.0)) {
        return std::numeric_limits<double>::infinity();
    }
    // Whole flicker periods integrate to their length, so the answer lies within one period of
    // the steady light's; the count rises monotonically in between (the level is never negative).
    const double steady = cycles / hz;
    const double period =
        sensors.flicker.frequencyHz > 0.0 ? 1.0 / sensors.flicker.frequencyHz : 0.0;
    double low = std::max(0.0, steady - period);
    double high = steady + period;
    for (int i = 0; i < 64 && high - low > 1e-12 * (1.0 + high); ++i) {
        const double middle = 0.5 * (low + high);
        if (ChannelCycles(sensors, c, middle) < cycles) {
            low = middle;
        } else {
            high = middle;
        }
    }
    return high;
}
