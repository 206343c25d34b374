#include "link/windows/zandel_hid.h"

#include <cstdlib>

namespace {

HANDLE OpenDevicePath(const char *path, DWORD flags)
{
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, flags, nullptr);
}

bool Held(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

} // namespace

CZandelHID::CZandelHID(uint32_t vendorId, uint32_t productId) : CZandelHIDBase(vendorId, productId)
{
}

CZandelHID::~CZandelHID()
{
    Close();
    if (readEvent != nullptr) {
        CloseHandle(readEvent);
    }
}

int CZandelHID::FindAndOpen(uint32_t index)
{
    int result = kHidFailure;
    Close();
    std::free(detailRecord);
    detailRecord = nullptr;
    deviceHandle = nullptr;

    HidD_GetHidGuid(&interfaceClass);
    deviceInformationSet =
        SetupDiGetClassDevsA(&interfaceClass, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (deviceInformationSet == INVALID_HANDLE_VALUE) {
        deviceInformationSet = nullptr;
        return kHidNoDevice;
    }
    uint32_t matches = 0;
    bool exhausted = false;
    for (DWORD member = 0; !exhausted && result == kHidFailure; ++member) {
        result = TryMember(member, index, matches, exhausted);
    }
    if (result == kHidFailure) {
        deviceHandle = nullptr;
        result = kHidNoDevice;
    }
    SetupDiDestroyDeviceInfoList(deviceInformationSet);
    deviceInformationSet = nullptr;
    return result;
}

int CZandelHID::TryMember(DWORD member, uint32_t index, uint32_t &matches, bool &exhausted)
{
    attached = false;
    SP_DEVICE_INTERFACE_DATA interfaceData{};
    interfaceData.cbSize = sizeof interfaceData;
    if (!SetupDiEnumDeviceInterfaces(deviceInformationSet, nullptr, &interfaceClass, member,
                                     &interfaceData)) {
        exhausted = true;
        return kHidFailure;
    }
    // The detail record carries the interface's path.
    detailLength = 0;
    SetupDiGetDeviceInterfaceDetailA(deviceInformationSet, &interfaceData, nullptr, 0,
                                     &detailRequiredLength, nullptr);
    detailLength = detailRequiredLength;
    if (detailLength < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) {
        return kHidFailure;
    }
    detailRecord = static_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(std::calloc(1, detailLength));
    if (detailRecord == nullptr) {
        return kHidFailure;
    }
    // The size of the record's fixed part (8 on a 64-bit system).
    detailRecord->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    int result = kHidFailure;
    if (SetupDiGetDeviceInterfaceDetailA(deviceInformationSet, &interfaceData, detailRecord,
                                         detailLength, &detailRequiredLength, nullptr)) {
        deviceHandle = OpenDevicePath(detailRecord->DevicePath, 0);
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof attributes;
        // An interface that cannot be opened has unreadable attributes and is skipped uncounted.
        const bool readable = Held(deviceHandle) && HidD_GetAttributes(deviceHandle, &attributes);
        attached = false;
        if (readable && attributes.VendorID == vendorId && attributes.ProductID == productId) {
            if (matches++ == index) {
                OpenMatched(detailRecord->DevicePath);
                result = kHidOk;
            }
        }
        if (result != kHidOk && Held(deviceHandle)) {
            CloseHandle(deviceHandle);
        }
        if (result != kHidOk) {
            deviceHandle = nullptr;
        }
    }
    std::free(detailRecord);
    detailRecord = nullptr;
    return result;
}

void CZandelHID::OpenMatched(const char *path)
{
    StoreDevicePath(path);
    attached = true;
    capabilities = HIDP_CAPS{};
    PHIDP_PREPARSED_DATA preparsed = nullptr;
    if (HidD_GetPreparsedData(deviceHandle, &preparsed)) {
        HidP_GetCaps(preparsed, &capabilities);
        HidD_FreePreparsedData(preparsed);
    }
    AllocateInputBuffer(capabilities.InputReportByteLength);
    overlappedHandle = OpenDevicePath(path, FILE_FLAG_OVERLAPPED);
    if (overlappedHandle == INVALID_HANDLE_VALUE) {
        overlappedHandle = nullptr;
    }
    if (readEvent == nullptr) {
        readEvent = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    }
    overlapped = OVERLAPPED{};
    overlapped.hEvent = readEvent;
}

void CZandelHID::Close()
{
    if (deviceHandle != nullptr) {
        CloseHandle(deviceHandle);
        deviceHandle = nullptr;
    }
    if (overlappedHandle != nullptr) {
        CloseHandle(overlappedHandle);
        overlappedHandle = nullptr;
    }
    attached = false;
}

int CZandelHID::Read(uint32_t timeoutMs)
{
    if (overlappedHandle == nullptr || readEvent == nullptr) {
        return kHidFailure;
    }
    bytesRead = 0;
    if (!ReadFile(overlappedHandle, inputBuffer.get(), capabilities.InputReportByteLength, &bytesRead,
                  &overlapped) &&
        GetLastError() != ERROR_IO_PENDING) {
        // A read that never started must not pass the event left signalled by an earlier write.
        ResetEvent(readEvent);
        return kHidFailure;
    }
    int result = kHidFailure;
    const DWORD wait = WaitForSingleObject(readEvent, timeoutMs);
    if (wait == WAIT_OBJECT_0) {
        // A read that completed with an error (the device went away) brought no report: the
        // buffer still holds the previous one, which must not pass as this reply.
        result = GetOverlappedResult(overlappedHandle, &overlapped, &bytesRead, FALSE) ? kHidOk
                                                                                     : kHidFailure;
    } else if (wait == WAIT_TIMEOUT) {
        CancelIo(overlappedHandle);
        // Let the cancelled read finish so it cannot land in the buffer during a later read.
        GetOverlappedResult(overlappedHandle, &overlapped, &bytesRead, TRUE);
        result = kHidTimeout;
    }
    ResetEvent(readEvent);
    return result;
}

int CZandelHID::WriteReport(const uint8_t *report, uint32_t *written)
{
    DWORD count = 0;
    const BOOL ok =
        WriteFile(deviceHandle, report, capabilities.OutputReportByteLength, &count, &overlapped);
    *written = count;
    if (!ok) {
        Close();
        return kHidFailure;
    }
    return kHidOk;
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
