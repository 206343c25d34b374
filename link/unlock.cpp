#include "link/unlock.h"

#include <cstring>

#include "link/command_channel.h"
#include "base/crypto/hmac_sha256.h"
#include "link/identity.h"

namespace orvi {

namespace {
constexpr uint32_t kDigestSize = 32;
} // namespace

bool BuildUnlockResponse(const uint8_t challenge[64], const uint8_t key[kUnlockKeySize],
                         uint8_t request[65])
{
    uint8_t digest[kDigestSize];
    if (!HmacSha256(key, kUnlockKeySize, challenge + kUnlockChallengeReply,
                    kPayloadLength - kUnlockChallengeReply, digest)) {
        return false;
    }
    std::memset(request, 0, kReportLength);
    request[0] = kUnlockResponseCommand;
    std::memcpy(request + kUnlockResponseField, digest, kUnlockResponseSize);
    return true;
}

OrviStatus_t UnlockHandshake(CZandelHIDDevice &device, const uint8_t key[kUnlockKeySize],
                             uint8_t *lockFlag)
{
    uint8_t request[kReportLength] = {};
    uint8_t challenge[kReportLength] = {};
    uint32_t replyLength = 0;
    request[0] = kUnlockChallengeCommand;
    OrviStatus_t status =
        DoCommand(device, request, kPayloadLength, challenge, &replyLength, kCommandTimeoutMs);
    if (status != OrviSuccess) {
        return status;
    }
    if (challenge[kReplyEchoByte] != kUnlockChallengeCommand) {
        return OrviErrUnexpectedReply;
    }
    if (!BuildUnlockResponse(challenge, key, request)) {
        return OrviErrFailure;
    }
    uint8_t verdict[kReportLength] = {};
    status = DoCommand(device, request, kPayloadLength, verdict, &replyLength, kCommandTimeoutMs);
    if (status != OrviSuccess) {
        return status;
    }
    *lockFlag = verdict[kUnlockVerdictReply] == kUnlockAccepted ? 0 : 1;
    return QueryLockStatus(device, lockFlag);
}

} // namespace orvi
