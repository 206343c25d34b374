#include "measure/reading_verdict.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "measure/sensor_conversions.h"
#include "measure/settings.h"
#include "colour/tristimulus.h"

namespace orvi {

namespace {

constexpr double kTicksPerSecond = 1.2e7;
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

ChannelRecord Counted(const OrviMeasurementStateBlock_t &block, int i)
{
    return {ChannelMethod::Counted, block.frequencyValues[i], block.darkFrequency[i],
            block.frequencyCounts[i], 0};
}

ChannelRecord Timed(const OrviMeasurementStateBlock_t &block, int i)
{
    return {ChannelMethod::Timed, block.periodValues[i], block.darkFrequency[i],
            block.edgeCounts[i], block.periodTicks[i]};
}

// The automatic procedures take the period value of the channels at or below the threshold,
// the frequency value of the others; code 5 leaves a channel without an edge to its frequency
// value, code 7 to 0.
ChannelRecord Automatic(const OrviMeasurementStateBlock_t &block, EmissiveProcedure procedure,
                        int i)
{
    const bool estimated = procedure == EmissiveProcedure::AutomaticEstimated;
    const bool lowLight = block.lowLightFrequency >= block.frequencyValues[i] &&
                          (estimated || block.frequencyCounts[i] != 0);
    if (!lowLight) {
        return Counted(block, i);
    }
    if (block.frequencyCounts[i] == 0) {
        return {ChannelMethod::Unmeasured, 0.0, block.darkFrequency[i], 0, 0};
    }
    return Timed(block, i);
}

// The quantisation share of a channel's bound, in Hz.
double Quantisation(const ChannelRecord &c, double integrationTime)
{
    switch (c.method) {
    case ChannelMethod::Counted:
    case ChannelMethod::Unmeasured:
        return 0.5 / integrationTime;
    case ChannelMethod::Timed:
        return c.ticks > 0 && c.count > 0 ? c.raw / c.ticks : kUnbounded;
    case ChannelMethod::Cycles:
        if (c.count > 0 && c.ticks > 0) {
            return c.raw / c.ticks;
        }
        // No whole cycle (or the single cycle of darkness): at most one cycle over the time.
        return c.ticks > 0 ? kTicksPerSecond / c.ticks : 1.0 / integrationTime;
    }
    return kUnbounded;
}

OrviReadingRange_t ChannelRange(const ChannelRecord &c, double light, double quantisation)
{
    if (c.raw >= ORVI_OVER_RANGE_HZ) {
        return OrviRangeOver;
    }
    const bool quantised = !(quantisation <= ORVI_CHANNEL_QUANTISATION_LIMIT * c.raw);
    return !(light > 0.0) || light < c.dark || quantised ? OrviRangeUnder : OrviRangeOk;
}

// Sum of |coefficient| × bound, a coefficient of 0 adding nothing even to an unbounded channel.
double Bound(const double coefficients[3], const double bounds[3])
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (coefficients[i] != 0.0) {
            sum += std::fabs(coefficients[i]) * bounds[i];
        }
    }
    return sum;
}

void Propagate(const double m[9], const double values[3], const double bounds[3],
               OrviReadingVerdict_t &v)
{
    double xyz[3];
    ApplyColourMatrix(m, values, xyz);
    const double sum = xyz[0] + xyz[1] + xyz[2];
    v.Y = xyz[1];
    v.uncertaintyOfY = Bound(m + 3, bounds);
    if (sum == 0.0 || !std::isfinite(sum)) {
        return;
    }
    v.chromaticityDefined = 1;
    v.x = xyz[0] / sum;
    v.y = xyz[1] / sum;
    // d(X / S) / d(f_i) = (M[0][i] - x (M[0][i] + M[1][i] + M[2][i])) / S, and so for y.
    double dx[3];
    double dy[3];
    for (int i = 0; i < 3; ++i) {
        const double column = m[i] + m[3 + i] + m[6 + i];
        dx[i] = (m[i] - v.x * column) / sum;
        dy[i] = (m[3 + i] - v.y * column) / sum;
    }
    v.uncertaintyOfx = Bound(dx, bounds);
    v.uncertaintyOfy = Bound(dy, bounds);
}

OrviReadingRange_t OverallRange(const OrviReadingVerdict_t &v)
{
    for (OrviReadingRange_t range : v.channelRange) {
        if (range == OrviRangeOver) {
            return OrviRangeOver;
        }
    }
    const bool within = v.Y > 0.0 && v.chromaticityDefined != 0 &&
                        v.uncertaintyOfY <= ORVI_LUMINANCE_UNCERTAINTY_LIMIT * v.Y &&
                        v.uncertaintyOfx <= ORVI_CHROMATICITY_UNCERTAINTY_LIMIT &&
                        v.uncertaintyOfy <= ORVI_CHROMATICITY_UNCERTAINTY_LIMIT;
    return within ? OrviRangeOk : OrviRangeUnder;
}

} // namespace

LastReading EmissiveReading(const OrviMeasurementStateBlock_t &block, EmissiveProcedure procedure)
{
    LastReading reading;
    reading.kind = ReadingKind::Emissive;
    reading.integrationTime = block.integrationTime;
    std::copy_n(block.currentMatrix, 9, reading.matrix);
    for (int i = 0; i < 3; ++i) {
        ChannelRecord &c = reading.channels[i];
        switch (procedure) {
        case EmissiveProcedure::AdaptivePeriod:
        case EmissiveProcedure::FixedPeriod:
            c = Timed(block, i);
            break;
        case EmissiveProcedure::AutomaticTrial:
        case EmissiveProcedure::AutomaticEstimated:
            c = Automatic(block, procedure, i);
            break;
        case EmissiveProcedure::AllInOne:
            c = {ChannelMethod::Cycles, block.frequencyValues[i], block.darkFrequency[i],
                 block.frequencyCounts[i], block.periodTicks[i]};
            break;
        default:
            c = Counted(block, i);
            break;
        }
    }
    return reading;
}

LastReading AmbientReading(const OrviMeasurementStateBlock_t &block, const uint32_t counts[3])
{
    LastReading reading;
    reading.kind = ReadingKind::Ambient;
    reading.integrationTime = block.integrationTime;
    std::copy_n(block.ambientMatrix, 9, reading.matrix);
    for (int i = 0; i < 3; ++i) {
        reading.channels[i] = {ChannelMethod::Counted,
                               FrequencyFromEdgeCount(counts[i], block.integrationTime),
                               block.darkFrequency[i], counts[i], 0};
    }
    return reading;
}

OrviReadingVerdict_t JudgeReading(const LastReading &reading)
{
    OrviReadingVerdict_t v{};
    v.range = OrviRangeUnder;
    if (reading.kind == ReadingKind::None) {
        return v;
    }
    const bool ambient = reading.kind == ReadingKind::Ambient;
    v.kind = ambient ? OrviReadingAmbient : OrviReadingEmissive;
    // The matrix takes what the measurement gave it: dark-corrected, never negative, sensor
    // values of an emissive reading, the counted frequencies themselves of an ambient one.
    double values[3];
    double bounds[3];
    for (int i = 0; i < 3; ++i) {
        const ChannelRecord &c = reading.channels[i];
        const double light = std::fmax(c.raw - c.dark, 0.0);
        const double quantisation = Quantisation(c, reading.integrationTime);
        values[i] = ambient ? c.raw : light;
        bounds[i] = quantisation + ORVI_DARK_SIGNAL_SHARE * c.dark;
        v.channelValue[i] = light;
        v.channelUncertainty[i] = bounds[i];
        v.channelRange[i] = ChannelRange(c, light, quantisation);
    }
    Propagate(reading.matrix, values, bounds, v);
    v.range = OverallRange(v);
    return v;
}

} // namespace orvi
