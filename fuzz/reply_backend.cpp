#include "reply_backend.h"

#include <algorithm>
#include <cstring>

namespace orvi_fuzz {
namespace {

constexpr uint16_t kReportLength = 1 + kPayloadSize;
constexpr char kDevicePath[] = "fuzz-hid/0";
// Any non-null value serves: the backend has one device.
int deviceToken = 0;

} // namespace

void ReplyBackend::Play(const uint8_t *data, size_t size)
{
    data_ = data;
    size_ = size;
    position_ = 0;
}

OrviHidBackend_t ReplyBackend::Backend()
{
    return OrviHidBackend_t{this, Open, Write, Read, Close, Sleep};
}

int32_t ReplyBackend::Open(void *, uint16_t, uint16_t, uint32_t index, void **device, char *path,
                           size_t pathSize, uint16_t *inputLength, uint16_t *outputLength)
{
    if (index != 0) {
        return -3;
    }
    *device = &deviceToken;
    if (pathSize > 0) {
        const size_t length = std::min(pathSize - 1, sizeof kDevicePath - 1);
        std::memcpy(path, kDevicePath, length);
        path[length] = '\0';
    }
    *inputLength = kReportLength;
    *outputLength = kReportLength;
    return 0;
}

int32_t ReplyBackend::Write(void *context, void *, const uint8_t *, size_t)
{
    auto &self = *static_cast<ReplyBackend *>(context);
    if (self.position_ < self.size_ && self.data_[self.position_] >= kWriteFailFrame) {
        ++self.position_;
        return -1;
    }
    return 0;
}

int32_t ReplyBackend::Read(void *context, void *, uint8_t *report, size_t length, uint32_t)
{
    auto &self = *static_cast<ReplyBackend *>(context);
    if (self.position_ >= self.size_ || self.data_[self.position_] >= kTimeoutFrame) {
        self.position_ = std::min(self.position_ + 1, self.size_);
        return -2;
    }
    ++self.position_;
    std::memset(report, 0, length);
    const size_t available = std::min({self.size_ - self.position_, kPayloadSize, length - 1});
    std::memcpy(report + 1, self.data_ + self.position_, available);
    self.position_ += available;
    return 0;
}

void ReplyBackend::Close(void *, void *) {}

void ReplyBackend::Sleep(void *, uint32_t) {}

void AppendReplyFrame(std::vector<uint8_t> &frames, const uint8_t *payload)
{
    frames.push_back(kReplyFrame);
    frames.insert(frames.end(), payload, payload + kPayloadSize);
}

void AppendTimeoutFrame(std::vector<uint8_t> &frames)
{
    frames.push_back(kTimeoutFrame);
}

} // namespace orvi_fuzz
