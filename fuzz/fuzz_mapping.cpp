// The mapping file reader on a text, with the catalogue's room for a name and with small ones:
// every name it hands out ends inside the room and holds no line end, and each takes at least
// three bytes of the text (a digit, the comma, a byte of the name), so reading ends.
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "colour/mapping_file.h"
#include "orvi.h"

using namespace orvi;

namespace {

void ReadAll(std::string_view text, size_t room)
{
    char name[sizeof(CalibrationEntry::path)];
    MappingFileReader reader(text);
    size_t names = 0;
    while (reader.Next(name, room) == MappingLine::Name) {
        const size_t length = strnlen(name, room);
        if (length == room || std::memchr(name, '\n', length) != nullptr ||
            std::memchr(name, '\r', length) != nullptr || ++names * 3 > text.size()) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    for (const size_t room : {sizeof(CalibrationEntry::path), size_t{16}, size_t{2}}) {
        ReadAll(text, room);
    }
    return 0;
}
