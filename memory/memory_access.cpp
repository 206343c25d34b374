#include "memory/memory_access.h"

#include <algorithm>

#include "base/little_endian.h"
#include "link/command_channel.h"
#include "link/commander.h"
#include "link/protocol.h"

namespace orvi {

namespace {

constexpr uint8_t kMaxExternalReadData = kPayloadLength - kExternalDataReply; // reply bytes 5..63

struct Exchange {
    uint8_t request[kReportLength] = {};
    uint8_t reply[kReportLength] = {};
};

// Sends the exchange's request; status byte 0xCD of a memory command becomes OrviErrCommandFailed.
OrviStatus_t Send(CZandelHIDDevice &device, Exchange &exchange)
{
    uint32_t replyLength = 0;
    const OrviStatus_t status = DoCommand(device, exchange.request, kPayloadLength, exchange.reply,
                                          &replyLength, kCommandTimeoutMs);
    return status == kStatusMemoryCommandFailed ? OrviErrCommandFailed : status;
}

// Internal commands carry an 8-bit address: the high byte of the caller's address is dropped.
void FillInternalHeader(Exchange &exchange, uint8_t command, uint16_t address, uint16_t length)
{
    exchange.request[0] = command;
    exchange.request[kMemoryAddressField] = static_cast<uint8_t>(address & 0xFF);
    exchange.request[kInternalLengthField] = static_cast<uint8_t>(length & 0xFF);
}

// Sends an internal command and checks that the reply echoes command, address and length.
OrviStatus_t SendInternal(CZandelHIDDevice &device, Exchange &exchange)
{
    const OrviStatus_t status = Send(device, exchange);
    if (status != OrviSuccess) {
        return status;
    }
    if (!std::equal(exchange.request, exchange.request + kInternalEchoedBytes,
                    exchange.reply + kReplyEchoByte)) {
        return OrviErrUnexpectedReply;
    }
    return OrviSuccess;
}

// External commands carry the 16-bit address high byte first.
void FillExternalHeader(Exchange &exchange, uint8_t command, uint16_t address, uint8_t length)
{
    exchange.request[0] = command;
    StoreBig(address, exchange.request + kMemoryAddressField);
    exchange.request[kExternalLengthField] = length;
}

// Sends an external command and checks that the reply echoes the command code.
OrviStatus_t SendExternal(CZandelHIDDevice &device, Exchange &exchange)
{
    const OrviStatus_t status = Send(device, exchange);
    if (status != OrviSuccess) {
        return status;
    }
    if (exchange.reply[kReplyEchoByte] != exchange.request[0]) {
        return OrviErrUnexpectedReply;
    }
    return OrviSuccess;
}

} // namespace

OrviStatus_t ReadInternalMemory(CZandelHIDDevice &device, uint16_t address, uint16_t length,
                                uint8_t *buffer)
{
    if (length > kMaxMemoryChunk) {
        return OrviErrInvalidArgument;
    }
    Exchange exchange;
    FillInternalHeader(exchange, kReadInternalCommand, address, length);
    const OrviStatus_t status = SendInternal(device, exchange);
    if (status == OrviSuccess) {
        std::copy_n(exchange.reply + kInternalDataReply, length, buffer);
    }
    return status;
}

OrviStatus_t WriteInternalMemory(CZandelHIDDevice &device, uint16_t address, uint16_t length,
                                 const uint8_t *data)
{
    if (length > kMaxMemoryChunk) {
        return OrviErrInvalidArgument;
    }
    Exchange exchange;
    FillInternalHeader(exchange, kWriteInternalCommand, address, length);
    std::copy_n(data, length, exchange.request + kInternalDataField);
    return SendInternal(device, exchange);
}

OrviStatus_t ReadExternalMemory(CZandelHIDDevice &device, uint16_t address, uint8_t length,
                                uint8_t *buffer, uint8_t *count)
{
    Exchange exchange;
    FillExternalHeader(exchange, kReadExternalCommand, address, length);
    const OrviStatus_t status = SendExternal(device, exchange);
    if (status != OrviSuccess) {
        return status;
    }
    // Never more than was asked for, nor more than a reply can carry.
    const uint8_t delivered =
        std::min({exchange.reply[kExternalCountReply], length, kMaxExternalReadData});
    std::copy_n(exchange.reply + kExternalDataReply, delivered, buffer);
    *count = delivered;
    return OrviSuccess;
}

OrviStatus_t WriteExternalMemory(CZandelHIDDevice &device, uint16_t address, uint8_t length,
                                 const uint8_t *data, uint8_t *count)
{
    if (length > kMaxMemoryChunk) {
        return OrviErrInvalidArgument;
    }
    Exchange exchange;
    FillExternalHeader(exchange, kWriteExternalCommand, address, length);
    std::copy_n(data, length, exchange.request + kExternalDataField);
    const OrviStatus_t status = SendExternal(device, exchange);
    if (status == OrviSuccess) {
        *count = exchange.reply[kExternalCountReply];
    }
    return status;
}

} // namespace orvi
