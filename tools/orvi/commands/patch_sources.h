// The patch sources of the patches command beside the library's: the person at the display.
#pragma once

#include <istream>
#include <ostream>

#include "orvi_colour.h"

namespace orvi::tool {

// Asks on `prompt` to show each patch and press Enter, reading a line from `answers`; the run
// ends with a sentence when `answers` ends. The streams must outlive the source.
struct ManualPatchSource {
    ManualPatchSource(std::istream &answers, std::ostream &prompt);
    ManualPatchSource(const ManualPatchSource &) = delete;
    ManualPatchSource &operator=(const ManualPatchSource &) = delete;
    OrvcPatchSource_t source{};
    std::istream &answers;
    std::ostream &prompt;
};

} // namespace orvi::tool
