// orvi uniformity: white (and optionally a grey) measured at each cell of a grid and compared
// with the centre, with ISO 12646's limits as the default check.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "orvi_colour.h"
#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/commands/commands.h"
#include "tools/orvi/commands/display_measure.h"
#include "tools/orvi/commands/evaluation_range.h"
#include "tools/orvi/commands/reading_range.h"
#include "tools/orvi/pictures/evaluation_plots.h"
#include "tools/orvi/files/cgats_readings.h"
#include "tools/orvi/files/evaluation_cgats.h"
#include "tools/orvi/files/file_writer.h"
#include "tools/orvi/files/text_fields.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

struct UniformityOptions {
    DisplayOptions display;
    std::string grid = "3x3";
    double grey = 0.0; // percent; 0: white only
    double luminancePercent = ORVC_ISO12646_LUMINANCE_PERCENT;
    double deltaUpVp = ORVC_ISO12646_DELTA_UPVP;
    std::string plot;
};

// Before each cell the instrument goes there: the virtual one is moved, a person is asked.
struct PlacingSource {
    Session &session;
    const OrvcPatchSource_t &inner;

    static OrvcStatus_t Show(void *context, const OrvcPatch_t *patch, char *why, size_t whySize)
    {
        auto &self = *static_cast<PlacingSource *>(context);
        const double x = (patch->column + 0.5) / patch->columns;
        const double y = (patch->row + 0.5) / patch->rows;
        if (self.session.Display() != nullptr) {
            OrviVirtualPlaceOnDisplay(self.session.Virtual(), self.session.Display(), x, y);
        } else {
            *self.session.Options().err << "Place the instrument on cell column " << patch->column + 1
                                        << ", row " << patch->row + 1 << " of " << patch->columns
                                        << " x " << patch->rows << ", then press Enter " << std::flush;
            std::string line;
            if (!std::getline(std::cin, line)) {
                std::snprintf(why, whySize, "standard input ended before the instrument was placed");
                return OrvcErrStopped;
            }
        }
        return self.inner.show(self.inner.context, patch, why, whySize);
    }
    static void Finish(void *context)
    {
        auto &self = *static_cast<PlacingSource *>(context);
        if (self.inner.finish != nullptr) {
            self.inner.finish(self.inner.context);
        }
    }
};

uint32_t GridSide(const std::string &grid)
{
    if (grid == "3x3") {
        return 3;
    }
    if (grid == "5x5") {
        return 5;
    }
    throw UsageError("--grid: '" + grid + "' is neither 3x3 nor 5x5");
}

// One level's grid as measured and compared with its centre.
UniformityGrid MeasureGrid(Session &session, const OrvcPatchSource_t &source,
                           const UniformityOptions &options, uint32_t side, double level)
{
    std::vector<OrvcPatch_t> patches;
    for (uint32_t row = 0; row < side; ++row) {
        for (uint32_t column = 0; column < side; ++column) {
            OrvcPatch_t patch{};
            patch.rgb[0] = patch.rgb[1] = patch.rgb[2] = level;
            patch.area = OrvcPatchCell;
            patch.columns = patch.rows = side;
            patch.column = column;
            patch.row = row;
            patches.push_back(patch);
        }
    }
    UniformityGrid grid{
        level, MeasurePatchesOnDisplay(session, source, options.display, patches), {}, {}};
    std::vector<OrvcXYZ_t> cells;
    for (const DisplayReading &reading : grid.readings) {
        cells.push_back(reading.xyz);
    }
    grid.cells.resize(cells.size());
    const OrvcUniformityLimits_t limits = {options.luminancePercent, options.deltaUpVp};
    char why[256] = "";
    if (OrvcEvaluateUniformity(cells.data(), side, side, &limits, grid.cells.data(), &grid.summary,
                               why, sizeof why) != OrvcOk) {
        throw ToolFailure(std::string("uniformity: ") + why);
    }
    LeaveOutUnread(grid);
    return grid;
}

void WriteGrid(RecordWriter &writer, const UniformityGrid &grid, const UniformityOptions &options)
{
    std::vector<Record> rows;
    int64_t leftOut = 0;
    for (size_t i = 0; i < grid.cells.size(); ++i) {
        const OrvcUniformityCell_t &cell = grid.cells[i];
        leftOut += cell.chromaticityDefined ? 0 : 1;
        rows.push_back(
            {{"level", 100.0 * grid.level, "%"},
             {"column", static_cast<int64_t>(cell.column + 1), ""},
             {"row", static_cast<int64_t>(cell.row + 1), ""},
             {"Y", cell.xyz.Y, "cd/m²"},
             {"deviation", cell.luminanceDeviationPercent, "%"},
             {"delta_uv",
              cell.chromaticityDefined ? Field::Value(cell.deltaUpVp) : Field::Value(NoValue{}),
              ""},
             {"verdict", std::string(cell.passed ? "pass" : "FAIL"), ""},
             {"range", RangeName(RangeOf(grid.readings[i].verdict)), ""}});
    }
    writer.WriteTable(rows);
    writer.StartTable();
    writer.Write({{"level", 100.0 * grid.level, "%"},
                  {"worst_deviation", grid.summary.worstLuminancePercent, "%"},
                  {"worst_delta_uv",
                   std::isnan(grid.summary.worstDeltaUpVp) ? Field::Value(NoValue{})
                                                           : Field::Value(grid.summary.worstDeltaUpVp),
                   ""},
                  {"left_out", leftOut, ""},
                  {"failed_cells", static_cast<int64_t>(grid.summary.failedCells), ""},
                  {"limits",
                   Fixed(options.luminancePercent, 1) + " %, " + Fixed(options.deltaUpVp, 4), ""}});
    writer.StartTable();
}

// The cells over range, by column and row ("every cell" when all are).
std::vector<std::string> OverRangeCells(const UniformityGrid &grid, uint32_t side)
{
    const std::string of = grid.level < 1.0 ? " of the grey" : " of the white";
    std::vector<std::string> names;
    for (size_t i = 0; i < grid.readings.size(); ++i) {
        if (OverRange(grid.readings[i])) {
            names.push_back("cell column " + std::to_string(i % side + 1) + ", row " +
                            std::to_string(i / side + 1) + of);
        }
    }
    if (names.size() > 1 && names.size() == grid.readings.size()) {
        return {"every cell" + of};
    }
    return names;
}

void RunUniformity(Session &session, const UniformityOptions &options)
{
    const uint32_t side = GridSide(options.grid);
    ChosenSource chosen(session, options.display.source);
    PlacingSource placing{session, chosen.source};
    const OrvcPatchSource_t source{&placing, PlacingSource::Show, PlacingSource::Finish};
    const bool cgats = session.Options().format == OutputFormat::Cgats;
    std::unique_ptr<RecordWriter> writer;
    if (!cgats) {
        writer = std::make_unique<RecordWriter>(session.Options().format, *session.Options().out);
    }
    std::vector<double> levels = {1.0};
    if (options.grey > 0.0) {
        levels.push_back(options.grey / 100.0);
    }
    UniformityTable table{options.grid, options.luminancePercent, options.deltaUpVp, {}};
    std::vector<UniformityGrid> &grids = table.grids;
    std::vector<UniformityCellPlot> plot;
    bool passed = true;
    std::vector<std::string> over;
    for (double level : levels) {
        grids.push_back(MeasureGrid(session, source, options, side, level));
        const std::vector<std::string> cells = OverRangeCells(grids.back(), side);
        over.insert(over.end(), cells.begin(), cells.end());
        if (writer) {
            WriteGrid(*writer, grids.back(), options);
        }
        for (const OrvcUniformityCell_t &cell : grids.back().cells) {
            const double deltaUpVp = cell.chromaticityDefined ? cell.deltaUpVp : std::nan("");
            plot.push_back({level, cell.column, cell.row, side, cell.luminanceDeviationPercent,
                            deltaUpVp, cell.passed != 0});
        }
        passed = passed && grids.back().summary.passed != 0;
    }
    if (cgats) {
        const Keywords measured = MeasurementKeywords(session, chosen, options.display);
        *session.Options().out << UniformityCgats(measured, table) << "\n";
    }
    if (!options.plot.empty()) {
        WriteFileAtomically(options.plot, UniformityPlot(plot, options.luminancePercent, options.deltaUpVp));
    }
    if (!over.empty()) {
        throw ToolFailure(OverRangeFailure(over));
    }
    if (!passed) {
        throw ToolFailure("cells outside the limits of " + Fixed(options.luminancePercent, 1) +
                          " % and Δu′v′ " + Fixed(options.deltaUpVp, 4) + " from the centre");
    }
}

} // namespace

void AddUniformityCommand(CLI::App &app, GlobalOptions &options)
{
    auto uniformity = std::make_shared<UniformityOptions>();
    CLI::App *command = app.add_subcommand(
        "uniformity", "Measure white (and a grey) at each cell of a grid and compare it with the "
                      "centre: luminance deviation, Δu′v′ and range per cell, ISO 12646's limits by "
                      "default (10 %, 0.01); a cell over range (or every cell when the centre is) "
                      "fails, and one without chromaticity has no Δu′v′, counted in left_out");
    AddSourceOptions(command, uniformity->display);
    command->add_option("--grid", uniformity->grid, "3x3 or 5x5")->capture_default_str();
    command->add_option("--grey", uniformity->grey, "Also a grey of this level, percent")
        ->check(CLI::Range(1.0, 99.0));
    command->add_option("--max-deviation", uniformity->luminancePercent,
                        "Largest luminance deviation from the centre, percent")
        ->check(CLI::Range(0.0, 100.0))
        ->capture_default_str();
    command->add_option("--max-delta-uv", uniformity->deltaUpVp, "Largest Δu′v′ from the centre")
        ->check(CLI::Range(0.0, 1.0))
        ->capture_default_str();
    command->add_option("--plot", uniformity->plot, "Write an SVG picture of the grid");
    OnRun(command, options, [uniformity](Session &session) { RunUniformity(session, *uniformity); });
}

} // namespace orvi::tool
