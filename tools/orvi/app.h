// The whole tool as one call, so tests can run it in-process with their own streams.
#pragma once

#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "tools/orvi/session.h"

namespace orvi::tool {

// Parses the arguments and runs the command; returns the exit status (0, 1 or 2).
int RunOrvi(int argc, const char *const *argv, std::ostream &out, std::ostream &err);

// Makes app the whole tool: its description, the global options, every command with its options,
// and the --help footers. RunOrvi parses with it; the manual page is written from it.
void DefineOrvi(CLI::App &app, GlobalOptions &options);

// The examples of 'orvi --help' and of a command's --help (by the command's name; "" when it has
// none): one a line, indented, each a command line and, after two or more spaces, what it does.
std::string ToolExamples();
std::string CommandExamples(const std::string &name);

} // namespace orvi::tool
