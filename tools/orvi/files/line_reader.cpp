#include "tools/orvi/files/line_reader.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/orvi/tool_error.h"

namespace orvi::tool {

LineReader::LineReader(const std::string &path, const std::string &what, LineLimits limits)
    : path(path), what(what), limits(limits), buffer(limits.maxLineLength + 3)
{
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        throw UsageError("cannot read " + what + " " + path + ": it is not a regular file");
    }
    file.open(path, std::ios::binary);
    if (!file) {
        throw UsageError("cannot open " + what + " " + path);
    }
}

std::string LineReader::where() const
{
    return what + " " + path + ":" + std::to_string(number);
}

bool LineReader::Next(std::string &line)
{
    file.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const auto taken = static_cast<size_t>(file.gcount());
    if (file.fail() && file.eof() && taken == 0) {
        return false;
    }
    ++number;
    const bool tooLong = file.fail() && !file.eof();
    // The count taken includes the line break unless the file ended first.
    size_t length = file.eof() || tooLong ? taken : taken - 1;
    if (length > 0 && buffer[length - 1] == '\r') {
        --length;
    }
    if (tooLong || length > limits.maxLineLength) {
        throw UsageError(where() + ": the line is longer than " +
                         std::to_string(limits.maxLineLength) + " characters");
    }
    if (std::memchr(buffer.data(), '\0', length) != nullptr) {
        throw UsageError(where() + ": the line holds a NUL byte");
    }
    if (number > limits.maxLines) {
        throw UsageError(what + " " + path + " has more than " + std::to_string(limits.maxLines) +
                         " lines");
    }
    line.assign(buffer.data(), length);
    return true;
}

} // namespace orvi::tool
