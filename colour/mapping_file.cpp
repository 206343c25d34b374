#include "colour/mapping_file.h"

#include <cstdio>

#include "colour/text_scan.h"

namespace orvi {

// The next byte, as getc gives it; EOF at the end, however often it is asked for.
int MappingFileReader::Get()
{
    return at_ < text_.size() ? static_cast<unsigned char>(text_[at_++]) : EOF;
}

bool MappingFileReader::SkipInteger()
{
    int c = Get();
    while (IsBlank(c)) {
        c = Get();
    }
    if (c == '+' || c == '-') {
        c = Get();
    }
    if (!IsDigit(c)) {
        return false;
    }
    while (IsDigit(c)) {
        c = Get();
    }
    return c == ',';
}

MappingLine MappingFileReader::Next(char *name, size_t room)
{
    if (!SkipInteger()) {
        return MappingLine::End;
    }
    size_t length = 0;
    for (int c = Get(); c != EOF && c != '\r' && c != '\n'; c = Get()) {
        if (length + 1 >= room) {
            return MappingLine::TooLong;
        }
        name[length++] = static_cast<char>(c);
    }
    if (length == 0) {
        return MappingLine::End;
    }
    name[length] = '\0';
    return MappingLine::Name;
}

} // namespace orvi
