// The C++ headers compiled on their own under the stricter warnings an application may build with
// (shadowing, sign and narrowing conversions): the build fails where a header triggers one.
#include "orvi.hpp"
#include "orvi_colour.hpp"
#include "orvi_virtual.hpp"
