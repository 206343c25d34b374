#include "link/command_channel.h"

OrviStatus_t DoCommand(CZandelHIDDevice &device, const uint8_t *request, uint32_t, uint8_t *reply,
                       uint32_t *replyLength, uint32_t timeoutMs)
{
    uint32_t written = 0;
    const int result = device.SendGetData(request, &written, reply, replyLength, timeoutMs);
    if (result == kChannelTimeout) {
        return OrviErrCommandTimeout;
    }
    if (result != kChannelOk) {
        return OrviErrCommandFailed;
    }
    return static_cast<OrviStatus_t>(reply[0]);
}
