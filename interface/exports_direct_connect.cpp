// Direct-connect matrix store exports. The slot functions test index and matrix before the
// handle; every memory access goes through the memory exports and their own handle test. An
// export made of several of them holds the instrument throughout, so it runs whole.
#include "orvi.h"

#include "interface/instrument_call.h"
#include "base/little_endian.h"
#include "memory/direct_connect.h"

using namespace orvi;

namespace {

constexpr uint16_t kCountLength = 2;
constexpr uint8_t kChunkLength = 8;
constexpr uint32_t kChunkAttempts = 3;

bool SlotArgumentsValid(uint32_t index, const void *matrix)
{
    return matrix != nullptr && index <= kDirectConnectHighestIndex;
}

// Runs transfer(address, position) for each chunk of the slot, with the attempts per chunk.
template <typename Transfer>
OrviStatus_t TransferSlot(uint32_t index, Transfer transfer)
{
    uint16_t address = DirectConnectSlotAddress(index);
    for (uint32_t offset = 0; offset < kDirectConnectSlotSize; offset += kChunkLength) {
        OrviStatus_t status = OrviSuccess;
        for (uint32_t attempt = 0; attempt < kChunkAttempts; ++attempt) {
            status = transfer(address, offset);
            if (status == OrviSuccess) {
                break;
            }
        }
        if (status != OrviSuccess) {
            return status;
        }
        address = static_cast<uint16_t>(address + kChunkLength);
    }
    return OrviSuccess;
}

// Moves one slot in nine 8-byte chunks through the external-memory exports; each chunk is
// tried at most three times, at once.
OrviStatus_t ReadDirectConnectSlot(void *handle, uint32_t index, uint8_t *matrix)
{
    return TransferSlot(index, [&](uint16_t address, uint32_t offset) {
        uint8_t count = 0;
        return OrviFuncReadExternalEEPROM_Buffer(handle, address, kChunkLength, matrix + offset,
                                                 &count);
    });
}

OrviStatus_t WriteDirectConnectSlot(void *handle, uint32_t index, const uint8_t *matrix)
{
    return TransferSlot(index, [&](uint16_t address, uint32_t offset) {
        uint8_t count = 0;
        return OrviFuncWriteExternalEEPROM_Buffer(handle, address, kChunkLength, matrix + offset,
                                                  &count);
    });
}

OrviStatus_t CheckInstrumentAnswers(void *handle)
{
    uint8_t major = 0;
    uint8_t minor = 0;
    return OrviFuncGetHardwareInformation(handle, &major, &minor);
}

} // namespace

OrviStatus_t OrviFuncReadDirectConnectMatrix(void *handle, uint32_t index, void *matrix)
{
    if (!SlotArgumentsValid(index, matrix)) {
        return OrviErrInvalidArgument;
    }
    const InstrumentHold hold(handle);
    const OrviStatus_t status = CheckInstrumentAnswers(handle);
    if (status != OrviSuccess) {
        return status;
    }
    return ReadDirectConnectSlot(handle, index, static_cast<uint8_t *>(matrix));
}

OrviStatus_t OrviFuncWriteDirectConnectMatrix(void *handle, uint32_t index, const void *matrix)
{
    if (!SlotArgumentsValid(index, matrix)) {
        return OrviErrInvalidArgument;
    }
    const InstrumentHold hold(handle);
    const OrviStatus_t status = CheckInstrumentAnswers(handle);
    if (status != OrviSuccess) {
        return status;
    }
    return WriteDirectConnectSlot(handle, index, static_cast<const uint8_t *>(matrix));
}

OrviStatus_t OrviFuncReadDirectConnectMatrixCount(void *handle, uint16_t *count)
{
    // The two bytes land in the caller's variable in memory order (little-endian).
    uint8_t delivered = 0;
    return OrviFuncReadExternalEEPROM_Buffer(handle, kDirectConnectCountAddress, kCountLength,
                                             reinterpret_cast<uint8_t *>(count), &delivered);
}

OrviStatus_t OrviFuncWriteDirectConnectMatrixCount(void *handle, uint16_t count)
{
    const InstrumentHold hold(handle);
    uint16_t maximum = 0;
    const OrviStatus_t status = OrviFuncGetDirectConnectMaxSupportedMatrixCount(handle, &maximum);
    if (status != OrviSuccess) {
        return status;
    }
    if (count >= maximum) {
        return OrviErrInvalidArgument;
    }
    uint8_t bytes[kCountLength];
    StoreLittle(count, bytes);
    uint8_t written = 0;
    return OrviFuncWriteExternalEEPROM_Buffer(handle, kDirectConnectCountAddress, kCountLength,
                                              bytes, &written);
}

OrviStatus_t OrviFuncGetDirectConnectMaxSupportedMatrixCount(void *handle, uint16_t *maximum)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        if (maximum == nullptr) {
            return OrviErrInvalidArgument;
        }
        const OrviStatus_t status = CheckInstrumentAnswers(handle);
        if (status != OrviSuccess) {
            return status;
        }
        uint16_t version = 0; // stays 0 when the query fails
        OrviFuncGetFWVersion(handle, &version);
        const uint16_t fixed = FixedMaxMatrixCount(version);
        if (fixed != 0) {
            *maximum = fixed;
            return OrviSuccess;
        }
        return QueryMaxMatrixCount(instrument, maximum);
    });
}

OrviStatus_t OrviFuncDirectConnectSupported(void *handle, uint32_t *supported)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        return DirectConnectSupported(instrument, supported);
    });
}

OrviStatus_t OrviFuncReadDirectConnectFlag(void *handle, uint8_t *flag)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &) {
        return OrviFuncReadEEPROM_Byte(handle, kDirectConnectFlagAddress, flag);
    });
}
