// Reading a text file line by line within limits that no real file of its kind comes near, so a
// hostile file costs neither unbounded memory nor a wait.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

namespace orvi::tool {

struct LineLimits {
    size_t maxLineLength; // characters, the line break not counted
    size_t maxLines;
};

class LineReader {
public:
    // Opens path; throws UsageError naming `what` (e.g. "the spectrum file") when it is missing or
    // not a regular file (a pipe or a device would block or never end).
    LineReader(const std::string &path, const std::string &what, LineLimits limits);
    // The next line, without its line break ("\n" or "\r\n"); false at the end of the file.
    // Throws UsageError for a line longer than the limit, one holding a NUL byte (which would
    // otherwise end the line's text unseen), or one past the last line allowed.
    bool Next(std::string &line);
    // The number of the line Next gave last, from 1.
    size_t Number() const { return number; }

private:
    std::string where() const;

    std::string path;
    std::string what;
    LineLimits limits;
    std::ifstream file;
    std::vector<char> buffer;
    size_t number = 0;
};

} // namespace orvi::tool
