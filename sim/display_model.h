// The virtual display: the light it shows at a position of its screen for a colour, its move
// from one colour to the next, and what an instrument hung in front of it sees.
#pragma once

#include <array>

#include "sim/light_sources.h"
#include "sim/virtual_instrument.h"

using DeviceRgb = std::array<double, 3>;

// A display with the documented defaults, showing black since bus time 0.
void ResetDisplay(SimDisplay &display);

// The linear light level 0..1 of one channel for a device value (clamped to 0..1).
double ToneLevel(const SimDisplay &display, int channel, double value);

// The settled light of a full-screen colour at a position (0..1 from the left and the top).
Spectrum SettledRadiance(const SimDisplay &display, const DeviceRgb &rgb, double x, double y);

// Shows new content from bus time nowUs on.
void ShowContent(SimDisplay &display, uint64_t nowUs, const SimDisplayContent &content);

// The light at a position averaged over the window [startUs, startUs + windowUs] (the light at
// startUs for an empty window).
Spectrum AveragedRadiance(const SimDisplay &display, double x, double y, uint64_t startUs,
                          double windowUs);
// The same times the display's own noise for one reading.
Spectrum SeenRadiance(SimDisplay &display, double x, double y, uint64_t startUs, double windowUs);

// What the instrument's sensors see over a measuring window opening now: its display's light at
// its position, or the light set on it.
Spectrum LightSeen(SimInstrument &inst, double windowUs);

// The light in front of the instrument at this moment, without noise.
Spectrum LightNow(const SimInstrument &inst);
