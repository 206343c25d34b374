// Exports of the library lifecycle, the registry and the HID backend hook.
#include <cstring>
#include <string>

#include "orvi.h"
#include "interface/registry.h"
#include "link/backend_transport.h"
#include "link/open_failures.h"

using namespace orvi;

namespace {

const char kVersionText[] = "Orvi SDK 1.4.0.9515";

} // namespace

extern "C" {

ORVI_API OrviStatus_t OrviSetHidBackend(const OrviHidBackend_t *backend)
{
    return InstallHidBackend(backend);
}

ORVI_API OrviStatus_t OrviInitialize(void)
{
    return RegisterInstruments();
}

ORVI_API OrviStatus_t OrviDestroy(void)
{
    DestroyInstruments();
    return OrviSuccess;
}

ORVI_API uint32_t OrviGetNumberOfDevices(void)
{
    return RegisteredCount();
}

ORVI_API OrviStatus_t OrviGetDeviceHandle(uint32_t index, void **handle)
{
    *handle = RegisteredHandle(index);
    return *handle != nullptr ? OrviSuccess : OrviErrNoDeviceFound;
}

ORVI_API OrviStatus_t OrviOverrideDeviceDefaults(uint32_t vendorId, uint32_t productId,
                                                 const uint8_t *key)
{
    OverrideDeviceDefaults(vendorId, productId, key);
    return OrviSuccess;
}

ORVI_API const char *OrviGetToolkitVersion(char *buffer)
{
    if (buffer != nullptr) {
        std::memcpy(buffer, kVersionText, sizeof kVersionText);
    }
    return kVersionText;
}

ORVI_API uint32_t OrviGetVersion(void)
{
    return ORVI_MAKE_VERSION(ORVI_VERSION_MAJOR, ORVI_VERSION_MINOR, ORVI_VERSION_PATCH);
}

ORVI_API OrviStatus_t OrviGetInitializeError(char *buffer, uint64_t size)
{
    if (buffer == nullptr || size == 0) {
        return OrviErrInvalidArgument;
    }
    const std::string text = OpenFailuresText();
    const size_t copied = text.size() < size - 1 ? text.size() : static_cast<size_t>(size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = '\0';
    return OrviSuccess;
}

} // extern "C"
