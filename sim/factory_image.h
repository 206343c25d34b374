// The memory contents of an instrument as it leaves the factory, and its erased state.
#pragma once

#include <cstdint>

#include "sim/virtual_instrument.h"

void LoadFactoryImage(SimInstrument &inst);
void EraseMemories(SimInstrument &inst);
// Stores the sum of external bytes 4..6029 (modulo 65536) at addresses 2-3.
void StoreExternalChecksum(SimInstrument &inst);
