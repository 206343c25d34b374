// The Windows transport on SetupAPI and HID, with overlapped reads so that a read can time out.
#pragma once

#include <cstdint>

#include <windows.h>
#include <setupapi.h>
// The HID headers of mingw-w64 declare C functions without extern "C" themselves.
extern "C" {
#include <hidusage.h>
#include <hidpi.h>
#include <hidsdi.h>
}

#include "link/hid_base.h"

class CZandelHID : public CZandelHIDBase {
public:
    CZandelHID(uint32_t vendorId, uint32_t productId);
    ~CZandelHID() override;

    int FindAndOpen(uint32_t index) override;
    void Close() override;
    int WriteReport(const uint8_t *report, uint32_t *written) override;
    uint16_t GetInputReportLength() override;
    uint16_t GetOutputReportLength() override;
    bool IsAttached() override;

private:
    // One enumeration member: 0 when it is the index-th match and now open, else -1.
    int TryMember(DWORD member, uint32_t index, uint32_t &matches, bool &exhausted);
    void OpenMatched(const char *path);
    int Read(uint32_t timeoutMs) override;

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
