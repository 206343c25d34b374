#include "memory/image_rules.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"
#include "memory/memory_reset.h"
#include "memory/record_layout.h"

namespace orvi {

namespace {

constexpr uint16_t kChecksumAllowance = 3060; // older instruments store the sum plus this
constexpr uint8_t kAllowanceBelowMajor = 2;
constexpr size_t kSensitivitiesFirst = 38;
constexpr size_t kSensitivitiesEnd = 4250;
constexpr size_t kSerialAddress = 16;
constexpr size_t kSerialLength = 20;

uint16_t StoredChecksum(const uint8_t *image)
{
    return LoadLittle<uint16_t>(image + kChecksumAddress);
}

bool Erased(const uint8_t *image)
{
    return std::all_of(image, image + kExternalRecordSize,
                       [](uint8_t byte) { return byte == kErasedByte; });
}

bool Intact(const uint8_t *image, uint8_t hardwareMajor)
{
    return ExternalChecksumHolds(StoredChecksum(image), ExternalRecordChecksum(image),
                                 hardwareMajor);
}

} // namespace

bool ExternalChecksumHolds(uint16_t stored, uint16_t computed, uint8_t hardwareMajor)
{
    return stored == computed || (hardwareMajor < kAllowanceBelowMajor &&
                                  stored == static_cast<uint16_t>(computed + kChecksumAllowance));
}

OrviImageRule_t ExternalRecordRule(const uint8_t *image, uint8_t hardwareMajor,
                                   OrviImageCheck_t &check)
{
    check.storedChecksum = StoredChecksum(image);
    check.computedChecksum = ExternalRecordChecksum(image);
    if (Erased(image)) {
        return OrviImageRecordErased;
    }
    return Intact(image, hardwareMajor) ? OrviImageFits : OrviImageChecksum;
}

bool SameSensitivities(const uint8_t *image, const uint8_t *present, uint8_t hardwareMajor)
{
    return !Intact(present, hardwareMajor) ||
           std::equal(image + kSensitivitiesFirst, image + kSensitivitiesEnd,
                      present + kSensitivitiesFirst);
}

std::string SerialNumberText(const uint8_t *field)
{
    if (*field == kErasedByte) {
        return {};
    }
    return std::string(field, std::find(field, field + kSerialLength, uint8_t{0}));
}

std::string ImageSerialNumber(const uint8_t *image)
{
    return SerialNumberText(image + kSerialAddress);
}

} // namespace orvi
