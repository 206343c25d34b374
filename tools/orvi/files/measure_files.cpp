#include "tools/orvi/files/measure_files.h"

#include <cmath>

#include "tools/orvi/files/cgats_readings.h"
#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/files/file_writer.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

double NumberField(const Record &record, const std::string &name)
{
    for (const Field &field : record) {
        if (field.name == name && std::holds_alternative<double>(field.value)) {
            return std::get<double>(field.value);
        }
    }
    return std::nan("");
}

} // namespace

void AddMeasureFileOptions(CLI::App *command, MeasureFileOptions &options)
{
    command
        ->add_option("--ccss", options.ccss,
                     "Calibrate for the display type whose spectral samples this CCSS file holds")
        ->check(CLI::ExistingFile)
        ->excludes("--display-file")
        ->excludes("--calibration");
    command
        ->add_option("--ccmx", options.ccmx,
                     "Correct every reading's XYZ with this colorimeter correction matrix "
                     "(CCMX): reference = M x instrument; not with --ccss, whose calibration "
                     "is not the one the matrix was made for")
        ->check(CLI::ExistingFile);
    command
        ->add_option("--plot", options.plot,
                     "Also draw the readings on a chromaticity diagram into this SVG file")
        ->check(OutputFile());
    command
        ->add_option("--plot-space", options.plotSpace,
                     "The diagram of --plot: xy (CIE 1931) or uv (CIE 1976 u', v')")
        ->check(CLI::IsMember({"xy", "uv"}))
        ->capture_default_str();
}

MeasureFiles::MeasureFiles(const MeasureFileOptions &options, OutputFormat format,
                           std::ostream &err)
    : ccssPath(options.ccss), cgats(format == OutputFormat::Cgats), plot(options.plot),
      plotSpace(options.plotSpace == "uv" ? ChromaticitySpace::Uv : ChromaticitySpace::Xy)
{
    if (!options.ccss.empty() && !options.ccmx.empty()) {
        throw UsageError("--ccss and --ccmx cannot be combined: a CCMX corrects the readings of "
                         "the calibration it was made with, and a CCSS replaces that calibration; "
                         "use one of them");
    }
    if (!options.ccss.empty()) {
        display = ReadCcss(options.ccss, err);
    }
    if (!options.ccmx.empty()) {
        correction = ReadCcmx(options.ccmx);
    }
}

void MeasureFiles::Calibrate(void *handle) const
{
    if (display) {
        CalibrateFromCcss(handle, *display, ccssPath);
    }
}

void MeasureFiles::Correct(double yxyz[4], double xyz[3]) const
{
    if (correction) {
        CorrectReading(*correction, yxyz, xyz);
    }
}

bool MeasureFiles::Keep(const Record &reading)
{
    if (!plot.empty()) {
        chromaticities.emplace_back(NumberField(reading, "x"), NumberField(reading, "y"));
    }
    if (cgats) {
        readings.push_back(reading);
    }
    return cgats;
}

void MeasureFiles::Finish(std::ostream &out) const
{
    if (cgats) {
        out << MeasureCgats(readings) << std::flush;
    }
    if (!plot.empty()) {
        WriteFileAtomically(plot, ChromaticityPlot(chromaticities, plotSpace));
    }
}

} // namespace orvi::tool
