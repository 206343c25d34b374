// The colour-matching-function text format: "<CMFDATA>", 1053 numbers, "<CMFDATA>".
#pragma once

#include <cstdio>

#include "orvi.h"

namespace orvi {

// Reads the three curves (x-bar, y-bar, z-bar, 351 values each) into values (1053 doubles). 0, or
// OrviErrCMFFileFormat at the first marker or number that is missing or wrong, or longer than 256
// characters; values may then hold part of the file. Memory stays bounded whatever the file holds;
// throws std::bad_alloc only when memory runs out.
OrviStatus_t ReadCMFData(std::FILE *file, double *values);

// True when the sum of the 351 ȳ values (row 1) is positive, finite and within a factor of
// 10^6 of the built-in table's, either way: ȳ carries the luminance, and a curve of zeros, of
// negative weight or of a scale no unit explains gives readings without meaning.
bool LuminanceCurveIsPlausible(const double *values);

} // namespace orvi
