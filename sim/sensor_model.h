// The three light sensors: pulse trains whose frequency follows the light through the
// sensitivity curves stored in the instrument's own external memory, plus its dark signal.
#pragma once

#include <array>

#include "sim/virtual_instrument.h"

constexpr int kSensorChannels = 3;
// The sensors' outputs saturate here, whatever the light (the sensors' full scale).
constexpr double kSensorSaturationHz = 1.0e6;

using ChannelValues = std::array<double, kSensorChannels>;

// Stored sensitivity of a channel at sample k (Hz per W/(sr m^2 nm)); an erased (NaN) or
// otherwise non-finite value counts as 0.
double StoredSensitivity(const SimInstrument &inst, int channel, int k);

// The diffuser's stored ambient factor at sample k (sr: response to irradiance over response
// to radiance); an erased or otherwise non-finite value counts as 0.
double StoredAmbientFactor(const SimInstrument &inst, int k);

// Dark frequency of a channel from the dark period count in internal memory: 6e6 / count, or 0
// for a count of 0 or 0xFFFFFFFF.
double StoredDarkFrequency(const SimInstrument &inst, int channel);

// Noiseless pulse frequency of each channel for the light now in front of the sensors: the
// radiance through the open aperture, or with the diffuser in place the irradiance pi L of a
// uniform source of that radiance filling the half-space, through the diffuser.
ChannelValues SensorFrequencies(const SimInstrument &inst);
// The same for a radiance of the caller's in front of the sensors.
ChannelValues SensorFrequencies(const SimInstrument &inst,
                                const std::array<double, kSpectrumSamples> &radiance);

// What one acquisition of a window of windowUs opening now sees (sim/display_model.h): each
// channel's mean frequency with its seeded noise, the phase (0..1)
// of each pulse train when the measuring window opens (0 when noise is off, so counts are exact),
// the share of each frequency that comes from the light and so follows its flicker, the flicker,
// and the bus time at which the window opens.
struct SensorSnapshot {
    ChannelValues hz;
    ChannelValues phase;
    ChannelValues lightShare;
    SimFlicker flicker;
    double startSeconds;
};
SensorSnapshot TakeSensorSnapshot(SimInstrument &inst, double windowUs);
