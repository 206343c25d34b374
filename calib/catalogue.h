// The calibration catalogue: identity, stored matrices, generic, mapped files, the user entry.
#pragma once

#include "orvi.h"
#include "colour/edr_data.h"
#include "instrument/instrument.h"

namespace orvi {

// Name of the user entry's data when they came from a caller's buffer.
constexpr char kFromBufferName[] = "<From Buffer>";
// Mapped entries stop here, so that the user entry always finds room.
constexpr uint32_t kMappedEntryLimit = kCatalogueCapacity - 1;

// EDRStatus::Ok, or CannotOpen when a mapped or user display-data file cannot be read, or a
// mapped name does not fit an entry's path (the catalogue then ends there); OutOfMemory when the
// mapping file does not fit in memory. currentEntry becomes the generic entry, or the identity
// when the instrument holds no sensitivities.
EDRStatus RebuildCatalogue(CQuor2OrviCalibrator &instrument);
// Load display data from path and make its matrix current; with entry null, path becomes the user
// entry and the current one. 0, OrviErrDisplayDataUnreadable to OrviErrWavelengthRange, or
// OrviErrInvalidArgument (nothing changed) when entry is null and path does not fit
// lastDisplayFile.
OrviStatus_t ApplyDisplayFile(CQuor2OrviCalibrator &instrument, const char *path,
                              CalibrationEntry *entry);
// Rebuild the catalogue and make its last entry, normally the user entry, current.
void MakeUserEntryCurrent(CQuor2OrviCalibrator &instrument);
// Release the kept copy of the last display-data buffer.
void ForgetCalibrationBuffer(CQuor2OrviCalibrator &instrument);

} // namespace orvi
