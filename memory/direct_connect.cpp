#include "memory/direct_connect.h"

#include "link/command_channel.h"
#include "link/identity.h"
#include "memory/memory_access.h"
#include "link/protocol.h"

namespace orvi {

namespace {

constexpr uint16_t kFirstLargeFirmware = 528;
constexpr uint16_t kFirstQueriedFirmware = 538;
constexpr uint16_t kSmallCapacity = 9;
constexpr uint16_t kLargeCapacity = 21;
constexpr uint8_t kFlagNotSupported = 0;
constexpr uint8_t kFlagErased = 0xFF;

} // namespace

uint16_t DirectConnectSlotAddress(uint32_t index)
{
    return static_cast<uint16_t>(kDirectConnectSlotBase + kDirectConnectSlotSize * index);
}

uint16_t FixedMaxMatrixCount(uint16_t firmwareVersion)
{
    if (firmwareVersion < kFirstLargeFirmware) {
        return kSmallCapacity;
    }
    if (firmwareVersion < kFirstQueriedFirmware) {
        return kLargeCapacity;
    }
    return 0;
}

OrviStatus_t QueryMaxMatrixCount(CQuor2OrviCalibrator &instrument, uint16_t *maximum)
{
    uint8_t major = 1;
    uint16_t version = 0;
    OrviStatus_t status = ReadRevisionAfresh(instrument, &major, &version);
    if (status != OrviSuccess) {
        return status;
    }
    if (major < 2 || version < kFirstQueriedFirmware) {
        return OrviErrFunctionNotSupported;
    }
    uint8_t request[kReportLength] = {};
    uint8_t reply[kReportLength] = {};
    uint32_t replyLength = 0;
    request[kIdentitySubCodeField] = kSubDirectConnectCapacity;
    status = DoCommand(instrument, request, kPayloadLength, reply, &replyLength, kCommandTimeoutMs);
    if (status != OrviSuccess) {
        return status;
    }
    *maximum = static_cast<uint16_t>(reply[kDirectConnectCapacityReply] + 1);
    return OrviSuccess;
}

OrviStatus_t DirectConnectSupported(CQuor2OrviCalibrator &instrument, uint32_t *supported)
{
    *supported = 0;
    if (instrument.directConnectState == DirectConnectState::Unknown) {
        uint8_t flag = 0;
        const OrviStatus_t status =
            ReadInternalMemory(instrument, kDirectConnectFlagAddress, 1, &flag);
        if (status != OrviSuccess) {
            return status;
        }
        const bool offered = flag != kFlagNotSupported && flag != kFlagErased;
        instrument.directConnectState =
            offered ? DirectConnectState::Supported : DirectConnectState::NotSupported;
        if (flag == kFlagErased) {
            return OrviErrFunctionNotSupported;
        }
    }
    if (instrument.directConnectState == DirectConnectState::Supported) {
        *supported = 1;
    }
    return OrviSuccess;
}

} // namespace orvi
