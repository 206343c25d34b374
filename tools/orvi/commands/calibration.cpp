// calibrations and fit.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <vector>

#include "tools/orvi/commands/catalogue_view.h"
#include "tools/orvi/files/cgats_readings.h"
#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/files/colour_files.h"
#include "tools/orvi/commands/commands.h"
#include "tools/orvi/files/file_writer.h"
#include "tools/orvi/files/fit_table.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

void RunCalibrations(Session &session, const std::string &ccss)
{
    CcssFile display;
    if (!ccss.empty()) {
        display = ReadCcss(ccss, *session.Options().err);
    }
    void *handle = session.OpenInstrument();
    if (display) {
        CalibrateFromCcss(handle, *display, ccss);
    }
    RecordWriter writer(session.Options().format, *session.Options().out);
    WriteCatalogue(handle, writer);
}

constexpr const char *kSensorNames[3] = {"R", "G", "B"};

struct FitOptions {
    std::string path;
    std::string ccmx;    // write the matrix as a CCMX file
    std::string display; // its DISPLAY keyword
};

// A text into a CCMX text field; one longer than a CGATS value holds is refused when written.
void PutText(char (&field)[ORVC_CCMX_TEXT_SIZE], const std::string &text)
{
    const size_t length = std::min(text.size(), sizeof field - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// The fitted matrix as a correction of the instrument's X, Y, Z (the table's measured columns).
std::string FitCcmxText(const FitOptions &fit, const double matrix[9])
{
    auto ccmx = std::make_unique<OrvcCcmx_t>();
    std::copy(matrix, matrix + 9, ccmx->matrix);
    PutText(ccmx->descriptor, "Orvi correction fitted by orvi fit from " + fit.path);
    PutText(ccmx->originator, "orvi");
    PutText(ccmx->created, CreatedNow());
    PutText(ccmx->instrument,
            "Orvi colorimeter: measured X, Y, Z of " + fit.path + " (columns 4 to 6)");
    PutText(ccmx->reference, "reference Y, x, y of " + fit.path + " (columns 1 to 3)");
    PutText(ccmx->display, fit.display);
    return CcmxText(*ccmx, "--ccmx");
}

void RunFit(Session &session, const FitOptions &fit)
{
    const std::string &path = fit.path;
    const FitTable table = ReadFitTable(path);
    double matrix[9] = {};
    // The fit uses nothing of an instrument, so it runs without one: any non-null handle will do.
    int noInstrument = 0;
    const OrviStatus_t status = OrviFuncCalculateCalibrationMatrix(
        &noInstrument, table.referenceYxy.data(), 0, table.measuredRGB.data(), table.weights.data(),
        static_cast<uint16_t>(table.Rows()), matrix);
    if (status == OrviErrInvalidArgument) {
        throw ToolError("fitting the calibration matrix: the rows of " + path +
                            " do not determine a matrix (a value is 0 or not a number, or the "
                            "colours are not independent: use at least three different colours)",
                        status);
    }
    Check(status, "fitting the calibration matrix");
    if (!fit.ccmx.empty()) {
        WriteFileAtomically(fit.ccmx, FitCcmxText(fit, matrix));
    }
    // The matrix's columns are what its measured columns hold: sensor values, or with --ccmx the
    // instrument's X, Y, Z.
    const char *names[3] = {"X", "Y", "Z"};
    const char *const *columns = fit.ccmx.empty() ? kSensorNames : names;
    std::vector<Record> rows;
    for (int r = 0; r < 3; ++r) {
        rows.push_back({{"row", std::string(names[r]), ""},
                        {columns[0], matrix[3 * r], ""},
                        {columns[1], matrix[3 * r + 1], ""},
                        {columns[2], matrix[3 * r + 2], ""}});
    }
    RecordWriter(session.Options().format, *session.Options().out).WriteTable(rows);
}

} // namespace

void AddCalibrationCommands(CLI::App &app, GlobalOptions &options)
{
    // A choice would last only as long as the process (every open starts from the generic
    // calibration), so the catalogue is only listed; 'measure --calibration' chooses per run.
    CLI::App *calibrations = app.add_subcommand(
        "calibrations", "List the instrument's calibration catalogue (identity, stored matrices, "
                        "generic, display types, user data). Every open starts from the generic "
                        "calibration; choose one for a run with 'orvi measure --calibration "
                        "INDEX|LABEL'.");
    auto ccss = std::make_shared<std::string>();
    calibrations
        ->add_option("--ccss", *ccss,
                     "Show the catalogue with this CCSS file's display calibration added and "
                     "current, as measure --ccss would use it")
        ->check(CLI::ExistingFile);
    OnRun(calibrations, options, [ccss](Session &session) { RunCalibrations(session, *ccss); });

    auto fitOptions = std::make_shared<FitOptions>();
    CLI::App *fit = app.add_subcommand(
        "fit", "Fit a matrix from sensor values to XYZ. The CSV file has one row per colour: "
               "reference Y, x, y, measured R, G, B, and optionally a weight (3 to 32 rows; a "
               "header row is allowed). Prints the matrix rows X, Y, Z; needs no instrument. "
               "Its CSV output is a matrix file for 'orvi measure --matrix': "
               "orvi --format csv fit patches.csv > matrix.csv. With --ccmx the measured "
               "columns are the instrument's X, Y, Z (as orvi measure reports them) and the "
               "matrix, reference = M x instrument, is also written as a CCMX file.");
    fit->add_option("file", fitOptions->path, "The CSV file")->required()->check(CLI::ExistingFile);
    fit->add_option("--ccmx", fitOptions->ccmx,
                    "Also write the matrix to this CCMX file; the matrix's columns are then "
                    "named X, Y, Z, as the measured columns are")
        ->check(OutputFile());
    fit->add_option("--display", fitOptions->display,
                    "The display the readings were taken on (the CCMX's DISPLAY keyword)");
    OnRun(fit, options, [fitOptions](Session &session) { RunFit(session, *fitOptions); });
}

} // namespace orvi::tool
