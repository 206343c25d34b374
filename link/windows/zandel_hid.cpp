#include "link/windows/zandel_hid.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "link/open_failures.h"
#include "link/windows/hid_system_calls.h"

namespace orvi {

namespace {

HANDLE OpenDevicePath(const char *path, DWORD flags)
{
    return SystemCalls().createFile(path, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    flags, nullptr);
}

bool Held(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

void Release(HANDLE &handle)
{
    if (Held(handle)) {
        SystemCalls().closeHandle(handle);
    }
    handle = nullptr;
}

// True when the path names these USB ids, as the system's HID paths do ("...#vid_1209&pid_0001#...");
// an interface that cannot be opened shows its ids only there.
bool PathNamesIds(const char *path, uint32_t vendorId, uint32_t productId)
{
    if (vendorId > 0xFFFF || productId > 0xFFFF) {
        return false;
    }
    char ids[20] = {};
    std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x", static_cast<unsigned>(vendorId),
                  static_cast<unsigned>(productId));
    std::string lower(path);
    for (char &c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower.find(ids) != std::string::npos;
}

// The system's sentence for an error code, without its closing full stop and line break.
std::string SystemErrorText(DWORD error)
{
    char text[256] = {};
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty() && std::string(".\r\n ").find(reason.back()) != std::string::npos) {
        reason.pop_back();
    }
    return reason.empty() ? "system error " + std::to_string(error) : reason;
}

} // namespace

CZandelHID::CZandelHID(uint32_t vendorId, uint32_t productId) : CZandelHIDBase(vendorId, productId)
{
}

CZandelHID::~CZandelHID()
{
    Close();
    Release(readEvent);
}

LinkResult CZandelHID::FindAndOpen(uint32_t index)
{
    HidSystemCalls &os = SystemCalls();
    LinkResult result = LinkResult::Failure;
    Close();
    std::free(detailRecord);
    detailRecord = nullptr;
    // A device not found leaves no path or capabilities of an earlier one behind.
    StoreDevicePath(nullptr);
    capabilities = HIDP_CAPS{};

    os.getHidGuid(&interfaceClass);
    deviceInformationSet =
        os.getClassDevs(&interfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (deviceInformationSet == INVALID_HANDLE_VALUE) {
        deviceInformationSet = nullptr;
        return LinkResult::NoDevice;
    }
    uint32_t matches = 0;
    bool exhausted = false;
    for (DWORD member = 0; !exhausted && result == LinkResult::Failure; ++member) {
        result = TryMember(member, index, matches, exhausted);
    }
    if (result == LinkResult::Failure) {
        result = LinkResult::NoDevice;
    }
    os.destroyDeviceInfoList(deviceInformationSet);
    deviceInformationSet = nullptr;
    return result;
}

LinkResult CZandelHID::TryMember(DWORD member, uint32_t index, uint32_t &matches, bool &exhausted)
{
    HidSystemCalls &os = SystemCalls();
    attached = false;
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    if (!os.enumDeviceInterfaces(deviceInformationSet, nullptr, &interfaceClass, member,
                                 &interfaceData)) {
        exhausted = true;
        return LinkResult::Failure;
    }
    // The detail record carries the interface's path.
    detailLength = 0;
    os.getDeviceInterfaceDetail(deviceInformationSet, &interfaceData, nullptr, 0,
                                &detailRequiredLength, nullptr);
    detailLength = detailRequiredLength;
    if (detailLength < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) {
        return LinkResult::Failure;
    }
    detailRecord = static_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(std::calloc(1, detailLength));
    if (detailRecord == nullptr) {
        return LinkResult::Failure;
    }
    // The size of the record's fixed part (8 on a 64-bit system).
    detailRecord->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    LinkResult result = LinkResult::Failure;
    if (os.getDeviceInterfaceDetail(deviceInformationSet, &interfaceData, detailRecord,
                                    detailLength, &detailRequiredLength, nullptr)) {
        result = TryOpen(detailRecord->DevicePath, index, matches);
    }
    std::free(detailRecord);
    detailRecord = nullptr;
    return result;
}

LinkResult CZandelHID::TryOpen(const char *path, uint32_t index, uint32_t &matches)
{
    deviceHandle = OpenDevicePath(path, 0);
    if (!Held(deviceHandle) && PathNamesIds(path, vendorId, productId)) {
        NoteOpenFailure(path, SystemErrorText(SystemCalls().getLastError()));
    }
    HIDD_ATTRIBUTES attributes{};
    attributes.Size = sizeof attributes;
    // An interface that cannot be opened has unreadable attributes and is skipped uncounted.
    const bool readable =
        Held(deviceHandle) && SystemCalls().getAttributes(deviceHandle, &attributes);
    LinkResult result = LinkResult::Failure;
    if (readable && attributes.VendorID == vendorId && attributes.ProductID == productId) {
        // Reads need the second, overlapped handle: a device that refuses it is as unopenable
        // as one that refuses the first, and is skipped uncounted too.
        overlappedHandle = OpenDevicePath(path, FILE_FLAG_OVERLAPPED);
        if (!Held(overlappedHandle)) {
            NoteOpenFailure(path, SystemErrorText(SystemCalls().getLastError()));
        }
        if (Held(overlappedHandle) && matches++ == index) {
            OpenMatched(path);
            result = LinkResult::Ok;
        }
    }
    if (result != LinkResult::Ok) {
        Close();
    }
    return result;
}

void CZandelHID::OpenMatched(const char *path)
{
    HidSystemCalls &os = SystemCalls();
    StoreDevicePath(path);
    attached = true;
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (os.getPreparsedData(deviceHandle, &preparsed)) {
        os.getCaps(preparsed, &capabilities);
        os.freePreparsedData(preparsed);
    }
    AllocateInputBuffer(capabilities.InputReportByteLength);
    if (readEvent == nullptr) {
        readEvent = os.createEvent(nullptr, TRUE, TRUE, nullptr);
    }
    overlapped = OVERLAPPED{};
    overlapped.hEvent = readEvent;
}

void CZandelHID::Close()
{
    Release(deviceHandle);
    Release(overlappedHandle);
    attached = false;
}

LinkResult CZandelHID::Read(uint32_t timeoutMs)
{
    HidSystemCalls &os = SystemCalls();
    if (overlappedHandle == nullptr || readEvent == nullptr) {
        return LinkResult::Failure;
    }
    bytesRead = 0;
    if (!os.readFile(overlappedHandle, inputBuffer.get(), capabilities.InputReportByteLength,
                     &bytesRead, &overlapped) &&
        os.getLastError() != ERROR_IO_PENDING) {
        // A read that never started must not pass the event left signalled by an earlier write.
        os.resetEvent(readEvent);
        return LinkResult::Failure;
    }
    LinkResult result = LinkResult::Failure;
    const DWORD wait = os.waitForSingleObject(readEvent, timeoutMs);
    if (wait == WAIT_OBJECT_0) {
        // A read that completed with an error (the device went away) brought no report: the
        // buffer still holds the previous one, which must not pass as this reply.
        result = os.getOverlappedResult(overlappedHandle, &overlapped, &bytesRead, FALSE)
                     ? LinkResult::Ok
                     : LinkResult::Failure;
    } else {
        // Timed out, or the wait failed: the read is still in flight. Cancel it and let it end,
        // so it cannot land in the buffer during a later read; one that completed meanwhile
        // brought the reply.
        os.cancelIo(overlappedHandle);
        if (os.getOverlappedResult(overlappedHandle, &overlapped, &bytesRead, TRUE)) {
            result = LinkResult::Ok;
        } else {
            result = wait == WAIT_TIMEOUT ? LinkResult::Timeout : LinkResult::Failure;
        }
    }
    os.resetEvent(readEvent);
    return result;
}

LinkResult CZandelHID::WriteReport(const uint8_t *report, uint32_t *written)
{
    HidSystemCalls &os = SystemCalls();
    // Through the overlapped handle with a bounded wait: an instrument that stops taking output
    // reports would hold a synchronous write, and the caller, forever.
    DWORD count = 0;
    LinkResult result = LinkResult::Ok;
    if (!os.writeFile(overlappedHandle, report, capabilities.OutputReportByteLength, &count,
                      &overlapped)) {
        result = os.getLastError() == ERROR_IO_PENDING ? FinishWrite(&count) : LinkResult::Failure;
    }
    *written = count;
    if (result != LinkResult::Ok) {
        Close();
    }
    return result;
}

LinkResult CZandelHID::FinishWrite(DWORD *count)
{
    HidSystemCalls &os = SystemCalls();
    LinkResult result = LinkResult::Failure;
    if (os.waitForSingleObject(readEvent, kWriteTimeoutMs) == WAIT_OBJECT_0) {
        result = os.getOverlappedResult(overlappedHandle, &overlapped, count, FALSE)
                     ? LinkResult::Ok
                     : LinkResult::Failure;
    } else {
        // Cancelled and waited for, as a read is; one that completed meanwhile went out.
        os.cancelIo(overlappedHandle);
        result = os.getOverlappedResult(overlappedHandle, &overlapped, count, TRUE)
                     ? LinkResult::Ok
                     : LinkResult::Timeout;
    }
    os.resetEvent(readEvent);
    return result;
}

uint16_t CZandelHID::GetInputReportLength()
{
    return capabilities.InputReportByteLength;
}

uint16_t CZandelHID::GetOutputReportLength()
{
    return capabilities.OutputReportByteLength;
}

bool CZandelHID::IsAttached()
{
    return attached;
}

} // namespace orvi
