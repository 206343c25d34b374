// An HID backend that plays the instrument from a series of frames, one per exchange. A frame
// is a control byte followed, for a reply, by its 64 payload bytes:
//   0x00..0xEF  a reply: the next 64 bytes (zeros where the series ends early)
//   0xF0..0xF7  no reply: the read times out
//   0xF8..0xFF  the request's write fails
// Once the series is used up every read times out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "orvi.h"

namespace orvi_fuzz {

constexpr size_t kPayloadSize = 64;
constexpr uint8_t kReplyFrame = 0x00;
constexpr uint8_t kTimeoutFrame = 0xF0;
constexpr uint8_t kWriteFailFrame = 0xF8;

class ReplyBackend {
public:
    // The frames are read in place: data must outlive the use of the backend.
    void Play(const uint8_t *data, size_t size);
    // A backend for OrviSetHidBackend that answers from this object.
    OrviHidBackend_t Backend();

private:
    static int32_t Open(void *context, uint16_t vendorId, uint16_t productId, uint32_t index,
                        void **device, char *path, size_t pathSize, uint16_t *inputLength,
                        uint16_t *outputLength);
    static int32_t Write(void *context, void *device, const uint8_t *report, size_t length);
    static int32_t Read(void *context, void *device, uint8_t *report, size_t length,
                        uint32_t timeoutMs);
    static void Close(void *context, void *device);
    static void Sleep(void *context, uint32_t milliseconds);

    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;
};

// Frames that a recording of real replies becomes.
void AppendReplyFrame(std::vector<uint8_t> &frames, const uint8_t *payload);
void AppendTimeoutFrame(std::vector<uint8_t> &frames);

} // namespace orvi_fuzz
