// The exports the instrument-reply fuzzer drives, in order: a full open, each of the six
// measurement procedures, ambient light, a record read, a flicker measurement and both resets.
#pragma once

#include <vector>

#include "orvi.h"

namespace orvi_fuzz {

// Registers the instruments of the backend installed now, runs the session on the first one
// whatever each step returns, and destroys the registry again. supportFolder: an empty folder,
// so the catalogue does not depend on files lying around. The statuses, in order.
std::vector<OrviStatus_t> RunInstrumentSession(const char *supportFolder);

// True for every status an export may return: 0, an instrument status byte, or one of the
// library's own codes.
bool IsDocumentedStatus(OrviStatus_t status);

} // namespace orvi_fuzz
