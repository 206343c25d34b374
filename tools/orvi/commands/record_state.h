// The state of an open instrument's external calibration record, as the tool reports it before it
// measures: a memory erased by a reset opens on hardware revision 2 but holds no calibration.
#pragma once

#include <string>

namespace orvi::tool {

enum class RecordState {
    Intact,
    Erased,
    ChecksumMismatch
};

// Reads the external memory and judges its record by the library's rules (OrviCheckMemoryImage).
// Throws ToolError when the instrument does not answer.
RecordState ExternalRecordState(void *handle);
// "intact", "erased: restore a backup" or "checksum does not hold", for info.
std::string RecordStateText(RecordState state);
// Throws ToolFailure (exit 1) when the calibration record is erased: nothing could be measured.
// Reads only the record's first four bytes.
void RequireCalibration(void *handle);

} // namespace orvi::tool
