// The sentence of a failure, written into the caller's why buffer.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace orvi::colourlib {

// Copies the sentence NUL-terminated into why, cut to whySize - 1 bytes; nothing for a null
// buffer or a size of 0.
inline void WriteWhy(char *why, size_t whySize, const std::string &sentence)
{
    if (why == nullptr || whySize == 0) {
        return;
    }
    const size_t length = sentence.size() < whySize - 1 ? sentence.size() : whySize - 1;
    std::memcpy(why, sentence.data(), length);
    why[length] = '\0';
}

} // namespace orvi::colourlib
