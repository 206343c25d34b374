// Patch sets in and out as CGATS: a patch set with RGB_R, RGB_G, RGB_B in 0..100 in, a CTI3
// table of the measured patches out (absolute XYZ in cd/m², white's XYZ in LUMINANCE_XYZ_CDM2).
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace orvi::tool {

using Keywords = std::vector<std::pair<std::string, std::string>>;

struct PatchRow {
    std::string sampleId;
    std::array<double, 3> rgb{}; // 0..100, as the file has it
};

struct MeasuredPatch {
    PatchRow patch;
    std::array<double, 3> xyz{}; // cd/m²
    double integrationSeconds = 0.0;
};

// The patches of a CGATS file with RGB_R, RGB_G and RGB_B in 0..100 (SAMPLE_ID taken when there
// is one, else the row number from 1). Throws UsageError naming the file and the row.
std::vector<PatchRow> ReadPatchSet(const std::string &path);

// The CTI3 text: DESCRIPTOR, ORIGINATOR, CREATED, the keywords given (in order), the white's
// LUMINANCE_XYZ_CDM2 once it is measured, and the measured patches so far.
std::string Ti3Text(const Keywords &keywords, const std::vector<MeasuredPatch> &measured);

// A partial CTI3 file written for this patch set: its keywords and measured patches, whose rows
// must be the set's first patches, in order, with the same ids and RGB. Throws UsageError saying
// what does not match.
struct PatchFile {
    Keywords keywords;
    std::vector<MeasuredPatch> measured;
};
PatchFile ReadMeasuredPatches(const std::string &path, const std::vector<PatchRow> &set);

} // namespace orvi::tool
