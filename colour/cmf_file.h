// The colour-matching-function text format: "<CMFDATA>", 1053 numbers, "<CMFDATA>".
#pragma once

#include <cstdio>
#include <string_view>

#include "orvi.h"

namespace orvi {

// Reads the three curves (x-bar, y-bar, z-bar, 351 values each) into values (1053 doubles), from a
// file opened in text mode or from the text such a file holds. 0, or OrviErrCMFFileFormat at the
// first marker or number that is missing or wrong, or longer than 256 characters; values may then
// hold part of the input. Memory stays bounded whatever the input holds (a file is read as it is
// parsed); throws std::bad_alloc only when memory runs out.
OrviStatus_t ReadCMFData(std::FILE *file, double *values);
OrviStatus_t ReadCMFData(std::string_view text, double *values);

// True when the sum of the 351 ȳ values (row 1) is positive, finite and within a factor of
// 10^6 of the built-in table's, either way: ȳ carries the luminance, and a curve of zeros, of
// negative weight or of a scale no unit explains gives readings without meaning.
bool LuminanceCurveIsPlausible(const double *values);

} // namespace orvi
