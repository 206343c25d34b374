#include "tools/orvi/files/patch_set.h"

#include <cmath>
#include <memory>
#include <stdexcept>

#include "orvi_colour.h"
#include "tools/orvi/files/cgats_readings.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

const char *const kRgbFields[] = {"RGB_R", "RGB_G", "RGB_B"};
const char *const kXyzFields[] = {"XYZ_X", "XYZ_Y", "XYZ_Z"};

using Document = std::unique_ptr<OrvcCgats_t, void (*)(OrvcCgats_t *)>;

// The first table of a CGATS file; throws UsageError with the library's reason.
Document ReadFirstTable(const std::string &path, OrvcCgatsTable_t **table)
{
    OrvcCgats_t *read = nullptr;
    char why[512] = "";
    if (OrvcCgatsReadFile(path.c_str(), &read, why, sizeof why) != OrvcOk) {
        throw UsageError(why);
    }
    Document document(read, OrvcCgatsFree);
    *table = OrvcCgatsTableAt(read, 0);
    return document;
}

std::array<uint32_t, 3> Columns(const OrvcCgatsTable_t *table, const char *const names[3],
                                const std::string &path)
{
    std::array<uint32_t, 3> columns{};
    for (int c = 0; c < 3; ++c) {
        const int32_t column = OrvcCgatsFindField(table, names[c]);
        if (column < 0) {
            throw UsageError(path + ": the table has no " + names[c] + " field");
        }
        columns[c] = static_cast<uint32_t>(column);
    }
    return columns;
}

double Cell(const OrvcCgatsTable_t *table, uint32_t set, uint32_t field, const std::string &path,
            double low, double high)
{
    double value = 0.0;
    char why[512] = "";
    if (OrvcCgatsCellNumber(table, set, field, &value, why, sizeof why) != OrvcOk) {
        throw UsageError(why);
    }
    if (!(value >= low && value <= high)) {
        throw UsageError(path + ": set " + std::to_string(set + 1) + ": " +
                         OrvcCgatsField(table, field) + " " + CgatsNumber(value) + " is not from " +
                         CgatsNumber(low) + " to " + CgatsNumber(high));
    }
    return value;
}

std::vector<PatchRow> PatchesOf(const OrvcCgatsTable_t *table, const std::string &path)
{
    const std::array<uint32_t, 3> rgb = Columns(table, kRgbFields, path);
    const int32_t id = OrvcCgatsFindField(table, "SAMPLE_ID");
    std::vector<PatchRow> patches;
    for (uint32_t set = 0; set < OrvcCgatsSetCount(table); ++set) {
        PatchRow patch;
        patch.sampleId = id >= 0 ? OrvcCgatsCell(table, set, static_cast<uint32_t>(id))
                                 : std::to_string(set + 1);
        for (int c = 0; c < 3; ++c) {
            patch.rgb[c] = Cell(table, set, rgb[c], path, 0.0, 100.0);
        }
        patches.push_back(patch);
    }
    return patches;
}

void Require(OrvcStatus_t status, const char *why)
{
    if (status != OrvcOk) {
        throw std::runtime_error(std::string("writing CTI3: ") + why);
    }
}

std::vector<std::string> Cells(const MeasuredPatch &m)
{
    return {m.patch.sampleId,
            CgatsNumber(m.patch.rgb[0]),
            CgatsNumber(m.patch.rgb[1]),
            CgatsNumber(m.patch.rgb[2]),
            CgatsNumber(m.xyz[0]),
            CgatsNumber(m.xyz[1]),
            CgatsNumber(m.xyz[2]),
            CgatsNumber(m.integrationSeconds)};
}

} // namespace

std::vector<PatchRow> ReadPatchSet(const std::string &path)
{
    OrvcCgatsTable_t *table = nullptr;
    const Document document = ReadFirstTable(path, &table);
    std::vector<PatchRow> patches = PatchesOf(table, path);
    if (patches.empty()) {
        throw UsageError(path + ": the patch set has no patches");
    }
    return patches;
}

std::string Ti3Text(const Keywords &keywords, const std::vector<MeasuredPatch> &measured)
{
    OrvcCgats_t *created = nullptr;
    Require(OrvcCgatsCreate(&created), "out of memory");
    const Document document(created, OrvcCgatsFree);
    char why[512] = "";
    OrvcCgatsTable_t *table = nullptr;
    Require(OrvcCgatsAddTable(created, "CTI3", &table, why, sizeof why), why);
    Keywords all = {{"DESCRIPTOR", "Display patches measured by orvi"},
                    {"ORIGINATOR", "orvi"},
                    {"CREATED", CreatedNow()}};
    all.insert(all.end(), keywords.begin(), keywords.end());
    for (const MeasuredPatch &m : measured) {
        if (m.patch.rgb == std::array<double, 3>{100.0, 100.0, 100.0}) {
            all.emplace_back("LUMINANCE_XYZ_CDM2", CgatsNumber(m.xyz[0]) + " " +
                                                       CgatsNumber(m.xyz[1]) + " " +
                                                       CgatsNumber(m.xyz[2]));
            break;
        }
    }
    for (const auto &[name, value] : all) {
        Require(OrvcCgatsSetKeyword(table, name.c_str(), value.c_str(), why, sizeof why), why);
    }
    const char *fields[] = {"SAMPLE_ID", "RGB_R", "RGB_G", "RGB_B",
                            "XYZ_X",     "XYZ_Y", "XYZ_Z", "INTEGRATION_TIME"};
    Require(OrvcCgatsSetFields(table, 8, fields, why, sizeof why), why);
    for (const MeasuredPatch &m : measured) {
        const std::vector<std::string> cells = Cells(m);
        std::vector<const char *> pointers;
        for (const std::string &cell : cells) {
            pointers.push_back(cell.c_str());
        }
        Require(OrvcCgatsAddSet(table, pointers.data(), why, sizeof why), why);
    }
    return WrittenCgats(created);
}

PatchFile ReadMeasuredPatches(const std::string &path, const std::vector<PatchRow> &set)
{
    OrvcCgatsTable_t *table = nullptr;
    const Document document = ReadFirstTable(path, &table);
    if (std::string(OrvcCgatsSheetType(table)) != "CTI3") {
        throw UsageError(path + " is not a CTI3 file of measured patches");
    }
    const std::vector<PatchRow> done = PatchesOf(table, path);
    if (done.size() > set.size()) {
        throw UsageError(path + " has more patches than the patch set");
    }
    const std::array<uint32_t, 3> xyz = Columns(table, kXyzFields, path);
    const int32_t integration = OrvcCgatsFindField(table, "INTEGRATION_TIME");
    PatchFile file;
    for (uint32_t i = 0; i < OrvcCgatsKeywordCount(table); ++i) {
        const char *name = nullptr;
        const char *value = nullptr;
        OrvcCgatsKeywordAt(table, i, &name, &value);
        file.keywords.emplace_back(name, value);
    }
    for (uint32_t row = 0; row < done.size(); ++row) {
        if (done[row].sampleId != set[row].sampleId || done[row].rgb != set[row].rgb) {
            throw UsageError(path + ": set " + std::to_string(row + 1) + " (" + done[row].sampleId +
                             ") is not patch " + std::to_string(row + 1) +
                             " of the patch set: it was measured for another set");
        }
        MeasuredPatch m;
        m.patch = done[row];
        for (int c = 0; c < 3; ++c) {
            m.xyz[c] = Cell(table, row, xyz[c], path, -HUGE_VAL, HUGE_VAL);
        }
        m.integrationSeconds =
            integration >= 0
                ? Cell(table, row, static_cast<uint32_t>(integration), path, 0.0, HUGE_VAL)
                : 0.0;
        file.measured.push_back(m);
    }
    return file;
}

} // namespace orvi::tool
