// The sentence of a failure, written into the caller's why buffer.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace orvi::colourlib {

// The longest start of a UTF-8 text of at most maxBytes bytes that ends at a character boundary.
inline std::string Utf8Prefix(const std::string &text, size_t maxBytes)
{
    if (text.size() <= maxBytes) {
        return text;
    }
    size_t end = maxBytes;
    // Back off continuation bytes (10xxxxxx) so that no character is cut in two.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

// Copies the sentence NUL-terminated into why, cut to whySize - 1 bytes at a character boundary;
// nothing for a null buffer or a size of 0.
inline void WriteWhy(char *why, size_t whySize, const std::string &sentence)
{
    if (why == nullptr || whySize == 0) {
        return;
    }
    const std::string cut = Utf8Prefix(sentence, whySize - 1);
    std::memcpy(why, cut.data(), cut.size());
    why[cut.size()] = '\0';
}

} // namespace orvi::colourlib
