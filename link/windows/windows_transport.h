// The Windows transport on SetupAPI and HID, with overlapped reads and writes so that either can
// time out.
#pragma once

#include <cstdint>

#include "link/hid_base.h"
#include "link/windows/hid_system_calls.h"

namespace orvi {

class CZandelHID : public CZandelHIDBase {
public:
    CZandelHID(uint32_t vendorId, uint32_t productId);
    ~CZandelHID() override;

    LinkResult FindAndOpen(uint32_t index) override;
    void Close() override;
    LinkResult WriteReport(const uint8_t *report, uint32_t *written) override;
    uint16_t GetInputReportLength() override;
    uint16_t GetOutputReportLength() override;
    bool IsAttached() override;

private:
    // One enumeration member: Ok when it is the index-th match and now open, else Failure.
    LinkResult TryMember(DWORD member, uint32_t index, uint32_t &matches, bool &exhausted);
    // Opens the interface at path when it matches, is openable on both handles and is the
    // index-th such one: Ok, else Failure with both handles closed.
    LinkResult TryOpen(const char *path, uint32_t index, uint32_t &matches);
    void OpenMatched(const char *path);
    LinkResult Read(uint32_t timeoutMs) override;
    // Waits for an overlapped write that is still in flight: Ok, Timeout after kWriteTimeoutMs, or
    // Failure.
    LinkResult FinishWrite(DWORD *count);

    // The longest an output report may take to leave.
    static constexpr DWORD kWriteTimeoutMs = 1000;

    HIDP_CAPS capabilities{};
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A detailRecord = nullptr;
    bool attached = false;
    HANDLE deviceHandle = nullptr;
    HANDLE readEvent = nullptr;
    HDEVINFO deviceInformationSet = nullptr;
    GUID interfaceClass{};
    OVERLAPPED overlapped{};
    DWORD bytesRead = 0;
    HANDLE overlappedHandle = nullptr;
    DWORD detailRequiredLength = 0;
};

} // namespace orvi
