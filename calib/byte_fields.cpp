#include "calib/byte_fields.h"

#include <bit>
#include <cstring>

uint16_t DecodeU16(const uint8_t *bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t DecodeU32(const uint8_t *bytes)
{
    return static_cast<uint32_t>(DecodeU16(bytes)) | (static_cast<uint32_t>(DecodeU16(bytes + 2)) << 16);
}

uint64_t DecodeU64(const uint8_t *bytes)
{
    return static_cast<uint64_t>(DecodeU32(bytes)) | (static_cast<uint64_t>(DecodeU32(bytes + 4)) << 32);
}

double DecodeF64(const uint8_t *bytes)
{
    return std::bit_cast<double>(DecodeU64(bytes));
}

bool FieldHoldsText(const uint8_t *field, size_t width, const char *text)
{
    const size_t length = std::strlen(text);
    return length < width && std::memcmp(field, text, length) == 0 && field[length] == 0;
}

size_t FieldTextLength(const char *field, size_t width)
{
    const void *nul = std::memchr(field, 0, width);
    return nul != nullptr ? static_cast<size_t>(static_cast<const char *>(nul) - field) : width;
}

void CopyFieldText(const char *field, size_t width, char *out, size_t outSize)
{
    size_t length = FieldTextLength(field, width);
    if (length > outSize - 1) {
        length = outSize - 1;
    }
    std::memcpy(out, field, length);
    out[length] = '\0';
}
