// Opening the library's input files, and the bytes a file still holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace orvi {

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Room for a path converted to UTF-16, terminator included.
constexpr int kWidePathRoom = 2048;

// A UTF-8 path: converted to UTF-16 and opened through _wfopen on Windows (a path that does not
// fit kWidePathRoom code units does not open); its bytes as they are elsewhere. For reading only.
// Null on failure, and at once for anything but a regular file (a folder, a FIFO, a device).
FilePtr OpenUtf8Path(const char *path, const char *mode);
// A path taken as the byte string it is, without conversion; otherwise as OpenUtf8Path.
FilePtr OpenBytePath(const char *path, const char *mode);
// Bytes from the current position to the end of a file opened in binary mode; false when the
// size cannot be told (the position is then unspecified).
bool RemainingFileBytes(std::FILE *file, uint64_t *remaining);
// Replaces bytes with the file's bytes from the current position to its end, or to the first read
// error, as the file's mode delivers them (a text-mode file on Windows translates its line ends).
// False when memory runs out.
bool ReadToEnd(std::FILE *file, std::string &bytes);

} // namespace orvi
