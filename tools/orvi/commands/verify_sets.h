// The built-in patch sets of orvi verify: greys, primaries, secondaries and a 24-colour chart.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/orvi/files/patch_set.h"

namespace orvi::tool {

// The set of that name (greys, primaries, secondaries, colorchecker), RGB in 0..100; empty for
// another name.
std::optional<std::vector<PatchRow>> BuiltInPatchSet(const std::string &name);

} // namespace orvi::tool
