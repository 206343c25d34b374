// The mapping file "ORVIMapping.txt": lines of an integer, a comma and a display-data file name.
#pragma once

#include <cstddef>
#include <string_view>

namespace orvi {

enum class MappingLine {
    Name,    // a file name was read
    End,     // end of the text, or a line of another form: reading stops
    TooLong, // the name does not fit the room given: reading stops
};

// Reads the lines of a mapping file's text (its bytes as read in text mode), from its start.
class MappingFileReader {
public:
    explicit MappingFileReader(std::string_view text) : text_(text) {}

    // White space (blank lines included) is skipped before the integer, which is not used. The
    // name runs byte for byte, blanks included, to the end of the line; it is stored with a NUL
    // in name when it fits room - 1 bytes. An empty name ends the reading.
    MappingLine Next(char *name, size_t room);

private:
    int Get();
    bool SkipInteger();

    std::string_view text_;
    size_t at_ = 0;
};

} // namespace orvi
