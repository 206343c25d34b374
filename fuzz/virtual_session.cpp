#include "virtual_session.h"

#include <cstdlib>

namespace orvi_fuzz {

OpenVirtualInstrument::OpenVirtualInstrument(const std::string &prefix) : scratch_(prefix)
{
    bus_ = OrviVirtualBusCreate();
    OrviVirtualBusAddInstrument(bus_, 0, 0);
    if (OrviVirtualBusInstall(bus_) != OrviSuccess || OrviInitialize() != OrviSuccess ||
        OrviGetDeviceHandle(0, &handle_) != OrviSuccess) {
        std::abort();
    }
    OrviSetSupportFilePath(handle_, scratch_.Folder().c_str());
    if (OrviDeviceOpen(handle_) != OrviSuccess) {
        std::abort();
    }
}

OpenVirtualInstrument::~OpenVirtualInstrument()
{
    OrviDestroy();
    OrviSetHidBackend(nullptr);
    OrviVirtualBusDestroy(bus_);
}

} // namespace orvi_fuzz
