#include "link/platform.h"

#include <windows.h>
#include <cfgmgr32.h>

#include "link/transport_factory.h"
#include "link/windows/windows_transport.h"

namespace orvi {

void PlatformSleep(uint32_t milliseconds)
{
    Sleep(milliseconds);
}

void PlatformWaitNoPendingInstallEvents(uint32_t timeoutMs)
{
    CMP_WaitNoPendingInstallEvents(timeoutMs);
}

std::unique_ptr<CZandelHIDBase> CreatePlatformTransport(uint32_t vendorId, uint32_t productId)
{
    return std::make_unique<CZandelHID>(vendorId, productId);
}

} // namespace orvi
