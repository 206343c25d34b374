#include "tools/orvi/files/file_writer.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <system_error>

#include "tools/orvi/tool_error.h"

#if defined(_WIN32)
#  include <io.h>
#  include <sys/stat.h>
#else
#  include <unistd.h>
#endif

namespace orvi::tool {

namespace {

// Names already taken are skipped; this many in a row means something other than chance.
constexpr int kTemporaryNameAttempts = 100;

[[noreturn]] void Fail(const std::string &path, const std::error_code &error)
{
    throw ToolFailure("writing " + path + ": " + error.message());
}

std::error_code LastError()
{
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

int SystemCreateExclusive(const char *path)
{
#if defined(_WIN32)
    return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
#endif
}

long long SystemWrite(int fd, const void *data, size_t size)
{
#if defined(_WIN32)
    return _write(fd, data, static_cast<unsigned>(size));
#else
    return write(fd, data, size);
#endif
}

int SystemSync(int fd)
{
#if defined(_WIN32)
    return _commit(fd);
#else
    return fsync(fd);
#endif
}

int SystemClose(int fd)
{
#if defined(_WIN32)
    return _close(fd);
#else
    return close(fd);
#endif
}

FileWriterCalls &Calls()
{
    static FileWriterCalls calls = SystemFileWriterCalls();
    return calls;
}

// Six random letters and digits, so that another program cannot plant the name beforehand.
std::string RandomSuffix()
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device source;
    std::uniform_int_distribution<size_t> pick(0, sizeof kAlphabet - 2);
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        suffix.push_back(kAlphabet[pick(source)]);
    }
    return suffix;
}

// Creates a temporary file beside target; its descriptor, with its name in `temporary`.
int CreateTemporary(const std::string &target, std::string &temporary, std::error_code &error)
{
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        temporary = target + "." + RandomSuffix() + ".orvi-tmp";
        errno = 0;
        const int fd = Calls().createExclusive(temporary.c_str());
        if (fd >= 0) {
            return fd;
        }
        error = LastError();
        if (errno != EEXIST) {
            break;
        }
    }
    temporary.clear();
    return -1;
}

// Writes everything, syncs and closes; the first failure, or no error.
std::error_code WriteSyncAndClose(int fd, std::string_view contents)
{
    std::error_code error;
    size_t written = 0;
    while (!error && written < contents.size()) {
        errno = 0;
        const long long n = Calls().write(fd, contents.data() + written, contents.size() - written);
        if (n <= 0) {
            error = LastError();
        } else {
            written += static_cast<size_t>(n);
        }
    }
    errno = 0;
    if (!error && Calls().sync(fd) != 0) {
        error = LastError();
    }
    errno = 0;
    if (Calls().close(fd) != 0 && !error) {
        error = LastError();
    }
    return error;
}

// A device or pipe: written in place, with no sync.
std::error_code WriteInPlace(const std::string &path, std::string_view contents)
{
    errno = 0;
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return LastError();
    }
    std::error_code error;
    if (std::fwrite(contents.data(), 1, contents.size(), file) != contents.size() ||
        std::fflush(file) != 0) {
        error = LastError();
    }
    if (std::fclose(file) != 0 && !error) {
        error = LastError();
    }
    return error;
}

} // namespace

FileWriterCalls SystemFileWriterCalls()
{
    return {SystemCreateExclusive, SystemWrite, SystemSync, SystemClose};
}

FileWriterCalls SetFileWriterCalls(const FileWriterCalls &calls)
{
    const FileWriterCalls previous = Calls();
    Calls() = calls;
    return previous;
}

void WriteFileAtomically(const std::string &path, std::string_view contents)
{
    std::error_code ignored;
    const std::filesystem::file_status status = std::filesystem::status(path, ignored);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        if (std::filesystem::is_directory(status)) {
            Fail(path, std::make_error_code(std::errc::is_a_directory));
        }
        if (const std::error_code error = WriteInPlace(path, contents)) {
            Fail(path, error);
        }
        return;
    }
    // A symbolic link keeps pointing at the file it names: the new file replaces its target.
    std::string target = path;
    if (std::filesystem::is_symlink(path, ignored)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ignored);
        target = resolved.empty() ? path : resolved.string();
    }
    std::string temporary;
    std::error_code error;
    const int fd = CreateTemporary(target, temporary, error);
    if (fd < 0) {
        Fail(path, error);
    }
    error = WriteSyncAndClose(fd, contents);
    if (!error) {
        std::filesystem::rename(temporary, target, error);
    }
    if (error) {
        std::filesystem::remove(temporary, ignored);
        Fail(path, error);
    }
}

void WriteFileAtomically(const std::string &path, const std::vector<uint8_t> &contents)
{
    WriteFileAtomically(
        path, std::string_view(reinterpret_cast<const char *>(contents.data()), contents.size()));
}

} // namespace orvi::tool
