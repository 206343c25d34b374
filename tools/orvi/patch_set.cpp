#include "tools/orvi/patch_set.h"

#include <cmath>

#include "tools/orvi/tool_error.h"

namespace {

const char *const kRgbFields[] = {"RGB_R", "RGB_G", "RGB_B"};
const char *const kXyzFields[] = {"XYZ_X", "XYZ_Y", "XYZ_Z"};

std::array<int, 3> Columns(const CgatsTable &table, const char *const names[3],
                           const std::string &path)
{
    std::array<int, 3> columns{};
    for (int c = 0; c < 3; ++c) {
        columns[c] = table.FieldIndex(names[c]);
        if (columns[c] < 0) {
            throw UsageError(path + ": the table has no " + names[c] + " field");
        }
    }
    return columns;
}

double Cell(const CgatsTable &table, size_t row, int column, const std::string &path, double low,
            double high)
{
    const std::optional<double> value = CgatsNumber(table.rows[row][column]);
    if (!value || !(*value >= low && *value <= high)) {
        throw UsageError(path + ": row " + std::to_string(row + 1) + ": " + table.fields[column] +
                         " '" + table.rows[row][column] + "' is not a number from " +
                         CgatsDecimal(low) + " to " + CgatsDecimal(high));
    }
    return *value;
}

std::vector<PatchRow> PatchesOf(const CgatsTable &table, const std::string &path)
{
    const std::array<int, 3> rgb = Columns(table, kRgbFields, path);
    const int id = table.FieldIndex("SAMPLE_ID");
    std::vector<PatchRow> patches;
    for (size_t row = 0; row < table.rows.size(); ++row) {
        PatchRow patch;
        patch.sampleId = id >= 0 ? table.rows[row][id] : std::to_string(row + 1);
        for (int c = 0; c < 3; ++c) {
            patch.rgb[c] = Cell(table, row, rgb[c], path, 0.0, 100.0);
        }
        patches.push_back(patch);
    }
    return patches;
}

} // namespace

std::vector<PatchRow> ReadPatchSet(const std::string &path)
{
    std::vector<PatchRow> patches = PatchesOf(ReadCgatsFile(path), path);
    if (patches.empty()) {
        throw UsageError(path + ": the patch set has no patches");
    }
    return patches;
}

CgatsTable Ti3Table(const std::vector<std::pair<std::string, std::string>> &keywords,
                    const std::vector<MeasuredPatch> &measured)
{
    CgatsTable table = NewCgatsTable("CTI3", "Display patches measured by orvi");
    table.keywords.insert(table.keywords.end(), keywords.begin(), keywords.end());
    for (const MeasuredPatch &m : measured) {
        if (m.patch.rgb == std::array<double, 3>{100.0, 100.0, 100.0}) {
            table.keywords.emplace_back("LUMINANCE_XYZ_CDM2", CgatsDecimal(m.xyz[0]) + " " +
                                                                  CgatsDecimal(m.xyz[1]) + " " +
                                                                  CgatsDecimal(m.xyz[2]));
            break;
        }
    }
    table.fields = {"SAMPLE_ID", "RGB_R", "RGB_G", "RGB_B",
                    "XYZ_X",     "XYZ_Y", "XYZ_Z", "INTEGRATION_TIME"};
    for (const MeasuredPatch &m : measured) {
        table.rows.push_back({m.patch.sampleId, CgatsDecimal(m.patch.rgb[0]),
                              CgatsDecimal(m.patch.rgb[1]), CgatsDecimal(m.patch.rgb[2]),
                              CgatsDecimal(m.xyz[0]), CgatsDecimal(m.xyz[1]),
                              CgatsDecimal(m.xyz[2]), CgatsDecimal(m.integrationSeconds)});
    }
    return table;
}

std::vector<MeasuredPatch> ReadMeasuredPatches(const std::string &path,
                                               const std::vector<PatchRow> &set)
{
    const CgatsTable table = ReadCgatsFile(path);
    if (table.sheetType != "CTI3") {
        throw UsageError(path + " is not a CTI3 file of measured patches");
    }
    const std::vector<PatchRow> done = PatchesOf(table, path);
    if (done.size() > set.size()) {
        throw UsageError(path + " has more patches than the patch set");
    }
    const std::array<int, 3> xyz = Columns(table, kXyzFields, path);
    const int integration = table.FieldIndex("INTEGRATION_TIME");
    std::vector<MeasuredPatch> measured;
    for (size_t row = 0; row < done.size(); ++row) {
        if (done[row].sampleId != set[row].sampleId || done[row].rgb != set[row].rgb) {
            throw UsageError(path + ": row " + std::to_string(row + 1) + " (" + done[row].sampleId +
                             ") is not patch " + std::to_string(row + 1) +
                             " of the patch set: it was measured for another set");
        }
        MeasuredPatch m;
        m.patch = done[row];
        for (int c = 0; c < 3; ++c) {
            m.xyz[c] = Cell(table, row, xyz[c], path, -HUGE_VAL, HUGE_VAL);
        }
        m.integrationSeconds =
            integration >= 0 ? Cell(table, row, integration, path, 0.0, HUGE_VAL) : 0.0;
        measured.push_back(m);
    }
    return measured;
}
