#include "tools/orvi/terminal.h"

#include <cstdio>

#if defined(_WIN32)
#  include <io.h>

bool StandardErrorIsTerminal()
{
    return _isatty(_fileno(stderr)) != 0;
}
#else
#  include <unistd.h>

namespace orvi::tool {

bool StandardErrorIsTerminal()
{
    return isatty(fileno(stderr)) != 0;
}
#endif

} // namespace orvi::tool
