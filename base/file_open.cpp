#include "base/file_open.h"

#include <new>

#ifdef _WIN32
#  include <io.h>
#  include <windows.h>
#else
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace orvi {

namespace {

#ifdef _WIN32
using FileOffset = __int64;
FileOffset Tell(std::FILE *file)
{
    return _ftelli64(file);
}
int Seek(std::FILE *file, FileOffset offset, int origin)
{
    return _fseeki64(file, offset, origin);
}
#else
using FileOffset = long;
FileOffset Tell(std::FILE *file)
{
    return std::ftell(file);
}
int Seek(std::FILE *file, FileOffset offset, int origin)
{
    return std::fseek(file, offset, origin);
}
#endif

#ifdef _WIN32
// A console, a pipe or another device would block a read or never end: only disk files pass.
FilePtr RegularFileOnly(std::FILE *file)
{
    FilePtr owned(file);
    if (owned &&
        GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) != FILE_TYPE_DISK) {
        return nullptr;
    }
    return owned;
}
#endif

} // namespace

FilePtr OpenUtf8Path(const char *path, const char *mode)
{
#ifdef _WIN32
    wchar_t widePath[kWidePathRoom];
    if (MultiByteToWideChar(CP_UTF8, 0, path, -1, widePath, kWidePathRoom) == 0) {
        return nullptr;
    }
    wchar_t wideMode[8] = {};
    for (int i = 0; i < 7 && mode[i] != '\0'; ++i) {
        wideMode[i] = static_cast<wchar_t>(mode[i]);
    }
    return RegularFileOnly(_wfopen(widePath, wideMode));
#else
    return OpenBytePath(path, mode);
#endif
}

FilePtr OpenBytePath(const char *path, const char *mode)
{
#ifdef _WIN32
    return RegularFileOnly(std::fopen(path, mode));
#else
    // Opened without waiting, so that a FIFO with no writer does not block, and refused unless
    // it is a regular file: a folder reads nothing, a FIFO or a device may never end.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FilePtr file(fdopen(fd, mode));
    if (!file) {
        close(fd);
    }
    return file;
#endif
}

bool RemainingFileBytes(std::FILE *file, uint64_t *remaining)
{
    const FileOffset position = Tell(file);
    if (position < 0 || Seek(file, 0, SEEK_END) != 0) {
        return false;
    }
    const FileOffset end = Tell(file);
    if (end < position || Seek(file, position, SEEK_SET) != 0) {
        return false;
    }
    *remaining = static_cast<uint64_t>(end - position);
    return true;
}

bool ReadToEnd(std::FILE *file, std::string &bytes)
{
    bytes.clear();
    try {
        uint64_t size = 0;
        if (RemainingFileBytes(file, &size) && size < bytes.max_size()) {
            bytes.reserve(static_cast<size_t>(size)); // text mode may deliver fewer, never more
        }
        char chunk[4096];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
            bytes.append(chunk, got);
        }
    } catch (const std::bad_alloc &) {
        bytes = std::string();
        return false;
    }
    return true;
}

} // namespace orvi
