#include "sim/sensor_model.h"

#include <cmath>

#include "base/little_endian.h"
#include "sim/display_model.h"
#include "sim/memory_map.h"

namespace {

constexpr uint16_t kCurveRowBytes = 4 * kSpectrumSamples;

double Saturated(double hz)
{
    if (std::isnan(hz) || hz < 0.0) {
        return 0.0;
    }
    return std::fmin(hz, kSensorSaturationHz);
}

} // namespace

double StoredSensitivity(const SimInstrument &inst, int channel, int k)
{
    const size_t address = kSensitivityCurvesAddress + channel * kCurveRowBytes + 4 * k;
    const float value = orvi::LoadLittle<float>(&inst.firmware.externalMemory[address]);
    return std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

double StoredAmbientFactor(const SimInstrument &inst, int k)
{
    const float value =
        orvi::LoadLittle<float>(&inst.firmware.externalMemory[kAmbientFactorAddress + 4 * k]);
    return std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

double StoredDarkFrequency(const SimInstrument &inst, int channel)
{
    const uint32_t count = orvi::LoadLittle<uint32_t>(
        &inst.firmware.internalMemory[kDarkPeriodCountsAddress + 4 * channel]);
    return count == 0 || count == 0xFFFFFFFFu ? 0.0 : 6.0e6 / count;
}

namespace {

// Each channel's response to a light alone, without its dark signal or saturation.
ChannelValues LightFrequencies(const SimInstrument &inst,
                               const std::array<double, kSpectrumSamples> &radiance)
{
    constexpr double kPi = 3.141592653589793;
    const bool diffuser = inst.peripherals.diffuserInPlace;
    ChannelValues hz{};
    for (int c = 0; c < kSensorChannels; ++c) {
        double light = 0.0;
        for (int k = 0; k < kSpectrumSamples; ++k) {
            const double seen =
                diffuser ? kPi * radiance[k] * StoredAmbientFactor(inst, k) : radiance[k];
            light += seen * StoredSensitivity(inst, c, k);
        }
        hz[c] = light;
    }
    return hz;
}

} // namespace

ChannelValues SensorFrequencies(const SimInstrument &inst)
{
    return SensorFrequencies(inst, inst.light.radiance);
}

ChannelValues SensorFrequencies(const SimInstrument &inst,
                                const std::array<double, kSpectrumSamples> &radiance)
{
    ChannelValues hz = LightFrequencies(inst, radiance);
    for (int c = 0; c < kSensorChannels; ++c) {
        hz[c] = Saturated(StoredDarkFrequency(inst, c) + hz[c]);
    }
    return hz;
}

SensorSnapshot TakeSensorSnapshot(SimInstrument &inst, double windowUs)
{
    const std::array<double, kSpectrumSamples> seen = LightSeen(inst, windowUs);
    SensorSnapshot snapshot{SensorFrequencies(inst, seen), {}, {}, inst.light.flicker,
                            NowUs(inst) * 1e-6};
    const ChannelValues light = LightFrequencies(inst, seen);
    for (int c = 0; c < kSensorChannels; ++c) {
        const double total = StoredDarkFrequency(inst, c) + light[c];
        snapshot.lightShare[c] = total > 0.0 ? light[c] / total : 0.0;
    }
    const double relative = inst.light.noiseRelative;
    if (relative > 0.0) {
        for (int c = 0; c < kSensorChannels; ++c) {
            snapshot.hz[c] =
                Saturated(snapshot.hz[c] * (1.0 + relative * inst.light.noise.Gaussian()));
            snapshot.phase[c] = inst.light.noise.Uniform();
        }
    }
    return snapshot;
}
