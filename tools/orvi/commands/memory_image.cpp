#include "tools/orvi/commands/memory_image.h"

#include <cstdio>

#include "orvi.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

std::string Hex(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

std::string Objection(const OrviImageCheck_t &check, size_t size)
{
    const std::string serial = check.imageSerialNumber;
    switch (check.rule) {
    case OrviImageSize:
        return "the image holds " + std::to_string(size) + " bytes";
    case OrviImageRecordErased:
        return "the calibration record is erased";
    case OrviImageChecksum:
        return "the calibration record's checksum does not hold (stored " +
               Hex(check.storedChecksum) + ", computed " + Hex(check.computedChecksum) + ")";
    case OrviImageSensitivities:
        return "the image holds other sensor sensitivities than the instrument's own calibration";
    case OrviImageSerialNumber:
        return "the image holds " +
               (serial.empty() ? "no serial number" : "serial number " + serial) +
               ", the instrument is " + check.instrumentSerial;
    default:
        return "";
    }
}

} // namespace

std::string RestoreObjection(void *handle, MemoryKind memory, const std::vector<uint8_t> &image)
{
    OrviImageCheck_t check{};
    const OrviStatus_t status = OrviCheckMemoryImage(
        handle, memory == MemoryKind::Internal ? OrviMemoryInternal : OrviMemoryExternal,
        image.data(), image.size(), &check);
    if (status != OrviSuccess &&
        (check.rule == OrviImageFits || check.rule == OrviImageUnchecked)) {
        Check(status, "checking the image");
    }
    return Objection(check, image.size());
}

ImageDifference CompareImages(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    ImageDifference difference;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i]) {
            difference.first = difference.count == 0 ? i : difference.first;
            ++difference.count;
        }
    }
    return difference;
}

} // namespace orvi::tool
