// Moving a memory range from address 0 in chunks. External chunks are tried up to three times while
// the instrument answers busy (0x50, 0x51), 10 ms apart; internal chunks are sent once.
#pragma once

#include <cstdint>

#include "orvi.h"
#include "link/device.h"
#include "link/protocol.h"

namespace orvi {

constexpr uint8_t kExternalReadChunk = 59;
constexpr uint8_t kWriteChunk = 32;
constexpr uint32_t kChunkPauseMs = 10;

// The busy answers (status bytes 0x50 and 0x51) of an instrument not ready for a memory command.
constexpr bool IsBusyStatus(OrviStatus_t status)
{
    return status == kStatusBusy || status == kStatusBusyWriting;
}

// Each chunk moves the read on by the count the instrument reported delivering, so a short reply
// is followed by a read of the rest; a reply that delivers nothing ends it with
// OrviErrUnexpectedReply.
OrviStatus_t ReadExternalChunks(CZandelHIDDevice &device, uint8_t *buffer, uint32_t length);
// Pauses 10 ms after every chunk written.
OrviStatus_t WriteExternalChunks(CZandelHIDDevice &device, const uint8_t *data, uint32_t length);
OrviStatus_t ReadInternalChunks(CZandelHIDDevice &device, uint8_t *buffer, uint32_t length,
                                uint8_t chunkSize);
// pauseAfterChunk: 10 ms after every chunk written.
OrviStatus_t WriteInternalChunks(CZandelHIDDevice &device, const uint8_t *data, uint32_t length,
                                 bool pauseAfterChunk);

} // namespace orvi
