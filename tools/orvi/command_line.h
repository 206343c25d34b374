// The tool's command line as a CLI11 application, for RunOrvi to parse with and for the manual
// page to be written from.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "tools/orvi/session.h"

namespace orvi::tool {

// Makes app the whole tool: its description, the global options, every command with its options,
// and the --help footers; the commands' results go to options.
void DefineOrvi(CLI::App &app, GlobalOptions &options);

// The examples of 'orvi --help' and of a command's --help (by the command's name; "" when it has
// none): one a line, indented, each a command line and, after two or more spaces, what it does.
std::string ToolExamples();
std::string CommandExamples(const std::string &name);
// What --format cgats writes for a command of its own table (its sets, fields and keywords), or
// "" for the others.
std::string CommandCgatsTable(const std::string &name);

} // namespace orvi::tool
