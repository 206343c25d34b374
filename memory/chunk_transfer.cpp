#include "memory/chunk_transfer.h"

#include <algorithm>

#include "memory/memory_access.h"

namespace orvi {

namespace {

constexpr int kAttempts = 3;

uint8_t ChunkLength(uint32_t remaining, uint8_t chunkSize)
{
    return static_cast<uint8_t>(std::min<uint32_t>(remaining, chunkSize));
}

// Runs send() until it answers other than busy, at most three times, pausing after each busy answer.
template <class Send>
OrviStatus_t SendWhileBusy(CZandelHIDDevice &device, Send send)
{
    OrviStatus_t status = OrviSuccess;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        status = send();
        if (!IsBusyStatus(status)) {
            break;
        }
        device.Pause(kChunkPauseMs);
    }
    return status;
}

} // namespace

OrviStatus_t ReadExternalChunks(CZandelHIDDevice &device, uint8_t *buffer, uint32_t length)
{
    uint32_t position = 0;
    while (position < length) {
        const uint8_t chunk = ChunkLength(length - position, kExternalReadChunk);
        uint8_t count = 0;
        const OrviStatus_t status = SendWhileBusy(device, [&] {
            return ReadExternalMemory(device, static_cast<uint16_t>(position), chunk,
                                      buffer + position, &count);
        });
        if (status != OrviSuccess) {
            return status;
        }
        if (count == 0) {
            // A reply that delivers nothing would have the read asking for the same bytes forever.
            // (ReadExternalMemory never reports more than was asked, so the count cannot overrun.)
            return OrviErrUnexpectedReply;
        }
        position += count;
    }
    return OrviSuccess;
}

OrviStatus_t WriteExternalChunks(CZandelHIDDevice &device, const uint8_t *data, uint32_t length)
{
    for (uint32_t position = 0; position < length; position += kWriteChunk) {
        const uint8_t chunk = ChunkLength(length - position, kWriteChunk);
        uint8_t written = 0;
        const OrviStatus_t status = SendWhileBusy(device, [&] {
            return WriteExternalMemory(device, static_cast<uint16_t>(position), chunk,
                                       data + position, &written);
        });
        if (status != OrviSuccess) {
            return status;
        }
        device.Pause(kChunkPauseMs);
    }
    return OrviSuccess;
}

OrviStatus_t ReadInternalChunks(CZandelHIDDevice &device, uint8_t *buffer, uint32_t length,
                                uint8_t chunkSize)
{
    for (uint32_t position = 0; position < length; position += chunkSize) {
        const uint8_t chunk = ChunkLength(length - position, chunkSize);
        const OrviStatus_t status =
            ReadInternalMemory(device, static_cast<uint16_t>(position), chunk, buffer + position);
        if (status != OrviSuccess) {
            return status;
        }
    }
    return OrviSuccess;
}

OrviStatus_t WriteInternalChunks(CZandelHIDDevice &device, const uint8_t *data, uint32_t length,
                                 bool pauseAfterChunk)
{
    for (uint32_t position = 0; position < length; position += kWriteChunk) {
        const uint8_t chunk = ChunkLength(length - position, kWriteChunk);
        const OrviStatus_t status =
            WriteInternalMemory(device, static_cast<uint16_t>(position), chunk, data + position);
        if (status != OrviSuccess) {
            return status;
        }
        if (pauseAfterChunk) {
            device.Pause(kChunkPauseMs);
        }
    }
    return OrviSuccess;
}

} // namespace orvi
