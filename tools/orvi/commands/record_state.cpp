#include "tools/orvi/commands/record_state.h"

#include <vector>

#include "orvi.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

constexpr size_t kRecordSize = 6030;    // the external record: addresses 0..6029
constexpr size_t kChecksummedFirst = 4; // the checksum covers bytes 4..6029

// A memory erased by a reset: header and stored checksum read 0xFFFF, and the sum the open
// computed is that of 0xFF bytes. One exchange, so every measurement can ask first.
bool LooksErased(void *handle)
{
    OrviMeasurementStateBlock_t *block = nullptr;
    Check(OrviFuncGetCalDataBlock(handle, &block), "reading the state block");
    uint8_t head[4] = {};
    uint8_t count = 0;
    Check(OrviFuncReadExternalEEPROM_Buffer(handle, 0, 4, head, &count),
          "reading the calibration record");
    constexpr uint16_t kErasedSum = static_cast<uint16_t>((kRecordSize - kChecksummedFirst) * 0xFF);
    const bool ones = head[0] == 0xFF && head[1] == 0xFF && head[2] == 0xFF && head[3] == 0xFF;
    return ones && block->computedChecksum == kErasedSum;
}

} // namespace

RecordState ExternalRecordState(void *handle)
{
    std::vector<uint8_t> image(8192);
    Check(OrviFuncReadExternalEEPROM(handle, image.data()), "reading the calibration record");
    OrviImageCheck_t check{};
    const OrviStatus_t status =
        OrviCheckMemoryImage(handle, OrviMemoryExternal, image.data(), image.size(), &check);
    switch (check.rule) {
    case OrviImageRecordErased:
        return RecordState::Erased;
    case OrviImageChecksum:
        return RecordState::ChecksumMismatch;
    default:
        Check(status, "checking the calibration record");
        return RecordState::Intact;
    }
}

std::string RecordStateText(RecordState state)
{
    switch (state) {
    case RecordState::Intact:
        return "intact";
    case RecordState::Erased:
        return "erased: restore a backup";
    case RecordState::ChecksumMismatch:
        return "checksum does not hold";
    }
    return "";
}

void RequireCalibration(void *handle)
{
    if (LooksErased(handle)) {
        throw ToolFailure("the instrument's calibration is erased; restore a backup "
                          "(orvi memory restore --memory external --yes FILE)");
    }
}

} // namespace orvi::tool
