// The one way the tool writes a file: whole, or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvi::tool {

// Writes `contents` to a new temporary file in the folder of `path`, created exclusively (never
// through a link or over a file already there), flushes it to the disk, closes it with its errors
// checked and renames it over `path`, so `path` holds either its old or its new contents. A path
// that names an existing device or pipe (/dev/stdout, a FIFO) is written in place.
// Throws ToolFailure (exit 1) naming the file and the system's reason; the temporary is removed.
void WriteFileAtomically(const std::string &path, std::string_view contents);
void WriteFileAtomically(const std::string &path, const std::vector<uint8_t> &contents);

// The file-system calls the writer makes on its temporary file, each failing as the system call
// does (-1 with errno set). Tests replace them to plant a file or make a call fail.
struct FileWriterCalls {
    // Creates `path` for writing only if nothing (not even a link) has that name.
    int (*createExclusive)(const char *path);
    long long (*write)(int fd, const void *data, size_t size);
    int (*sync)(int fd);
    int (*close)(int fd);
};

// The system's calls.
FileWriterCalls SystemFileWriterCalls();
// Makes the writer use `calls`; returns the ones used until now.
FileWriterCalls SetFileWriterCalls(const FileWriterCalls &calls);

} // namespace orvi::tool
