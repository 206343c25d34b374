// One number to and from its little-endian bytes, whatever the host's byte order; and, for the
// few fields sent most significant byte first, an integer to and from its big-endian bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace orvi {

template <class Float>
using FloatBits = std::conditional_t<sizeof(Float) == 4, uint32_t, uint64_t>;

// out: sizeof(T) bytes.
template <class T>
void StoreLittle(T value, uint8_t *out)
{
    if constexpr (std::is_floating_point_v<T>) {
        StoreLittle(std::bit_cast<FloatBits<T>>(value), out);
    } else {
        const auto bits = static_cast<uint64_t>(value);
        for (size_t i = 0; i < sizeof(T); ++i) {
            out[i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }
}

// in: sizeof(T) bytes.
template <class T>
T LoadLittle(const uint8_t *in)
{
    if constexpr (std::is_floating_point_v<T>) {
        return std::bit_cast<T>(LoadLittle<FloatBits<T>>(in));
    } else {
        uint64_t bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            bits |= static_cast<uint64_t>(in[i]) << (8 * i);
        }
        return static_cast<T>(bits);
    }
}

// out: sizeof(T) bytes, most significant first.
template <class T>
void StoreBig(T value, uint8_t *out)
{
    static_assert(std::is_integral_v<T>);
    const auto bits = static_cast<uint64_t>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<uint8_t>(bits >> (8 * (sizeof(T) - 1 - i)));
    }
}

// in: sizeof(T) bytes, most significant first.
template <class T>
T LoadBig(const uint8_t *in)
{
    static_assert(std::is_integral_v<T>);
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        bits = (bits << 8) | in[i];
    }
    return static_cast<T>(bits);
}

} // namespace orvi
