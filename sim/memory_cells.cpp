#include "sim/memory_cells.h"

namespace {

const uint8_t *Cells(const SimInstrument &inst, int memory)
{
    return memory == OrviVirtualInternalMemory ? inst.firmware.internalMemory.data()
                                               : inst.firmware.externalMemory.data();
}

uint8_t *Cells(SimInstrument &inst, int memory)
{
    return memory == OrviVirtualInternalMemory ? inst.firmware.internalMemory.data()
                                               : inst.firmware.externalMemory.data();
}

uint16_t Resolve(const SimInstrument &inst, int memory, uint16_t address)
{
    for (const auto &[cell, alias] : inst.memoryFaults[memory].aliases) {
        if (address == alias) {
            return cell;
        }
    }
    return address;
}

bool WriteIgnored(const SimInstrument &inst, int memory, uint16_t address)
{
    for (const auto &[first, last] : inst.memoryFaults[memory].ignoredWrites) {
        if (address >= first && address <= last) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsMemory(int memory)
{
    return memory == OrviVirtualInternalMemory || memory == OrviVirtualExternalMemory;
}

uint32_t MemorySize(int memory)
{
    return memory == OrviVirtualInternalMemory ? kInternalMemorySize : kExternalMemorySize;
}

bool InMemory(int memory, uint32_t address, uint32_t length)
{
    return IsMemory(memory) && address <= MemorySize(memory) &&
           length <= MemorySize(memory) - address;
}

uint8_t ReadCell(const SimInstrument &inst, int memory, uint16_t address)
{
    return Cells(inst, memory)[Resolve(inst, memory, address)];
}

void WriteCell(SimInstrument &inst, int memory, uint16_t address, uint8_t value, bool overWire)
{
    if (overWire && WriteIgnored(inst, memory, address)) {
        return;
    }
    Cells(inst, memory)[Resolve(inst, memory, address)] = value;
}
