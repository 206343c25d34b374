// Colour-matching functions from a caller's file or text into the emissive set, the ambient set or
// both.
#pragma once

#include <cstdint>
#include <string_view>

#include "orvi.h"
#include "instrument/instrument.h"

namespace orvi {

// target: OrviCMFTarget... (1, 2 or 3), else OrviErrInvalidArgument. OrviErrCMFFileOpen when the
// UTF-8 path cannot be opened, OrviErrCMFFileFormat when the file is malformed (nothing changes
// then), OrviErrFailure without memory. On success the matrices are regenerated and the generic
// calibration becomes current, whatever the target.
OrviStatus_t LoadCMFDataFile(CQuor2OrviCalibrator &instrument, const char *path, uint16_t target);
// The same from the text such a file holds: every status but OrviErrCMFFileOpen.
OrviStatus_t LoadCMFData(CQuor2OrviCalibrator &instrument, std::string_view text, uint16_t target);

} // namespace orvi
