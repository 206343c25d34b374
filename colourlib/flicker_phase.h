// Captures laid over the periods of a frequency: how far they stray from one repeating waveform
// (to refine the frequency), and the waveform they average to (for the metrics).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "orvi_colour.h"

namespace orvi::colourlib {

constexpr int kPhaseBins = 32;

// The spread within phase bins over the capture's whole spread, for its first `count` samples laid
// over periods of `hertz`: near 0 at the frequency the capture repeats at, however its samples
// meet the waveform; about 1 - bins / count elsewhere; 1 for a flat capture.
double PhaseDispersion(const OrvcFlickerCapture_t &capture, double hertz, int count);

// The median of the captures' dispersions at `hertz`: one capture whose samples meet a pulse's
// edge exactly at its bounds (and so see it only by rounding) does not decide it.
double TypicalDispersion(const std::vector<const OrvcFlickerCapture_t *> &captures, double hertz);

// The frequency in [from, to] at which the captures together stray least from one repeating
// waveform: searched first with the shortest capture, then with each longer one added on a grid
// fine enough for it, around the best so far. Where the captures meet few phases of a period they
// repeat equally well over a span of frequencies: the middle of that span, and half its width (at
// least the last grid step) as the uncertainty.
struct RepeatingFrequency {
    double hertz;
    double uncertainty;
};
RepeatingFrequency
LeastDispersedFrequency(const std::vector<const OrvcFlickerCapture_t *> &captures, double from,
                        double to);

// One phase bin of a waveform averaged over periods: the mean of its samples and that mean's
// standard error (from their spread within the bin and their rounding to whole counts).
struct PhaseLevel {
    double mean;
    double error;
    int samples;
};

// How many of the phase bins of a period of `hertz` the 256 samples of a capture at `interval`
// are sure to fall in, whatever the frequency within `uncertainty` of it: few where the period
// is close to a whole number of sampling intervals (where it may be exactly a/b of one, b).
int PhaseBinsVisited(uint8_t interval, double hertz, double uncertainty);

// The levels of the phase bins of a period of `hertz` over the first `count` samples; bins no
// sample falls in are left out.
std::vector<PhaseLevel> PhaseProfile(const OrvcFlickerCapture_t &capture, double hertz, int count);

// The waveform's top and bottom levels: each the mean of the levels within three standard errors
// of the highest (lowest) one, so that the noise of the bins of a flat top (bottom) does not push
// the extreme outwards. The highest (lowest) is taken among the bins of three samples or more
// where there are such: one sample shows nothing of its noise.
struct WaveformExtremes {
    double low;
    double high;
};
WaveformExtremes ProfileExtremes(const std::vector<PhaseLevel> &profile);

// The mean, RMS deviation and mean excess over the mean of the first `count` samples, those of
// a phase bin of a period of `hertz` that are mostly 0 counting as 0 where they are no more than
// the noise: noise cut off at the bottom of the range would push a dark level up.
struct WaveformMoments {
    double mean;
    double rms;
    double above;
};
WaveformMoments FloorMoments(const OrvcFlickerCapture_t &capture, double hertz, int count);

// The extremes of the band-limited waveform through the first `count` samples, where the
// capture meets only `phases` distinct phases of a period of `hertz`, so that a smooth
// waveform's peaks may fall between them: only for a waveform that the lowest harmonics those
// phases can show describe (nearly all of it in the fundamental); none otherwise.
std::optional<WaveformExtremes> SmoothExtremes(const OrvcFlickerCapture_t &capture, double hertz,
                                               int count, int phases);

} // namespace orvi::colourlib
