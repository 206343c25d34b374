#include "memory/first_use.h"

#include "link/command_channel.h"
#include "link/identity.h"
#include "base/little_endian.h"
#include "memory/records.h"
#include "link/protocol.h"

namespace orvi {

namespace {

constexpr uint16_t kFirstInstrumentFirmware = 528;

// Where the time lives, from the hardware revision and firmware version read afresh.
struct FirstUsePlace {
    OrviStatus_t status = OrviSuccess;
    uint8_t major = 1;
    bool inInstrument = false;
};

FirstUsePlace FindFirstUsePlace(CQuor2OrviCalibrator &instrument)
{
    FirstUsePlace place;
    uint16_t version = 0;
    place.status = ReadRevisionAfresh(instrument, &place.major, &version);
    place.inInstrument = FirstUseTimeInInstrument(place.major, version);
    return place;
}

OrviStatus_t FirstUseCommand(CQuor2OrviCalibrator &instrument, uint8_t *request, uint8_t *reply)
{
    uint32_t replyLength = 0;
    return DoCommand(instrument, request, kPayloadLength, reply, &replyLength, kCommandTimeoutMs);
}

OrviStatus_t SetInInstrument(CQuor2OrviCalibrator &instrument, uint64_t time)
{
    uint8_t request[kReportLength] = {};
    uint8_t reply[kReportLength] = {};
    request[0] = kSetFirstUseCommand;
    StoreLittle(time, request + kFirstUseTimeField);
    const OrviStatus_t status = FirstUseCommand(instrument, request, reply);
    return status == kStatusFirstUseAlreadySet ? OrviErrFirstUseTimeAlreadySet : status;
}

OrviStatus_t GetFromInstrument(CQuor2OrviCalibrator &instrument, uint64_t *time)
{
    uint8_t request[kReportLength] = {};
    uint8_t reply[kReportLength] = {};
    request[kIdentitySubCodeField] = kSubFirstUseTime;
    const OrviStatus_t status = FirstUseCommand(instrument, request, reply);
    if (status != OrviSuccess) {
        return status;
    }
    *time = LoadLittle<uint64_t>(reply + kIdentityValueReply);
    return OrviSuccess;
}

OrviStatus_t SetInRecord(CQuor2OrviCalibrator &instrument, uint8_t major, uint64_t time)
{
    InternalEEStruct record{};
    const OrviStatus_t read = ReadInternalRecord(instrument, &record);
    if (read != OrviSuccess) {
        return read;
    }
    if (record.firstUseTime != kFirstUseTimeNotSet) {
        return OrviErrFirstUseTimeAlreadySet;
    }
    record.firstUseTime = time;
    const OrviStatus_t written = WriteInternalRecord(instrument, &record);
    if (written == kStatusLocked && major > 1) {
        return OrviErrFirstUseTimeRefused;
    }
    return written;
}

OrviStatus_t GetFromRecord(CQuor2OrviCalibrator &instrument, uint64_t *time)
{
    InternalEEStruct record{};
    const OrviStatus_t status = ReadInternalRecord(instrument, &record);
    if (status == OrviSuccess) {
        *time = record.firstUseTime;
    }
    return status;
}

} // namespace

bool FirstUseTimeInInstrument(uint8_t hardwareMajor, uint16_t firmwareVersion)
{
    return hardwareMajor >= 2 && firmwareVersion >= kFirstInstrumentFirmware;
}

OrviStatus_t SetFirstUseTime(CQuor2OrviCalibrator &instrument, uint64_t time)
{
    const FirstUsePlace place = FindFirstUsePlace(instrument);
    if (place.status != OrviSuccess) {
        return place.status;
    }
    return place.inInstrument ? SetInInstrument(instrument, time)
                              : SetInRecord(instrument, place.major, time);
}

OrviStatus_t GetFirstUseTime(CQuor2OrviCalibrator &instrument, uint64_t *time)
{
    const FirstUsePlace place = FindFirstUsePlace(instrument);
    if (place.status != OrviSuccess) {
        return place.status;
    }
    return place.inInstrument ? GetFromInstrument(instrument, time)
                              : GetFromRecord(instrument, time);
}

} // namespace orvi
