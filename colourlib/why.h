// The reason sentence of a failing call, copied NUL-terminated into the caller's buffer, cut to
// fit; either the buffer or its size may be null or 0.
#pragma once

#include <cstddef>
#include <string>

namespace orvi::colourlib {

inline void WriteWhy(char *why, size_t whySize, const std::string &sentence)
{
    if (why == nullptr || whySize == 0) {
        return;
    }
    const size_t length = sentence.size() < whySize - 1 ? sentence.size() : whySize - 1;
    sentence.copy(why, length);
    why[length] = '\0';
}

} // namespace orvi::colourlib
