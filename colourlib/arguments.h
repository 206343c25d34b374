// Argument tests shared by the library's C entry points.
#pragma once

#include <cmath>

namespace orvi::colourlib {

// True when every value is a finite number (not NaN, not infinite).
template <typename... Values>
constexpr bool AllFinite(Values... values)
{
    return (std::isfinite(values) && ...);
}

// True when no pointer is null.
template <typename... Pointers>
constexpr bool NoneNull(const Pointers *...pointers)
{
    return ((pointers != nullptr) && ...);
}

} // namespace orvi::colourlib
