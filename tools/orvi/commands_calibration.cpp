// calibrations and fit.
#include <iostream>
#include <memory>
#include <vector>

#include "tools/orvi/catalogue_view.h"
#include "tools/orvi/commands.h"
#include "tools/orvi/fit_table.h"
#include "tools/orvi/tool_error.h"

namespace {

void RunCalibrations(Session &session, const std::string &choice)
{
    void *handle = session.OpenInstrument();
    if (!choice.empty()) {
        ChooseCalibration(handle, choice);
    }
    RecordWriter writer(session.Options().format, *session.Options().out);
    WriteCatalogue(handle, writer);
}

void RunFit(Session &session, const std::string &path)
{
    const FitTable table = ReadFitTable(path);
    double matrix[9] = {};
    Check(OrviFuncCalculateCalibrationMatrix(session.Instrument(), table.referenceYxy.data(), 0,
                                             table.measuredRGB.data(), table.weights.data(),
                                             static_cast<uint16_t>(table.Rows()), matrix),
          "fitting the calibration matrix");
    const char *names[3] = {"X", "Y", "Z"};
    std::vector<Record> rows;
    for (int r = 0; r < 3; ++r) {
        rows.push_back({{"row", std::string(names[r]), ""},
                        {"R", matrix[3 * r], ""},
                        {"G", matrix[3 * r + 1], ""},
                        {"B", matrix[3 * r + 2], ""}});
    }
    RecordWriter(session.Options().format, *session.Options().out).WriteTable(rows);
}

} // namespace

void AddCalibrationCommands(CLI::App &app, GlobalOptions &options)
{
    auto choice = std::make_shared<std::string>();
    CLI::App *calibrations = app.add_subcommand(
        "calibrations", "List the instrument's calibration catalogue (identity, stored matrices, "
                        "generic, display types, user data), or choose one with --choose.");
    calibrations->add_option("--choose", *choice, "Make this calibration current: index or label");
    OnRun(calibrations, options, [choice](Session &session) { RunCalibrations(session, *choice); });

    auto path = std::make_shared<std::string>();
    CLI::App *fit = app.add_subcommand(
        "fit", "Fit a matrix from sensor values to XYZ. The CSV file has one row per colour: "
               "reference Y, x, y, measured R, G, B, and optionally a weight (3 to 32 rows; a "
               "header row is allowed). Prints the matrix rows X, Y, Z.");
    fit->add_option("file", *path, "The CSV file")->required()->check(CLI::ExistingFile);
    OnRun(fit, options, [path](Session &session) { RunFit(session, *path); });
}
