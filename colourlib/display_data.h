// Spectral display-data ("EDR DATA1") bytes, the format OrviSetCalibrationFromBuffer reads, built
// from spectra on the 380..730 nm, 1 nm grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvi::colourlib {

// The display-data format's text fields hold 63 bytes and a NUL (the comment 255); liborvi's
// catalogue keeps 31 characters of the label, the prefix followed by the suffix.
inline constexpr size_t kDisplayTextBytes = 63;
inline constexpr size_t kDisplayCommentBytes = 255;
inline constexpr size_t kCatalogueLabelBytes = 31;

struct DisplaySpectra {
    std::string displayName; // the catalogue entry's name
    std::string labelPrefix; // the entry's label is prefix followed by suffix
    std::string labelSuffix;
    std::string comment;
    std::vector<std::string> sampleNames;     // one per spectrum
    std::vector<std::vector<double>> spectra; // 351 values each
};

// Texts longer than their fields are cut at a character boundary.
std::vector<uint8_t> DisplayDataBytes(const DisplaySpectra &display);

} // namespace orvi::colourlib
