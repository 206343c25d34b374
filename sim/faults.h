// Faults on demand and scripted replies, applied as requests arrive.
#pragma once

#include <optional>

#include "sim/firmware.h"

// The fault that applies to a request with this command code, if any; consumes it.
std::optional<SimFault> TakeFault(SimInstrument &inst, uint8_t command);
// The instrument's answer to a request that arrived, shaped by the fault taken for it and by
// any scripted reply.
Answer AnswerRequest(SimInstrument &inst, const Payload &request,
                     const std::optional<SimFault> &fault);
