// Contrast of a full white against a full black, where a black too dark to read is kept as the
// bound the reading leaves open rather than a number that was never measured.
#include "orvi_colour.h"

#include "colourlib/arguments.h"

using orvi::colourlib::AllFinite;
using orvi::colourlib::NoneNull;

namespace {

bool Valid(const OrvcLuminance_t &reading)
{
    return AllFinite(reading.Y, reading.uncertainty) && reading.Y >= 0.0 &&
           reading.uncertainty >= 0.0;
}

// A reading whose bound reaches down to 0 tells only that the light is below Y + bound.
bool Measured(const OrvcLuminance_t &reading)
{
    return reading.resolved != 0 && reading.Y > reading.uncertainty;
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcEvaluateContrast(const OrvcLuminance_t *white,
                                                      const OrvcLuminance_t *black,
                                                      OrvcContrast_t *contrast)
{
    if (!NoneNull(white, black, contrast) || !Valid(*white) || !Valid(*black)) {
        return OrvcErrInvalidArgument;
    }
    if (!Measured(*white)) {
        return OrvcErrUndefined;
    }
    OrvcContrast_t result{};
    result.whiteY = white->Y;
    result.whiteUncertainty = white->uncertainty;
    const double whiteLow = white->Y - white->uncertainty;
    if (Measured(*black)) {
        result.blackResolved = 1;
        result.blackY = black->Y;
        result.blackUncertainty = black->uncertainty;
        result.ratio = white->Y / black->Y;
        result.ratioLow = whiteLow / (black->Y + black->uncertainty);
        result.ratioHigh = (white->Y + white->uncertainty) / (black->Y - black->uncertainty);
    } else {
        const double bound = black->Y + black->uncertainty;
        if (!(bound > 0.0)) {
            return OrvcErrUndefined;
        }
        result.blackY = bound;
        result.ratio = white->Y / bound;
        result.ratioLow = whiteLow / bound;
    }
    if (!AllFinite(result.ratio, result.ratioLow, result.ratioHigh)) {
        return OrvcErrUndefined;
    }
    *contrast = result;
    return OrvcOk;
}
