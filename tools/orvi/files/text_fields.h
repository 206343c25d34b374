// Fields and numbers as people type them into options and files.
#pragma once

#include <string>
#include <vector>

namespace orvi::tool {

// The pieces of `text` between the separators (an empty text has none).
std::vector<std::string> SplitFields(const std::string &text, char separator);
// True when all of `text` after leading blanks is one finite decimal number (OrvcParseNumber).
bool ParseNumber(const std::string &text, double &value);

} // namespace orvi::tool
