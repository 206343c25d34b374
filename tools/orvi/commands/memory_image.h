// Memory images as the tool handles them: their sizes, the library's rules (OrviCheckMemoryImage)
// in the tool's words, and where two images differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvi::tool {

constexpr size_t kInternalImageSize = 256;
constexpr size_t kExternalImageSize = 8192;

enum class MemoryKind {
    Internal,
    External
};

// What the instrument is now: its serial number ("" when it has none) and the memory's bytes.
struct InstrumentIdentity {
    std::string serialNumber;
    std::vector<uint8_t> current;
};

// Why the image should not be written into the instrument's memory, or "" when no rule of the
// library speaks against it. Throws ToolError when the instrument cannot be read to check.
std::string RestoreObjection(void *handle, MemoryKind memory, const std::vector<uint8_t> &image);

// Where two images of the same size differ: how many bytes, and the first address.
struct ImageDifference {
    size_t count = 0;
    size_t first = 0;
};
ImageDifference CompareImages(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b);

} // namespace orvi::tool
