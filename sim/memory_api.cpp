// Direct access to an instrument's memories and their faults, without the wire.
#include "base/little_endian.h"
#include "sim/bus_lock.h"
#include "sim/factory_image.h"
#include "sim/memory_cells.h"

extern "C" {

ORVI_VIRTUAL_API int OrviVirtualReadMemory(const OrviVirtualInstrument_t *inst, int memory,
                                           uint16_t address, uint16_t length, uint8_t *out)
{
    const SimLock lock(inst);
    if (inst == nullptr || !InMemory(memory, address, length) || (out == nullptr && length > 0)) {
        return -1;
    }
    for (uint16_t i = 0; i < length; ++i) {
        out[i] = ReadCell(*inst, memory, static_cast<uint16_t>(address + i));
    }
    return 0;
}

ORVI_VIRTUAL_API int OrviVirtualWriteMemory(OrviVirtualInstrument_t *inst, int memory,
                                            uint16_t address, uint16_t length, const uint8_t *data)
{
    const SimLock lock(inst);
    if (inst == nullptr || !InMemory(memory, address, length) || (data == nullptr && length > 0)) {
        return -1;
    }
    for (uint16_t i = 0; i < length; ++i) {
        WriteCell(*inst, memory, static_cast<uint16_t>(address + i), data[i], false);
    }
    return 0;
}

ORVI_VIRTUAL_API void OrviVirtualLoadFactoryImage(OrviVirtualInstrument_t *inst)
{
    const SimLock lock(inst);
    if (inst != nullptr) {
        LoadFactoryImage(*inst);
    }
}

ORVI_VIRTUAL_API void OrviVirtualEraseMemories(OrviVirtualInstrument_t *inst)
{
    const SimLock lock(inst);
    if (inst != nullptr) {
        EraseMemories(*inst);
    }
}

ORVI_VIRTUAL_API void OrviVirtualSetSensitivities(OrviVirtualInstrument_t *inst,
                                                  const float curves[1053])
{
    const SimLock lock(inst);
    if (inst == nullptr || curves == nullptr) {
        return;
    }
    uint8_t *external = inst->firmware.externalMemory.data();
    for (int i = 0; i < 3 * kSpectrumSamples; ++i) {
        orvi::StoreLittle<float>(curves[i], external + kSensitivityCurvesAddress + 4 * i);
    }
    StoreExternalChecksum(*inst);
}

ORVI_VIRTUAL_API void OrviVirtualIgnoreWrites(OrviVirtualInstrument_t *inst, int memory,
                                              uint16_t first, uint16_t last)
{
    const SimLock lock(inst);
    if (inst != nullptr && IsMemory(memory) && first <= last) {
        inst->memoryFaults[memory].ignoredWrites.emplace_back(first, last);
    }
}

ORVI_VIRTUAL_API void OrviVirtualAliasAddresses(OrviVirtualInstrument_t *inst, int memory,
                                                uint16_t a, uint16_t b)
{
    const SimLock lock(inst);
    if (inst != nullptr && IsMemory(memory) && a != b && InMemory(memory, a, 1) &&
        InMemory(memory, b, 1)) {
        inst->memoryFaults[memory].aliases.emplace_back(a, b);
    }
}

} // extern "C"
