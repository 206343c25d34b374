#include "link/command_channel.h"

namespace orvi {

OrviStatus_t DoCommand(CZandelHIDDevice &device, const uint8_t *request, uint32_t, uint8_t *reply,
                       uint32_t *replyLength, uint32_t timeoutMs)
{
    uint32_t written = 0;
    const LinkResult result = device.SendGetData(request, &written, reply, replyLength, timeoutMs);
    if (result == LinkResult::Timeout) {
        return OrviErrCommandTimeout;
    }
    if (result != LinkResult::Ok) {
        return OrviErrCommandFailed;
    }
    return static_cast<OrviStatus_t>(reply[kReplyStatusByte]);
}

OrviStatus_t ChannelStatus(LinkResult result)
{
    switch (result) {
    case LinkResult::Ok:
        return OrviSuccess;
    case LinkResult::Timeout:
        return OrviErrLinkTimeout;
    default:
        return OrviErrFailure;
    }
}

} // namespace orvi
