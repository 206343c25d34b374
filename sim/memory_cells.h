// Cell access to the instrument's two memories, with their faults: aliased addresses are one
// cell, and writes to ignored ranges arrive but do not take.
#pragma once

#include <cstdint>

#include "sim/virtual_instrument.h"

bool IsMemory(int memory);
uint32_t MemorySize(int memory);
// True when [address, address + length) lies inside the memory.
bool InMemory(int memory, uint32_t address, uint32_t length);

uint8_t ReadCell(const SimInstrument &inst, int memory, uint16_t address);
// A write over the wire honours ignored ranges; a direct write (setting up a test) does not.
void WriteCell(SimInstrument &inst, int memory, uint16_t address, uint8_t value, bool overWire);
