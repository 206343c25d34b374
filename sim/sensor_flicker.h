// How a channel's pulse train follows the backlight flicker during one acquisition: its light
// share rises and falls with the waveform, its dark signal does not.
#pragma once

#include "sim/sensor_model.h"

// Whether channel c's pulse train follows a flicker in this acquisition.
bool ChannelFlickers(const SensorSnapshot &sensors, int c);

// Pulse cycles channel c gives in the `seconds` after the window opens.
double ChannelCycles(const SensorSnapshot &sensors, int c, double seconds);

// Seconds after the window opens at which channel c has given `cycles` cycles; 0 for none, and
// infinity for a channel that gives none at all.
double ChannelSecondsForCycles(const SensorSnapshot &sensors, int c, double cycles);
