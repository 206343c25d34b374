// Identity queries (0x00 with a sub-code) and the hardware information command (0x10).
#include <algorithm>
#include <cstring>

#include "base/little_endian.h"
#include "sim/firmware.h"

namespace {

// A text from reply byte 2, cut so that it ends inside the reply (or, with room for a NUL).
void PutText(uint8_t *reply, const std::string &text, size_t maxLength)
{
    const size_t length = std::min(text.size(), maxLength);
    std::memcpy(reply + 2, text.data(), length);
}

constexpr size_t kVersionMaxLength = 62;
constexpr size_t kIdentityTextMaxLength = 61;

} // namespace

bool HandleIdentityQuery(SimInstrument &inst, const uint8_t *request, uint8_t *reply)
{
    const SimIdentity &id = inst.identity;
    switch (request[1]) {
    case 0x00:
        PutText(reply, id.versionString, kVersionMaxLength);
        break;
    case 0x01:
        orvi::StoreLittle<uint16_t>(id.protocolLevel, reply + 3);
        break;
    case 0x10:
        PutText(reply, id.text10, kIdentityTextMaxLength);
        break;
    case 0x11:
        reply[3] = id.bytes11[0];
        reply[4] = id.bytes11[1];
        break;
    case 0x12:
        PutText(reply, id.text12, kIdentityTextMaxLength);
        break;
    case 0x13:
        PutText(reply, id.text13, kIdentityTextMaxLength);
        break;
    case 0x20:
        reply[3] = inst.firmware.locked ? 1 : 0;
        break;
    case 0x31:
        orvi::StoreLittle<uint16_t>(id.firmwareVersion, reply + 3);
        break;
    case 0x36:
        if (id.firmwareVersion < kFirstUseCommandsFirmware) {
            reply[0] = kStatusUnknownCommand;
        } else {
            orvi::StoreLittle<uint64_t>(inst.firmware.firstUseTime, reply + 3);
        }
        break;
    case 0x39:
        if (id.firmwareVersion < kCapacityQueryFirmware) {
            reply[0] = kStatusUnknownCommand;
        } else {
            reply[5] = inst.peripherals.directConnectHighestIndex;
        }
        break;
    default:
        reply[0] = kStatusUnknownCommand;
        break;
    }
    return true;
}

bool HandleHardwareInformation(SimInstrument &inst, const uint8_t *, uint8_t *reply)
{
    if (inst.identity.hardwareInfoRefused) {
        reply[0] = kStatusHardwareInfoRefused;
        reply[1] = 0;
        return true;
    }
    reply[1] = static_cast<uint8_t>((inst.identity.hardwareMajor << 4) |
                                    (inst.identity.hardwareMinor & 0x0F));
    return true;
}
