// Runs a program with its arguments as given, no shell in between, and waits for it to end.
#pragma once

#include <string>
#include <vector>

namespace orvi::colourlib {

struct ProgramEnd {
    bool ok = false;   // it ran and exited with status 0
    std::string error; // otherwise: what happened, as a sentence fragment
};

// argv[0] is the program, looked up in PATH when it names no folder.
ProgramEnd RunProgram(const std::vector<std::string> &argv);

} // namespace orvi::colourlib
