// A scripted HID backend for the link tests: listed interfaces, queued read results, a write log.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "orvi.h"

namespace orvi_test {

struct ScriptedInterface {
    uint16_t vendorId = 0x1209;
    uint16_t productId = 0x0001;
    bool openable = true;
    std::string path = "scripted";
    uint16_t inputLength = 65;
    uint16_t outputLength = 65;
    bool terminatesPath = true; // false: fills the whole path buffer without a NUL
};

struct ScriptedRead {
    int32_t result = 0;
    std::vector<uint8_t> report; // report-ID byte first; the rest of the buffer is left as it is
};

class ScriptedBackend {
public:
    OrviHidBackend_t Backend(bool withSleep = true)
    {
        OrviHidBackend_t backend{};
        backend.context = this;
        backend.open = &Open;
        backend.write = &Write;
        backend.read = &Read;
        backend.close = &Close;
        backend.sleep = withSleep ? &Sleep : nullptr;
        return backend;
    }

    // A reply report: report-ID 0, then the payload bytes given.
    static ScriptedRead Reply(std::vector<uint8_t> payload)
    {
        payload.insert(payload.begin(), 0);
        return {0, payload};
    }

    std::vector<ScriptedInterface> interfaces;
    std::deque<ScriptedRead> reads;   // empty: the read times out
    std::deque<int32_t> writeResults; // empty: the write succeeds
    std::vector<std::vector<uint8_t>> writes;
    std::vector<size_t> readLengths;
    std::vector<ScriptedInterface *> closed;
    uint64_t sleptMs = 0;
    // Run after every open with its index, so that the interfaces can change between indices.
    std::function<void(uint32_t index)> opened;

private:
    static ScriptedBackend &Self(void *context) { return *static_cast<ScriptedBackend *>(context); }

    static int32_t Open(void *context, uint16_t vendorId, uint16_t productId, uint32_t index,
                        void **device, char *path, size_t pathSize, uint16_t *inputLength,
                        uint16_t *outputLength)
    {
        ScriptedBackend &self = Self(context);
        const int32_t result = OpenAt(self, vendorId, productId, index, device, path, pathSize,
                                      inputLength, outputLength);
        if (self.opened) {
            self.opened(index);
        }
        return result;
    }

    static int32_t OpenAt(ScriptedBackend &self, uint16_t vendorId, uint16_t productId,
                          uint32_t index, void **device, char *path, size_t pathSize,
                          uint16_t *inputLength, uint16_t *outputLength)
    {
        uint32_t count = 0;
        for (ScriptedInterface &candidate : self.interfaces) {
            if (candidate.vendorId != vendorId || candidate.productId != productId ||
                !candidate.openable || count++ != index) {
                continue;
            }
            const size_t room = candidate.terminatesPath ? pathSize - 1 : pathSize;
            const size_t copied = std::min(candidate.path.size(), room);
            std::memcpy(path, candidate.path.data(), copied);
            if (copied < pathSize) {
                path[copied] = '\0';
            }
            *device = &candidate;
            *inputLength = candidate.inputLength;
            *outputLength = candidate.outputLength;
            return 0;
        }
        return -3;
    }

    static int32_t Write(void *context, void *, const uint8_t *report, size_t length)
    {
        ScriptedBackend &self = Self(context);
        self.writes.emplace_back(report, report + length);
        if (self.writeResults.empty()) {
            return 0;
        }
        const int32_t result = self.writeResults.front();
        self.writeResults.pop_front();
        return result;
    }

    static int32_t Read(void *context, void *, uint8_t *report, size_t length, uint32_t)
    {
        ScriptedBackend &self = Self(context);
        self.readLengths.push_back(length);
        if (self.reads.empty()) {
            return -2;
        }
        const ScriptedRead read = self.reads.front();
        self.reads.pop_front();
        std::copy_n(read.report.begin(), std::min(length, read.report.size()), report);
        return read.result;
    }

    static void Close(void *context, void *device)
    {
        Self(context).closed.push_back(static_cast<ScriptedInterface *>(device));
    }

    static void Sleep(void *context, uint32_t milliseconds)
    {
        Self(context).sleptMs += milliseconds;
    }
};

} // namespace orvi_test
