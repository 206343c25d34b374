#include "link/identity.h"

#include <cstring>

#include "base/little_endian.h"
#include "link/command_channel.h"
#include "link/commander.h"
#include "link/protocol.h"

namespace orvi {

namespace {

// The 62 text bytes a reply can carry.
constexpr uint32_t kReplyTextRoom = kPayloadLength - kIdentityTextReply;

struct Reply {
    uint8_t bytes[kReportLength] = {};
};

// One identity-family exchange: the command and the sub-code, the rest zero.
OrviStatus_t Ask(CZandelHIDDevice &device, uint8_t command, uint8_t subCode, Reply &reply)
{
    uint8_t request[kReportLength] = {};
    request[0] = command;
    request[kIdentitySubCodeField] = subCode;
    uint32_t replyLength = 0;
    return DoCommand(device, request, kPayloadLength, reply.bytes, &replyLength, kCommandTimeoutMs);
}

// An identity sub-code query; take(reply) reads the answer only when the query succeeded.
template <class Take>
OrviStatus_t AskIdentity(CZandelHIDDevice &device, uint8_t subCode, Take take)
{
    Reply reply;
    const OrviStatus_t status = Ask(device, kIdentityCommand, subCode, reply);
    if (status == OrviSuccess) {
        take(reply);
    }
    return status;
}

// Copies the reply's text up to its NUL, at most maxCharacters, and terminates it.
void CopyText(const Reply &reply, char *text, uint32_t maxCharacters)
{
    const char *source = reinterpret_cast<const char *>(reply.bytes + kIdentityTextReply);
    uint32_t length = 0;
    while (length < maxCharacters && length < kReplyTextRoom && source[length] != '\0') {
        ++length;
    }
    std::memcpy(text, source, length);
    text[length] = '\0';
}

} // namespace

OrviStatus_t QueryVersionString(CZandelHIDDevice &device, char *text)
{
    return AskIdentity(device, kSubVersionString,
                       [&](const Reply &reply) { CopyText(reply, text, kReplyTextRoom); });
}

OrviStatus_t QueryProtocolLevel(CZandelHIDDevice &device, uint16_t *level)
{
    return AskIdentity(device, kSubProtocolLevel, [&](const Reply &reply) {
        *level = reply.bytes[kIdentityUnansweredReply] != 0
                     ? 0
                     : LoadLittle<uint16_t>(reply.bytes + kIdentityValueReply);
    });
}

OrviStatus_t QueryIdentityText(CZandelHIDDevice &device, uint8_t subCode, char *text)
{
    return AskIdentity(device, subCode,
                       [&](const Reply &reply) { CopyText(reply, text, kIdentityTextSize - 1); });
}

OrviStatus_t QueryIdentityBytes11(CZandelHIDDevice &device, uint8_t bytes[2])
{
    return AskIdentity(device, kSubIdentityBytes11, [&](const Reply &reply) {
        bytes[0] = reply.bytes[kIdentityValueReply];
        bytes[1] = reply.bytes[kIdentityValueReply + 1];
    });
}

OrviStatus_t QueryLockStatus(CZandelHIDDevice &device, uint8_t *lockFlag)
{
    // An instrument that does not answer reports no lock: it counts as unlocked.
    return AskIdentity(device, kSubLockStatus, [&](const Reply &reply) {
        *lockFlag =
            (reply.bytes[kIdentityUnansweredReply] == 0 && reply.bytes[kIdentityValueReply] != 0)
                ? 1
                : 0;
    });
}

OrviStatus_t QueryFirmwareVersion(CZandelHIDDevice &device, uint16_t *version)
{
    return AskIdentity(device, kSubFirmwareVersion, [&](const Reply &reply) {
        *version = LoadLittle<uint16_t>(reply.bytes + kIdentityValueReply);
    });
}

OrviStatus_t QueryHardwareInformation(CZandelHIDDevice &device, uint8_t *major, uint8_t *minor)
{
    Reply reply;
    const OrviStatus_t status = Ask(device, kHardwareInformationCommand, 0, reply);
    if (status == kStatusHardwareInfoRefused) {
        return OrviErrFunctionNotSupported;
    }
    if (status == OrviSuccess) {
        *major = reply.bytes[kHardwareRevisionReply] >> 4;
        *minor = reply.bytes[kHardwareRevisionReply] & 0x0F;
    }
    return status;
}

OrviStatus_t ReadRevisionAfresh(CZandelHIDDevice &device, uint8_t *major, uint16_t *version)
{
    uint8_t hardwareMajor = 1;
    uint8_t hardwareMinor = 0;
    uint16_t firmwareVersion = 0;
    if (QueryHardwareInformation(device, &hardwareMajor, &hardwareMinor) == OrviSuccess &&
        hardwareMajor > 1) {
        const OrviStatus_t status = QueryFirmwareVersion(device, &firmwareVersion);
        if (status != OrviSuccess) {
            return status;
        }
    }
    *major = hardwareMajor;
    *version = firmwareVersion;
    return OrviSuccess;
}

} // namespace orvi
