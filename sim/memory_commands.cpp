// The four memory commands. Internal ones echo the command code, address byte and length;
// external ones the command code and the big-endian address, with the byte count in reply
// byte 4. An access that leaves the memory, or that a report cannot carry, answers 0xCD.
#include <algorithm>

#include "base/little_endian.h"
#include "sim/firmware.h"
#include "sim/memory_cells.h"

namespace {

constexpr uint8_t kMaxInternalTransfer = 60;
constexpr uint8_t kMaxExternalWrite = 60;
constexpr uint8_t kMaxExternalRead = 59; // reply bytes 5..63

bool Fits(int memory, uint32_t address, uint32_t length, uint8_t maxLength, uint8_t *reply)
{
    if (length > maxLength || !InMemory(memory, address, length)) {
        reply[0] = kStatusMemoryFailed;
        return false;
    }
    return true;
}

void ReadCells(const SimInstrument &inst, int memory, uint32_t address, uint32_t length,
               uint8_t *out)
{
    for (uint32_t i = 0; i < length; ++i) {
        out[i] = ReadCell(inst, memory, static_cast<uint16_t>(address + i));
    }
}

void WriteCells(SimInstrument &inst, int memory, uint32_t address, uint32_t length,
                const uint8_t *data)
{
    for (uint32_t i = 0; i < length; ++i) {
        WriteCell(inst, memory, static_cast<uint16_t>(address + i), data[i], true);
    }
}

uint16_t ExternalAddress(const uint8_t *request)
{
    return orvi::LoadBig<uint16_t>(request + 1);
}

// Internal commands echo address and length, external ones the two address bytes: both are
// request bytes 1 and 2.
void EchoArguments(const uint8_t *request, uint8_t *reply)
{
    reply[2] = request[1];
    reply[3] = request[2];
}

} // namespace

bool HandleReadInternal(SimInstrument &inst, const uint8_t *request, uint8_t *reply)
{
    EchoArguments(request, reply);
    if (Fits(OrviVirtualInternalMemory, request[1], request[2], kMaxInternalTransfer, reply)) {
        ReadCells(inst, OrviVirtualInternalMemory, request[1], request[2], reply + 4);
    }
    return true;
}

bool HandleWriteInternal(SimInstrument &inst, const uint8_t *request, uint8_t *reply)
{
    EchoArguments(request, reply);
    if (Fits(OrviVirtualInternalMemory, request[1], request[2], kMaxInternalTransfer, reply)) {
        WriteCells(inst, OrviVirtualInternalMemory, request[1], request[2], request + 3);
    }
    return true;
}

bool HandleReadExternal(SimInstrument &inst, const uint8_t *request, uint8_t *reply)
{
    EchoArguments(request, reply);
    const uint8_t count = std::min(request[3], kMaxExternalRead);
    if (Fits(OrviVirtualExternalMemory, ExternalAddress(request), count, kMaxExternalRead, reply)) {
        ReadCells(inst, OrviVirtualExternalMemory, ExternalAddress(request), count, reply + 5);
        reply[4] = count;
    }
    return true;
}

bool HandleWriteExternal(SimInstrument &inst, const uint8_t *request, uint8_t *reply)
{
    EchoArguments(request, reply);
    if (Fits(OrviVirtualExternalMemory, ExternalAddress(request), request[3], kMaxExternalWrite,
             reply)) {
        WriteCells(inst, OrviVirtualExternalMemory, ExternalAddress(request), request[3],
                   request + 4);
        reply[4] = request[3];
    }
    return true;
}
