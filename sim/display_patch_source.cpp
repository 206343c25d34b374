// The virtual display as a patch source of liborvi-colour, and the bus's wait in the form of the
// patch loop's wait function.
#include <cstdio>

#include "orvi_colour.h"
#include "orvi_virtual.h"
#include "sim/bus_lock.h"
#include "sim/virtual_instrument.h"

namespace {

OrvcStatus_t ShowOnDisplay(void *context, const OrvcPatch_t *patch, char *why, size_t whySize)
{
    auto *display = static_cast<OrviVirtualDisplay_t *>(context);
    bool closed = false;
    {
        const SimLock lock(display->bus);
        closed = display->closed;
    }
    if (closed) {
        if (why != nullptr && whySize > 0) {
            std::snprintf(why, whySize, "the virtual display's patch window was closed");
        }
        return OrvcErrPatchSource;
    }
    const int area = patch->area == OrvcPatchWindow ? OrviVirtualAreaWindow
                     : patch->area == OrvcPatchCell ? OrviVirtualAreaCell
                                                    : OrviVirtualAreaFull;
    OrviVirtualDisplayShow(display, patch->rgb[0], patch->rgb[1], patch->rgb[2], area,
                           patch->windowPercent, patch->columns, patch->rows, patch->column,
                           patch->row);
    return OrvcOk;
}

} // namespace

extern "C" {

ORVI_VIRTUAL_API int OrviVirtualDisplayPatchSource(OrviVirtualDisplay_t *display,
                                                   OrvcPatchSource_t *source)
{
    if (display == nullptr || source == nullptr) {
        return -1;
    }
    *source = OrvcPatchSource_t{display, ShowOnDisplay, nullptr};
    return 0;
}

ORVI_VIRTUAL_API void OrviVirtualDisplaySetClosed(OrviVirtualDisplay_t *display, int closed)
{
    const SimLock lock(display != nullptr ? display->bus : nullptr);
    if (display != nullptr) {
        display->closed = closed != 0;
    }
}

ORVI_VIRTUAL_API void OrviVirtualBusWait(void *bus, uint32_t milliseconds)
{
    OrviVirtualBusAdvance(static_cast<OrviVirtualBus_t *>(bus), uint64_t{milliseconds} * 1000);
}

} // extern "C"
