// The flicker analysis behind OrvcAnalyseFlicker: the captures' levels, the fundamental found at
// one rate and confirmed at the others, and the metrics over whole periods.
#pragma once

#include <cstddef>

#include "orvi_colour.h"

namespace orvi::colourlib {

// The result of captures already checked (count 1..ORVC_FLICKER_MAX_CAPTURES, intervals >= 1);
// for a measured flicker, how far its frequency may be from the light's in `uncertainty`, and in
// `untoldMirror` a mirror of it that the captures repeat at as well and cannot tell apart (0:
// none).
OrvcFlickerResult_t AnalyseFlicker(const OrvcFlickerCapture_t *captures, size_t count,
                                   double *uncertainty = nullptr, double *untoldMirror = nullptr);

// The class of a frequency and percent flicker under IEEE 1789-2015's recommended practice.
OrvcIeee1789Class_t Ieee1789Class(double hertz, double percentFlicker);

} // namespace orvi::colourlib
