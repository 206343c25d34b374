// What measure reads and writes beside its readings: a CCSS display calibration, a CCMX
// correction applied to each reading, the CGATS table and the chromaticity picture of the run.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "tools/orvi/pictures/chromaticity_plot.h"
#include "tools/orvi/files/colour_files.h"
#include "tools/orvi/output.h"

namespace orvi::tool {

struct MeasureFileOptions {
    std::string ccss;
    std::string ccmx;
    std::string plot;
    std::string plotSpace = "xy";
};

// After --display-file and --calibration, which --ccss excludes.
void AddMeasureFileOptions(CLI::App *command, MeasureFileOptions &options);

class MeasureFiles {
public:
    // Reads the files named (before any instrument is opened, so a bad file costs nothing) and
    // says on err what a CCSS's display data cuts. A CCSS and a CCMX together are refused: each
    // corrects the same readings for the display in its own way.
    MeasureFiles(const MeasureFileOptions &options, OutputFormat format, std::ostream &err);
    // Makes the CCSS samples the current calibration, when a CCSS was given.
    void Calibrate(void *handle) const;
    // Corrects one reading's Y, x, y, z and X, Y, Z with the CCMX, when one was given.
    void Correct(double yxyz[4], double xyz[3]) const;
    // Keeps a reading for the run's table; false when the reading is to be written now.
    bool Keep(const Record &reading);
    // Writes what was kept: the CGATS table to out, the picture to its file.
    void Finish(std::ostream &out) const;

private:
    std::string ccssPath;
    CcssFile display;
    std::unique_ptr<OrvcCcmx_t> correction;
    bool cgats;
    std::string plot;
    ChromaticitySpace plotSpace;
    std::vector<Record> readings;
    std::vector<std::pair<double, double>> chromaticities;
};

} // namespace orvi::tool
