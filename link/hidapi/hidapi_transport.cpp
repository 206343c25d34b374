#include "link/hidapi/hidapi_transport.h"

#include <climits>
#include <cstring>

#include <hidapi.h>

namespace {

// hidapi does not report the interface's report lengths; the instrument's are 65 bytes.
constexpr uint16_t kHidapiReportLength = 65;

} // namespace

CZandelHIDHidapi::CZandelHIDHidapi(uint32_t vendorId, uint32_t productId)
    : CZandelHIDBase(vendorId, productId)
{
}

CZandelHIDHidapi::~CZandelHIDHidapi()
{
    Close();
}

int CZandelHIDHidapi::FindAndOpen(uint32_t index)
{
    Close();
    // Every present interface in the system's order; only matching, openable ones count.
    hid_device_info *all = hid_enumerate(0, 0);
    uint32_t matches = 0;
    for (hid_device_info *info = all; info != nullptr && device == nullptr; info = info->next) {
        if (info->vendor_id != vendorId || info->product_id != productId) {
            continue;
        }
        hid_device *opened = hid_open_path(info->path);
        if (opened == nullptr) {
            continue;
        }
        if (matches++ != index) {
            hid_close(opened);
            continue;
        }
        device = opened;
        StoreDevicePath(info->path);
        AllocateInputBuffer(kHidapiReportLength);
    }
    hid_free_enumeration(all);
    return device != nullptr ? kHidOk : kHidNoDevice;
}

void CZandelHIDHidapi::Close()
{
    if (device != nullptr) {
        hid_close(device);
        device = nullptr;
    }
}

int CZandelHIDHidapi::Read(uint32_t timeoutMs)
{
    if (device == nullptr) {
        return kHidFailure;
    }
    // Unnumbered reports arrive without their report-ID byte: put the 0 back in front.
    uint8_t *buffer = inputBuffer.get();
    const int wait = timeoutMs > INT_MAX ? INT_MAX : static_cast<int>(timeoutMs);
    const int count = hid_read_timeout(device, buffer + 1, kHidapiReportLength - 1, wait);
    if (count < 0) {
        return kHidFailure;
    }
    if (count == 0) {
        return kHidTimeout;
    }
    buffer[0] = 0;
    std::memset(buffer + 1 + count, 0, kHidapiReportLength - 1 - count);
    return kHidOk;
}

int CZandelHIDHidapi::WriteReport(const uint8_t *report, uint32_t *written)
{
    *written = 0;
    if (device == nullptr) {
        return kHidFailure;
    }
    const int count = hid_write(device, report, kHidapiReportLength);
    if (count < 0) {
        Close();
        return kHidFailure;
    }
    *written = static_cast<uint32_t>(count);
    return kHidOk;
}

uint16_t CZandelHIDHidapi::GetInputReportLength()
{
    return kHidapiReportLength;
}

uint16_t CZandelHIDHidapi::GetOutputReportLength()
{
    return kHidapiReportLength;
}

bool CZandelHIDHidapi::IsAttached()
{
    return device != nullptr;
}
