#include "tools/orvi/files/evaluation_cgats.h"

#include "tools/orvi/commands/reading_range.h"
#include "tools/orvi/files/cgats_readings.h"

namespace orvi::tool {

namespace {

std::string Verdict(bool limited, bool failed)
{
    return limited ? (failed ? "fail" : "pass") : "none";
}

std::string RangeText(const DisplayReading &reading)
{
    return RangeName(RangeOf(reading.verdict));
}

} // namespace

std::string ContrastCgats(Keywords keywords, const ContrastTable &table)
{
    const OrvcContrast_t &c = table.contrast;
    const bool resolved = c.blackResolved != 0;
    std::vector<std::vector<std::string>> sets;
    for (int i = 0; i < 2; ++i) {
        const bool read = i == 0 || resolved;
        const OrvcXYZ_t &xyz = table.readings[i].xyz;
        const std::string rgb = i == 0 ? "100" : "0";
        sets.push_back({i == 0 ? "white" : "black", rgb, rgb, rgb, CgatsDefined(read, xyz.X),
                        CgatsDefined(read, xyz.Y), CgatsDefined(read, xyz.Z),
                        CgatsDefined(read, i == 0 ? c.whiteUncertainty : c.blackUncertainty),
                        CgatsDefined(!read, c.blackY), RangeText(table.readings[i])});
    }
    keywords.insert(keywords.end(),
                    {{"BLACK_INTEGRATION", CgatsNumber(table.blackIntegration) + " s"},
                     {"LUMINANCE_UNIT", "cd/m2"},
                     {"WHITE_Y", CgatsNumber(c.whiteY)},
                     {"WHITE_Y_UNCERTAINTY", CgatsNumber(c.whiteUncertainty)},
                     {"BLACK_IS_BOUND", resolved ? "NO" : "YES"},
                     {"BLACK_Y", CgatsDefined(resolved, c.blackY)},
                     {"BLACK_Y_UNCERTAINTY", CgatsDefined(resolved, c.blackUncertainty)},
                     {"BLACK_Y_BELOW", CgatsDefined(!resolved, c.blackY)},
                     {"CONTRAST_RATIO", CgatsDefined(resolved, c.ratio)},
                     {"CONTRAST_RATIO_AT_LEAST", CgatsNumber(c.ratioLow)},
                     {"CONTRAST_RATIO_AT_MOST", CgatsDefined(resolved, c.ratioHigh)}});
    const bool limited = table.minimum > 0.0;
    if (limited) {
        keywords.emplace_back("LIMIT_MIN_RATIO", CgatsNumber(table.minimum));
    }
    keywords.emplace_back("VERDICT", Verdict(limited, c.ratio < table.minimum));
    return ToolTable("Orvi display contrast", keywords,
                     {"SAMPLE_ID", "RGB_R", "RGB_G", "RGB_B", "XYZ_X", "XYZ_Y", "XYZ_Z",
                      "XYZ_Y_UNCERTAINTY", "XYZ_Y_BELOW", "RANGE"},
                     sets);
}

std::string GreyscaleCgats(Keywords keywords, const GreyscaleTable &table)
{
    std::vector<std::vector<std::string>> sets;
    for (size_t i = 0; i < table.steps.size(); ++i) {
        const OrvcGreyStep_t &s = table.steps[i];
        const std::string rgb = CgatsNumber(100.0 * s.level);
        sets.push_back(
            {std::to_string(i + 1), rgb, rgb, rgb, CgatsNumber(s.xyz.X), CgatsNumber(s.xyz.Y),
             CgatsNumber(s.xyz.Z), CgatsNumber(s.targetY),
             CgatsDefined(s.luminanceErrorDefined, s.luminanceErrorPercent),
             CgatsDefined(s.gammaDefined, s.gamma), CgatsDefined(s.chromaticityDefined, s.x),
             CgatsDefined(s.chromaticityDefined, s.y),
             CgatsDefined(s.chromaticityDefined, s.deltaUpVp),
             CgatsDefined(s.cctDefined, s.cct.kelvin), CgatsDefined(s.cctDefined, s.cct.duv),
             CgatsDefined(s.deltaEDefined, s.deltaE2000), RangeText(table.readings[i])});
    }
    const OrvcGreyscaleSummary_t &summary = table.summary;
    const bool deltaE = summary.deltaESteps > 0;
    keywords.insert(
        keywords.end(),
        {{"TONE_TARGET", table.target},
         {"LUMINANCE_UNIT", "cd/m2"},
         {"WHITE_Y", CgatsNumber(summary.whiteY)},
         {"BLACK_Y", CgatsNumber(summary.blackY)},
         {"GAMMA_AVERAGE", CgatsDefined(summary.gammaSteps > 0, summary.averageGamma)},
         {"DE2000_AVERAGE", CgatsDefined(deltaE, summary.averageDeltaE2000)},
         {"DE2000_MAXIMUM", CgatsDefined(deltaE, summary.maximumDeltaE2000)},
         {"DE2000_WORST_SAMPLE", deltaE ? std::to_string(summary.worstDeltaEStep + 1) : "none"},
         {"DELTA_UPVP_MAXIMUM", CgatsNumber(summary.maximumDeltaUpVp)},
         {"Y_ERROR_PERCENT_MAXIMUM", CgatsNumber(summary.maximumLuminanceErrorPercent)}});
    if (!table.limits.empty()) {
        keywords.emplace_back("LIMITS", table.limits);
    }
    keywords.emplace_back("VERDICT", Verdict(!table.limits.empty(), table.failed));
    return ToolTable("Orvi display greyscale", keywords,
                     {"SAMPLE_ID", "RGB_R", "RGB_G", "RGB_B", "XYZ_X", "XYZ_Y", "XYZ_Z", "TARGET_Y",
                      "Y_ERROR_PERCENT", "GAMMA", "XYY_X", "XYY_Y", "DELTA_UPVP", "CCT", "DUV",
                      "DE2000", "RANGE"},
                     sets);
}

std::string UniformityCgats(const Keywords &keywords, const UniformityTable &table)
{
    std::vector<ToolTableParts> tables;
    for (const UniformityGrid &grid : table.grids) {
        std::vector<std::vector<std::string>> sets;
        const std::string rgb = CgatsNumber(100.0 * grid.level);
        for (size_t i = 0; i < grid.cells.size(); ++i) {
            const OrvcUniformityCell_t &cell = grid.cells[i];
            sets.push_back({std::to_string(i + 1), std::to_string(cell.column + 1),
                            std::to_string(cell.row + 1), rgb, rgb, rgb, CgatsNumber(cell.xyz.X),
                            CgatsNumber(cell.xyz.Y), CgatsNumber(cell.xyz.Z),
                            CgatsNumber(cell.luminanceDeviationPercent),
                            CgatsDefined(cell.chromaticityDefined, cell.deltaUpVp),
                            cell.passed ? "pass" : "fail", RangeText(grid.readings[i])});
        }
        Keywords all = keywords;
        all.insert(all.end(),
                   {{"GRID", table.grid},
                    {"LEVEL_PERCENT", CgatsNumber(100.0 * grid.level)},
                    {"LUMINANCE_UNIT", "cd/m2"},
                    {"LIMIT_DEVIATION_PERCENT", CgatsNumber(table.luminancePercent)},
                    {"LIMIT_DELTA_UPVP", CgatsNumber(table.deltaUpVp)},
                    {"WORST_DEVIATION_PERCENT", CgatsNumber(grid.summary.worstLuminancePercent)},
                    {"WORST_DELTA_UPVP", CgatsNumber(grid.summary.worstDeltaUpVp)},
                    {"FAILED_CELLS", std::to_string(grid.summary.failedCells)},
                    {"VERDICT", grid.summary.passed ? "pass" : "fail"}});
        tables.push_back(
            {grid.level >= 1.0 ? "Orvi display uniformity, white" : "Orvi display uniformity, grey",
             all,
             {"SAMPLE_ID", "COLUMN", "ROW", "RGB_R", "RGB_G", "RGB_B", "XYZ_X", "XYZ_Y", "XYZ_Z",
              "DEVIATION_PERCENT", "DELTA_UPVP", "VERDICT", "RANGE"},
             sets});
    }
    return ToolTables(tables);
}

std::string WhitePointCgats(Keywords keywords, const WhitePointTable &table)
{
    std::vector<std::vector<std::string>> sets;
    for (size_t i = 0; i < table.readings.size(); ++i) {
        const OrvcXYZ_t &xyz = table.readings[i].reading.xyz;
        const OrvcWhiteGuidance_t &g = table.readings[i].guidance;
        sets.push_back(
            {std::to_string(i + 1), CgatsNumber(xyz.X), CgatsNumber(xyz.Y), CgatsNumber(xyz.Z),
             CgatsNumber(g.measured.x), CgatsNumber(g.measured.y), CgatsNumber(g.deltaUpVp),
             CgatsNumber(g.deltaE2000), CgatsNumber(g.channelChangePercent[0]),
             CgatsNumber(g.channelChangePercent[1]), CgatsNumber(g.channelChangePercent[2]),
             std::to_string(table.readings[i].inRow), RangeText(table.readings[i].reading)});
    }
    const bool passed = !table.readings.empty() && table.readings.back().inRow >= table.within;
    keywords.insert(keywords.end(), {{"TARGET", table.target},
                                     {"TARGET_XYY_X", CgatsNumber(table.targetXy.x)},
                                     {"TARGET_XYY_Y", CgatsNumber(table.targetXy.y)},
                                     {"PRIMARIES", table.primaries},
                                     {"LUMINANCE_UNIT", "cd/m2"},
                                     {"TOLERANCE_DELTA_UPVP", CgatsNumber(table.tolerance)},
                                     {"READINGS_IN_A_ROW", std::to_string(table.within)},
                                     {"MAXIMUM_READINGS", std::to_string(table.maximum)},
                                     {"VERDICT", passed ? "pass" : "fail"}});
    return ToolTable("Orvi display white point", keywords,
                     {"SAMPLE_ID", "XYZ_X", "XYZ_Y", "XYZ_Z", "XYY_X", "XYY_Y", "DELTA_UPVP",
                      "DE2000", "R_CHANGE_PERCENT", "G_CHANGE_PERCENT", "B_CHANGE_PERCENT",
                      "WITHIN_IN_A_ROW", "RANGE"},
                     sets);
}

} // namespace orvi::tool
