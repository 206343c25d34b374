// The check of a whole memory image against an instrument before it is written.
#include <array>
#include <cstring>
#include <string>

#include "orvi.h"
#include "interface/instrument_call.h"
#include "link/protocol.h"
#include "memory/image_rules.h"
#include "memory/records.h"

using namespace orvi;

namespace {

void CopySerial(const std::string &serial, char (&field)[21])
{
    std::strncpy(field, serial.c_str(), sizeof field - 1);
    field[sizeof field - 1] = '\0';
}

// The status of a broken rule: a record that does not hold is a checksum failure, the rest
// are images that do not fit this instrument.
OrviStatus_t StatusOf(OrviImageRule_t rule)
{
    switch (rule) {
    case OrviImageFits:
        return OrviSuccess;
    case OrviImageRecordErased:
    case OrviImageChecksum:
        return OrviErrCalibrationChecksum;
    default:
        return OrviErrInvalidArgument;
    }
}

// The checks of an external image; the instrument's memory is read only for an intact image.
OrviStatus_t CheckExternal(CQuor2OrviCalibrator &instrument, const uint8_t *image,
                           OrviImageCheck_t &check)
{
    check.rule = ExternalRecordRule(image, instrument.hardwareMajor, check);
    if (check.rule != OrviImageFits) {
        return StatusOf(check.rule);
    }
    std::array<uint8_t, kExternalMemorySize> present{};
    const OrviStatus_t status = ReadExternalImage(instrument, present.data());
    if (status != OrviSuccess) {
        check.rule = OrviImageUnchecked;
        return status;
    }
    if (!SameSensitivities(image, present.data(), instrument.hardwareMajor)) {
        check.rule = OrviImageSensitivities;
    }
    return StatusOf(check.rule);
}

OrviStatus_t CheckInternal(CQuor2OrviCalibrator &instrument, const uint8_t *image,
                           OrviImageCheck_t &check)
{
    InternalEEStruct record{};
    const OrviStatus_t status = ReadInternalRecord(instrument, &record);
    if (status != OrviSuccess) {
        check.rule = OrviImageUnchecked;
        return status;
    }
    const std::string serial = SerialNumberText(record.serialNumber);
    const std::string imageSerial = ImageSerialNumber(image);
    CopySerial(serial, check.instrumentSerial);
    CopySerial(imageSerial, check.imageSerialNumber);
    check.rule = serial.empty() || serial == imageSerial ? OrviImageFits : OrviImageSerialNumber;
    return StatusOf(check.rule);
}

} // namespace

extern "C" {

ORVI_API OrviStatus_t OrviCheckMemoryImage(void *handle, OrviMemory_t memory, const uint8_t *image,
                                           size_t size, OrviImageCheck_t *check)
{
    return CallOnInstrument(handle, [&](CQuor2OrviCalibrator &instrument) {
        const bool known = memory == OrviMemoryInternal || memory == OrviMemoryExternal;
        if (check == nullptr || !known || (image == nullptr && size != 0)) {
            return OrviErrInvalidArgument;
        }
        *check = OrviImageCheck_t{};
        if (!IsOpen(instrument.Block())) {
            check->rule = OrviImageUnchecked;
            return OrviErrDeviceNotOpen;
        }
        const bool internal = memory == OrviMemoryInternal;
        if (size != (internal ? kInternalMemorySize : kExternalMemorySize)) {
            check->rule = OrviImageSize;
            return OrviErrInvalidArgument;
        }
        return internal ? CheckInternal(instrument, image, *check)
                        : CheckExternal(instrument, image, *check);
    });
}

} // extern "C"
