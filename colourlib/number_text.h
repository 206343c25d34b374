// The one reader of decimal numbers in text for the library and its clients: the C locale's form
// whatever the program's locale, subnormal values kept, nothing else taken for a number.
#pragma once

#include <string_view>

#include "orvi_colour.h"

namespace orvi::colourlib {

// OrvcOk with value set when the whole of text is one finite decimal number; OrvcErrNotANumber or
// OrvcErrNumberOutOfRange otherwise, value unchanged.
OrvcStatus_t ParseDecimal(std::string_view text, double &value);

} // namespace orvi::colourlib
