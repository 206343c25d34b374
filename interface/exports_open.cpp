// Full open and the exports that need a fully opened instrument's identity.
#include <cstring>

#include "orvi.h"
#include "interface/registry.h"
#include "interface/status.h"
#include "link/full_open.h"
#include "measure/emissive.h"
#include "memory/memory_access.h"
#include "memory/records.h"

namespace {
constexpr uint16_t kDeviceNumberAddress = 0;
constexpr uint16_t kDeviceNumberSize = 4;
constexpr uint8_t kErasedByte = 0xFF;
constexpr uint32_t kSerialNumberSize = sizeof(InternalEEStruct::serialNumber);

bool FullyOpen(CQuor2OrviCalibrator &instrument)
{
    return instrument.Block().openState == 1;
}
} // namespace

extern "C" {

ORVI_API OrviStatus_t OrviDeviceOpen(void *handle)
{
    CQuor2OrviCalibrator *instrument = FindInstrument(handle);
    if (instrument == nullptr) {
        return OrviErrInvalidDeviceHandle;
    }
    char scratchText[kScratchTextSize] = {};
    return TranslateStatus(FullOpen(*instrument, scratchText, CurrentUnlockKey()));
}

ORVI_API OrviStatus_t OrviGetSerialNumber(void *handle, char *text)
{
    CQuor2OrviCalibrator *instrument = FindInstrument(handle);
    if (instrument == nullptr) {
        return OrviErrInvalidDeviceHandle;
    }
    InternalEEStruct record{};
    const OrviStatus_t status = ReadInternalRecord(*instrument, &record);
    if (status != OrviSuccess) {
        return status;
    }
    if (record.serialNumber[0] == kErasedByte) {
        text[0] = '\0';
        return OrviSuccess;
    }
    std::memcpy(text, record.serialNumber, kSerialNumberSize);
    text[kSerialNumberSize] = '\0';
    return OrviSuccess;
}

ORVI_API OrviStatus_t OrviFuncGetDeviceNumber(void *handle, uint32_t *value)
{
    CQuor2OrviCalibrator *instrument = FindInstrument(handle);
    if (instrument == nullptr) {
        return OrviErrInvalidDeviceHandle;
    }
    if (!FullyOpen(*instrument)) {
        return OrviErrDeviceNotOpen;
    }
    uint8_t bytes[kDeviceNumberSize];
    const OrviStatus_t status =
        ReadInternalMemory(*instrument, kDeviceNumberAddress, kDeviceNumberSize, bytes);
    if (status != OrviSuccess) {
        return status;
    }
    *value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
             static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return OrviSuccess;
}

ORVI_API OrviStatus_t OrviFuncSetDeviceNumber(void *handle, uint32_t value)
{
    CQuor2OrviCalibrator *instrument = FindInstrument(handle);
    if (instrument == nullptr) {
        return OrviErrInvalidDeviceHandle;
    }
    if (!FullyOpen(*instrument)) {
        return OrviErrDeviceNotOpen;
    }
    const uint8_t bytes[kDeviceNumberSize] = {
        static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return WriteInternalMemory(*instrument, kDeviceNumberAddress, kDeviceNumberSize, bytes);
}

ORVI_API OrviStatus_t OrviSupportsAIOMode(void *handle)
{
    CQuor2OrviCalibrator *instrument = FindInstrument(handle);
    if (instrument == nullptr) {
        return OrviErrInvalidDeviceHandle;
    }
    OrviStatus_t status = OrviSuccess;
    if (!FullyOpen(*instrument)) {
        status = OrviErrDeviceNotOpen;
    } else if (instrument->firmwareVersion < kAIOMinimumFirmware) {
        status = OrviErrFunctionNotSupported;
    }
    return TranslateStatus(status);
}

} // extern "C"
