// Full open and the exports that need a fully opened instrument's identity.
#include <cstring>

#include "orvi.h"
#include "interface/instrument_call.h"
#include "open/full_open.h"
#include "measure/emissive.h"
#include "base/little_endian.h"
#include "memory/memory_access.h"
#include "memory/records.h"

using namespace orvi;

namespace {
constexpr uint16_t kDeviceNumberAddress = 0;
constexpr uint16_t kDeviceNumberSize = 4;
constexpr uint8_t kErasedByte = 0xFF;
constexpr uint32_t kSerialNumberSize = sizeof(InternalEEStruct::serialNumber);
} // namespace

extern "C" {

ORVI_API OrviStatus_t OrviDeviceOpen(void *handle)
{
    return CallTranslated(handle, [](CQuor2OrviCalibrator &instrument) {
        char scratchText[kScratchTextSize] = {};
        return FullOpen(instrument, scratchText, CurrentUnlockKey().data());
    });
}

ORVI_API OrviStatus_t OrviGetSerialNumber(void *handle, char *text)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        InternalEEStruct record{};
        const OrviStatus_t status = ReadInternalRecord(instrument, &record);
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
    });
}

ORVI_API OrviStatus_t OrviFuncGetDeviceNumber(void *handle, uint32_t *value)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (!IsOpen(instrument.Block())) {
            return OrviErrDeviceNotOpen;
        }
        uint8_t bytes[kDeviceNumberSize];
        const OrviStatus_t status =
            ReadInternalMemory(instrument, kDeviceNumberAddress, kDeviceNumberSize, bytes);
        if (status == OrviSuccess) {
            *value = LoadLittle<uint32_t>(bytes);
        }
        return status;
    });
}

ORVI_API OrviStatus_t OrviFuncSetDeviceNumber(void *handle, uint32_t value)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (!IsOpen(instrument.Block())) {
            return OrviErrDeviceNotOpen;
        }
        uint8_t bytes[kDeviceNumberSize];
        StoreLittle(value, bytes);
        return WriteInternalMemory(instrument, kDeviceNumberAddress, kDeviceNumberSize, bytes);
    });
}

ORVI_API OrviStatus_t OrviSupportsAIOMode(void *handle)
{
    return CallTranslated(handle, [](CQuor2OrviCalibrator &instrument) {
        if (!IsOpen(instrument.Block())) {
            return OrviErrDeviceNotOpen;
        }
        if (instrument.firmwareVersion < kAIOMinimumFirmware) {
            return OrviErrFunctionNotSupported;
        }
        return OrviSuccess;
    });
}

} // extern "C"
