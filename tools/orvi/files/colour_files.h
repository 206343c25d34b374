// The colour files measure and fit read and write through liborvi-colour: CCSS display
// calibrations and CCMX corrections.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "orvi_colour.h"

namespace orvi::tool {

struct FreeCcss {
    void operator()(OrvcCcss_t *ccss) const { OrvcCcssFree(ccss); }
};
using CcssFile = std::unique_ptr<OrvcCcss_t, FreeCcss>;

// Reads a CCSS file and says on err what of its texts the display data cuts. Throws UsageError
// with the library's sentence when the file is not a usable CCSS.
CcssFile ReadCcss(const std::string &path, std::ostream &err);

// Hands the samples to the library as display data (OrviSetCalibrationFromBuffer), whose matrix
// generator builds the display-specific matrix and makes it the current calibration. Throws
// ToolError with the library's status naming path.
void CalibrateFromCcss(void *handle, const OrvcCcss_t &ccss, const std::string &path);

// Throws UsageError with the library's sentence when the file is not a usable CCMX.
std::unique_ptr<OrvcCcmx_t> ReadCcmx(const std::string &path);

// xyz := M x xyz, and Y, x, y, z of the corrected xyz (x, y, z NaN when X + Y + Z <= 0).
void CorrectReading(const OrvcCcmx_t &ccmx, double yxyz[4], double xyz[3]);

// The CCMX text of a correction; throws UsageError naming `option` for a text no CGATS file holds.
std::string CcmxText(const OrvcCcmx_t &ccmx, const std::string &option);

} // namespace orvi::tool
