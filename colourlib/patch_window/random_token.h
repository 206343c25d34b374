// The patch window's secret: random bytes from the operating system, written as hex.
#ifndef ORVI_COLOURLIB_PATCH_WINDOW_RANDOM_TOKEN_H
#define ORVI_COLOURLIB_PATCH_WINDOW_RANDOM_TOKEN_H

#include <optional>
#include <string>

namespace orvi::colourlib {

/// 128 bits from the platform's cryptographic random source (getentropy on Linux and macOS,
/// BCryptGenRandom on Windows) as 32 lower-case hex digits; nothing when the source fails.
std::optional<std::string> RandomToken();

} // namespace orvi::colourlib

#endif
