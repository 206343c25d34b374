#include "colourlib/file_error.h"

#include <cstring>

namespace orvi::colourlib {

std::string Utf8Prefix(const std::string &text, size_t maxBytes)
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

void PutWhy(char *why, size_t whySize, const std::string &text)
{
    if (why == nullptr || whySize == 0) {
        return;
    }
    const std::string cut = Utf8Prefix(text, whySize - 1);
    std::memcpy(why, cut.data(), cut.size());
    why[cut.size()] = '\0';
}

OrvcStatus_t PutOutput(const std::string &text, char *out, size_t size, size_t *needed, char *why,
                       size_t whySize)
{
    *needed = text.size() + 1;
    if (out == nullptr || size < *needed) {
        PutWhy(why, whySize,
               "the text needs " + std::to_string(*needed) + " bytes, the buffer holds " +
                   std::to_string(out == nullptr ? 0 : size));
        return OrvcErrBufferTooSmall;
    }
    std::memcpy(out, text.data(), text.size());
    out[text.size()] = '\0';
    return OrvcOk;
}

} // namespace orvi::colourlib
