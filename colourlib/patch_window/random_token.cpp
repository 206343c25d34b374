#include "colourlib/patch_window/random_token.h"

#include <array>
#include <cstdint>

#ifdef _WIN32
#    include <windows.h>
#    include <bcrypt.h>
#else
#    include <sys/random.h>
#    include <unistd.h>
#endif

namespace orvi::colourlib {

namespace {

bool FillRandom(std::array<uint8_t, 16> &bytes)
{
#ifdef _WIN32
    return BCryptGenRandom(nullptr, bytes.data(), static_cast<ULONG>(bytes.size()),
                           BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
#else
    // getentropy serves up to 256 bytes in one call and never returns part of them.
    return getentropy(bytes.data(), bytes.size()) == 0;
#endif
}

} // namespace

std::optional<std::string> RandomToken()
{
    std::array<uint8_t, 16> bytes{};
    if (!FillRandom(bytes)) {
        return std::nullopt;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (uint8_t byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 15];
    }
    return token;
}

} // namespace orvi::colourlib
