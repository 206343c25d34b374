// Requests the light and sensor model answers: acquisition and backlight capture.
#include "sim/acquisition_commands.h"
#include "sim/capture_command.h"
#include "sim/virtual_instrument.h"

bool HandleLightCommand(SimInstrument &inst, const uint8_t request[kPayloadSize],
                        uint8_t reply[kPayloadSize], uint64_t *busyMicroseconds)
{
    *busyMicroseconds = 0;
    const bool allInOneOffered = inst.identity.firmwareVersion >= kAllInOneFirmware;
    switch (request[0]) {
    case 0x01:
        AnswerFrequency(inst, request, reply, busyMicroseconds);
        return true;
    case 0x02:
        AnswerPeriod(inst, request, reply, busyMicroseconds);
        return true;
    case 0x04:
        // Older firmware does not know the all-in-one command or the capture.
        if (allInOneOffered) {
            AnswerAllInOne(inst, request, reply, busyMicroseconds);
        }
        return allInOneOffered;
    case 0x92:
        if (allInOneOffered) {
            AnswerCapture(inst, request, reply, busyMicroseconds);
        }
        return allInOneOffered;
    default:
        return false;
    }
}
