// What the patch window's page is sent: one patch, or the end of a run, as a line of JSON.
#ifndef ORVI_COLOURLIB_PATCH_WINDOW_PATCH_MESSAGE_H
#define ORVI_COLOURLIB_PATCH_WINDOW_PATCH_MESSAGE_H

#include <cstdint>
#include <string>

#include "orvi_colour.h"

namespace orvi::colourlib {

/// Empty when the page can show the patch; otherwise a sentence saying which field is wrong.
std::string PatchProblem(const OrvcPatch_t &patch);

/// The 8-bit value a page paints for a channel value 0..1: round(255 · value).
int EightBit(double value);

/// The message of a checked patch, numbered `sequence`: its 8-bit RGB and the area to fill.
std::string PatchMessage(uint64_t sequence, const OrvcPatch_t &patch);

/// The message that ends a run: the page goes dark and says so.
std::string FinishedMessage(uint64_t sequence);

} // namespace orvi::colourlib

#endif
