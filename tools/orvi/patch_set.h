// Patch sets in and out as CGATS: a patch set with RGB_R, RGB_G, RGB_B in 0..100 in, a CTI3
// table of the measured patches out (absolute XYZ in cd/m², white's XYZ in LUMINANCE_XYZ_CDM2).
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tools/orvi/cgats.h"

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

// The CTI3 table: traceability keywords (in order) and the measured patches so far.
CgatsTable Ti3Table(const std::vector<std::pair<std::string, std::string>> &keywords,
                    const std::vector<MeasuredPatch> &measured);

// The measured patches of a partial CTI3 file written for this patch set: its rows must be the
// set's first patches, in order, with the same ids and RGB. Throws UsageError saying what does
// not match.
std::vector<MeasuredPatch> ReadMeasuredPatches(const std::string &path,
                                               const std::vector<PatchRow> &set);
