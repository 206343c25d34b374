// Routing the SDK to a bus in one call.
#include "sim/virtual_instrument.h"

extern "C" {

ORVI_VIRTUAL_API OrviStatus_t OrviVirtualBusInstall(OrviVirtualBus_t *bus)
{
    if (bus == nullptr) {
        return OrviErrInvalidArgument;
    }
    OrviHidBackend_t backend;
    OrviVirtualBusGetBackend(bus, &backend);
    return OrviSetHidBackend(&backend);
}

} // extern "C"
