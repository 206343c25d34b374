// The calibration catalogue as the tool shows and chooses it.
#pragma once

#include <string>

#include "orvi.h"
#include "tools/orvi/output.h"

namespace orvi::tool {

// One record per catalogue entry (index, kind, label, name, current).
void WriteCatalogue(void *handle, RecordWriter &writer);
// Makes the entry whose index or label (or name) is `choice` current; throws UsageError otherwise.
void ChooseCalibration(void *handle, const std::string &choice);

} // namespace orvi::tool
