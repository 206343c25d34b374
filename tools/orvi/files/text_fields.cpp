#include "tools/orvi/files/text_fields.h"

#include <algorithm>
#include <sstream>

#include "orvi_colour.h"

namespace orvi::tool {

std::vector<std::string> SplitFields(const std::string &text, char separator)
{
    std::vector<std::string> fields;
    std::stringstream stream(text);
    std::string field;
    while (std::getline(stream, field, separator)) {
        fields.push_back(field);
    }
    return fields;
}

bool ParseNumber(const std::string &text, double &value)
{
    const size_t start = std::min(text.find_first_not_of(" \t"), text.size());
    return OrvcParseNumber(text.data() + start, text.size() - start, &value) == OrvcOk;
}

} // namespace orvi::tool
