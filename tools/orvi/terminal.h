// Whether standard error is a terminal (for progress lines).
#pragma once

namespace orvi::tool {

bool StandardErrorIsTerminal();

} // namespace orvi::tool
