#include "link/backend_transport.h"

#include <mutex>

#include "link/platform.h"

namespace orvi {

namespace {

// The backend's own answers (OrviHidBackend_t), mapped to link results here alone.
constexpr int32_t kBackendOk = OrviHidBackendOk;
constexpr int32_t kBackendTimeout = OrviHidBackendTimeout;
constexpr int32_t kBackendNoInterface = OrviHidBackendNoInterface;

std::mutex backendLock; // guards the installed backend
std::optional<OrviHidBackend_t> installedBackend;

} // namespace

OrviStatus_t InstallHidBackend(const OrviHidBackend_t *backend)
{
    if (backend == nullptr) {
        const std::lock_guard lock(backendLock);
        installedBackend.reset();
        return OrviSuccess;
    }
    if (backend->open == nullptr || backend->write == nullptr || backend->read == nullptr ||
        backend->close == nullptr) {
        return OrviErrInvalidArgument;
    }
    const std::lock_guard lock(backendLock);
    installedBackend = *backend;
    return OrviSuccess;
}

std::optional<OrviHidBackend_t> InstalledHidBackend()
{
    const std::lock_guard lock(backendLock);
    return installedBackend;
}

CZandelHIDBackend::CZandelHIDBackend(const OrviHidBackend_t &backend, uint32_t vendorId,
                                     uint32_t productId)
    : CZandelHIDBase(vendorId, productId), backend(backend)
{
}

CZandelHIDBackend::~CZandelHIDBackend()
{
    Close();
}

LinkResult CZandelHIDBackend::FindAndOpen(uint32_t index)
{
    Close();
    // A device not found leaves no path or report lengths of an earlier one behind.
    StoreDevicePath(nullptr);
    inputReportLength = 0;
    outputReportLength = 0;
    // Ids that do not fit 16 bits can match no interface.
    if (vendorId > 0xFFFF || productId > 0xFFFF) {
        return LinkResult::NoDevice;
    }
    char path[kDevicePathSize] = {};
    void *opened = nullptr;
    uint16_t inputLength = 0;
    uint16_t outputLength = 0;
    const int32_t result = backend.open(backend.context, static_cast<uint16_t>(vendorId),
                                        static_cast<uint16_t>(productId), index, &opened, path,
                                        sizeof path, &inputLength, &outputLength);
    if (result != kBackendOk) {
        return result == kBackendNoInterface ? LinkResult::NoDevice : LinkResult::Failure;
    }
    path[kDevicePathSize - 1] = '\0';
    StoreDevicePath(path);
    AllocateInputBuffer(inputLength);
    device = opened;
    inputReportLength = inputLength;
    outputReportLength = outputLength;
    attached = true;
    return LinkResult::Ok;
}

void CZandelHIDBackend::Close()
{
    if (!attached) {
        return;
    }
    attached = false;
    backend.close(backend.context, device);
    device = nullptr;
}

LinkResult CZandelHIDBackend::Read(uint32_t timeoutMs)
{
    if (!attached) {
        return LinkResult::Failure;
    }
    const int32_t result =
        backend.read(backend.context, device, inputBuffer.get(), inputReportLength, timeoutMs);
    if (result == kBackendOk) {
        return LinkResult::Ok;
    }
    return result == kBackendTimeout ? LinkResult::Timeout : LinkResult::Failure;
}

LinkResult CZandelHIDBackend::WriteReport(const uint8_t *report, uint32_t *written)
{
    *written = 0;
    if (!attached) {
        return LinkResult::Failure;
    }
    if (backend.write(backend.context, device, report, outputReportLength) != kBackendOk) {
        Close();
        return LinkResult::Failure;
    }
    *written = outputReportLength;
    return LinkResult::Ok;
}

uint16_t CZandelHIDBackend::GetInputReportLength()
{
    return inputReportLength;
}

uint16_t CZandelHIDBackend::GetOutputReportLength()
{
    return outputReportLength;
}

bool CZandelHIDBackend::IsAttached()
{
    return attached;
}

void CZandelHIDBackend::Pause(uint32_t milliseconds)
{
    if (backend.sleep != nullptr) {
        backend.sleep(backend.context, milliseconds);
    } else {
        PlatformSleep(milliseconds);
    }
}

void CZandelHIDBackend::WaitNoPendingInstallEvents(uint32_t timeoutMs)
{
    // A backend that keeps its own time has no system installations to wait for.
    if (backend.sleep == nullptr) {
        PlatformWaitNoPendingInstallEvents(timeoutMs);
    }
}

void CZandelHIDBackend::DiscardQueuedInput() {}

} // namespace orvi
