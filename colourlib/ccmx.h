// Colorimeter correction matrices (CCMX, a CGATS file): a 3 x 3 matrix M with
// reference XYZ = M x instrument XYZ, one matrix row per set (fields XYZ_X, XYZ_Y, XYZ_Z).
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace orvi::colourlib {

struct Ccmx {
    std::array<double, 9> matrix{}; // row-major
    std::string descriptor;
    std::string originator;
    std::string created;
    std::string instrument; // what measured the instrument readings
    std::string display;    // the display the correction was made on
    std::string reference;  // what measured the reference readings
};

// The first table of a CCMX text. Throws FileError naming source: as ParseCgats,
// OrvcErrFileType for another CGATS type, OrvcErrFileContent when it is not an XYZ matrix of 3
// rows of finite numbers.
Ccmx ReadCcmx(std::string_view text, const std::string &source);
// The CCMX text of a correction, numbers round-trip exact; keywords as the fields give them
// (COLOR_REP "XYZ" added). Throws FileError (OrvcErrTextNotWritable) for a text that cannot be
// written.
std::string FormatCcmx(const Ccmx &ccmx);
// out = M x in.
std::array<double, 3> ApplyCcmx(const Ccmx &ccmx, const std::array<double, 3> &in);

} // namespace orvi::colourlib
