#include "colourlib/file_error.h"

#include <cstring>

namespace orvi::colourlib {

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
