#include "link/hidapi/hidapi_transport.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <hidapi.h>
#if defined(__APPLE__)
#  include <hidapi_darwin.h>
#endif

#include "link/open_failures.h"

namespace orvi {

namespace {

// hidapi does not report the interface's report lengths; the instrument's are 65 bytes.
constexpr uint16_t kHidapiReportLength = 65;

// The paths of the present interfaces with these ids, each once (hidapi lists one entry per
// top-level collection) and sorted, so an index means the same instrument on every call (macOS
// lists devices in no defined order).
std::vector<std::string> MatchingPaths(uint32_t vendorId, uint32_t productId)
{
    std::vector<std::string> paths;
    hid_device_info *all = hid_enumerate(0, 0);
    for (hid_device_info *info = all; info != nullptr; info = info->next) {
        if (info->vendor_id == vendorId && info->product_id == productId && info->path != nullptr) {
            paths.emplace_back(info->path);
        }
    }
    hid_free_enumeration(all);
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// hidapi's reason for the last failed open, its wide characters outside ASCII as '?'.
std::string LastOpenError()
{
    const wchar_t *error = hid_error(nullptr);
    if (error == nullptr || *error == L'\0') {
        return "the system gave no reason";
    }
    std::string reason;
    for (; *error != L'\0'; ++error) {
        reason += *error > 0 && *error < 0x80 ? static_cast<char>(*error) : '?';
    }
    return reason;
}

} // namespace

CZandelHIDHidapi::CZandelHIDHidapi(uint32_t vendorId, uint32_t productId)
    : CZandelHIDBase(vendorId, productId)
{
}

CZandelHIDHidapi::~CZandelHIDHidapi()
{
    Close();
}

LinkResult CZandelHIDHidapi::FindAndOpen(uint32_t index)
{
    Close();
    StoreDevicePath(nullptr);
#if defined(__APPLE__)
    // Registered instruments stay open while the next one is looked for: opened exclusively
    // (hidapi's default on macOS), every instrument after the first would count as unopenable.
    hid_darwin_set_open_exclusive(0);
#endif
    // Only openable interfaces count.
    uint32_t matches = 0;
    for (const std::string &path : MatchingPaths(vendorId, productId)) {
        hid_device *opened = hid_open_path(path.c_str());
        if (opened == nullptr) {
            NoteOpenFailure(path, LastOpenError());
            continue;
        }
        if (matches++ != index) {
            hid_close(opened);
            continue;
        }
        device = opened;
        StoreDevicePath(path.c_str());
        AllocateInputBuffer(kHidapiReportLength);
        return LinkResult::Ok;
    }
    return LinkResult::NoDevice;
}
void CZandelHIDHidapi::Close()
{
    if (device != nullptr) {
        hid_close(device);
        device = nullptr;
    }
}

LinkResult CZandelHIDHidapi::Read(uint32_t timeoutMs)
{
    if (device == nullptr) {
        return LinkResult::Failure;
    }
    // Unnumbered reports arrive without their report-ID byte: put the 0 back in front.
    uint8_t *buffer = inputBuffer.get();
    const int wait = timeoutMs > INT_MAX ? INT_MAX : static_cast<int>(timeoutMs);
    const int count = hid_read_timeout(device, buffer + 1, kHidapiReportLength - 1, wait);
    if (count < 0) {
        return LinkResult::Failure;
    }
    if (count == 0) {
        return LinkResult::Timeout;
    }
    buffer[0] = 0;
    std::memset(buffer + 1 + count, 0, kHidapiReportLength - 1 - count);
    return LinkResult::Ok;
}

LinkResult CZandelHIDHidapi::WriteReport(const uint8_t *report, uint32_t *written)
{
    *written = 0;
    if (device == nullptr) {
        return LinkResult::Failure;
    }
    const int count = hid_write(device, report, kHidapiReportLength);
    if (count < 0) {
        Close();
        return LinkResult::Failure;
    }
    *written = static_cast<uint32_t>(count);
    return LinkResult::Ok;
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

} // namespace orvi
