// The manual page orvi(1), written from the tool's own command definitions, so that it lists every
// command and option as --help does.
#pragma once

#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

namespace orvi::tool {

// The page in roff (man(7) macros) for app as DefineOrvi makes it: the tool at version, the page
// of date (YYYY-MM-DD).
void WriteManualPage(const CLI::App &app, const std::string &version, const std::string &date,
                     std::ostream &out);

} // namespace orvi::tool
