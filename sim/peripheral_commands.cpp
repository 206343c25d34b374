// First-use time (0x0F), LED (0x21), analog sensor (0x93), diffuser (0x94) and boot loader
// (0xEE).
#include <algorithm>

#include "base/little_endian.h"
#include "sim/firmware.h"

namespace {

constexpr uint8_t kAnalogSizeQuery = 0xFF;
constexpr uint8_t kAnalogBlocks = 3;
constexpr uint8_t kAnalogBlockValues = 31;
// The single reading is selector 0 with these parameter bytes.
constexpr uint8_t kAnalogSingleRequest[4] = {0x00, 0xBE, 0x02, 0x34};
constexpr uint8_t kBootLoaderConfirmation[4] = {0xAD, 0x10, 0x07, 0xB0};

} // namespace

bool HandleSetFirstUseTime(SimInstrument &inst, const uint8_t *request, uint8_t *reply)
{
    if (inst.identity.firmwareVersion < kFirstUseCommandsFirmware) {
        reply[0] = kStatusUnknownCommand;
    } else if (inst.firmware.firstUseTime != ~0ull) {
        reply[0] = kStatusFirstUseTimeSet;
    } else {
        inst.firmware.firstUseTime = orvi::LoadLittle<uint64_t>(request + 1);
    }
    return true;
}

bool HandleLED(SimInstrument &inst, const uint8_t *request, uint8_t *)
{
    std::copy(request + 1, request + 5, inst.firmware.led.begin());
    return true;
}

bool HandleAnalogSensor(SimInstrument &inst, const uint8_t *request, uint8_t *reply)
{
    const SimPeripherals &analog = inst.peripherals;
    const uint8_t selector = request[1];
    if (std::equal(kAnalogSingleRequest, kAnalogSingleRequest + 4, request + 1)) {
        orvi::StoreBig<uint16_t>(analog.analogSingle, reply + 2);
    } else if (selector == kAnalogSizeQuery) {
        reply[2] = analog.analogCount;
    } else if (selector < kAnalogBlocks) {
        for (uint8_t i = 0; i < kAnalogBlockValues; ++i) {
            orvi::StoreBig<uint16_t>(analog.analogBuffer[selector * kAnalogBlockValues + i],
                                     reply + 2 + 2 * i);
        }
    } else {
        reply[0] = kStatusUnknownCommand;
    }
    return true;
}

bool HandleDiffuser(SimInstrument &inst, const uint8_t *, uint8_t *reply)
{
    reply[1] = inst.peripherals.diffuserPosition;
    return true;
}

// With the right confirmation the instrument restarts into its boot loader and leaves the bus;
// it never answers this command.
bool HandleBootLoader(SimInstrument &inst, const uint8_t *request, uint8_t *)
{
    if (std::equal(kBootLoaderConfirmation, kBootLoaderConfirmation + 4, request + 1)) {
        inst.firmware.present = false;
        inst.firmware.locked = true;
        inst.firmware.challengeIssued = false;
    }
    return false;
}
