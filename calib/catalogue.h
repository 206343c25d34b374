// The calibration catalogue: identity, stored matrices, generic, mapped files, the user entry.
#pragma once

#include "orvi.h"
#include "link/instrument.h"

// 0, or -702 when a mapped or user display-data file cannot be read (the catalogue then ends).
int32_t RebuildCatalogue(CQuor2OrviCalibrator &instrument);
// Load display data from path and make its matrix current; with entry null, path becomes the
// user entry. 0 or -600..-603.
OrviStatus_t ApplyDisplayFile(CQuor2OrviCalibrator &instrument, const char *path,
                              CalibrationEntry *entry);
