// Colorimeter calibration spectral sets (CCSS, a CGATS file): the spectra of a display type's
// samples, turned into the display data from which liborvi builds a display-specific matrix.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "colourlib/display_data.h"

namespace orvi::colourlib {

struct Ccss {
    DisplaySpectra display;
    std::vector<uint8_t> displayData; // DisplayDataBytes(display)
    std::vector<std::string> warnings; // texts the display data or the catalogue cut, one a line
};

// The first table of a CCSS text. Name: DESCRIPTOR (or DISPLAY); label: TECHNOLOGY followed by
// DISPLAY; samples named by SAMPLE_ID, SAMPLE_NAME or SAMPLE_LOC. Throws FileError naming source:
// as ParseCgats, OrvcErrFileType for another CGATS type, OrvcErrFileContent for spectra that
// ReadSpectralSets refuses or fewer than 3 or more than 100 samples.
Ccss ReadCcss(std::string_view text, const std::string &source);

} // namespace orvi::colourlib
