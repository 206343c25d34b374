// The whole tool as one call, so tests can run it in-process with their own streams.
#pragma once

#include <ostream>

namespace orvi::tool {

// Parses the arguments and runs the command; returns the exit status (0, 1 or 2).
int RunOrvi(int argc, const char *const *argv, std::ostream &out, std::ostream &err);

} // namespace orvi::tool
