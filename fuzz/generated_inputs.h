// Display-data, colour-matching-function and mapping inputs built in code, and a scratch folder
// for them: the fuzzers' seeds and the benchmarks' files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace orvi_inputs {

using Bytes = std::vector<uint8_t>;

// The parts of an "EDR DATA1" display-data file that the inputs vary.
struct DisplayDataShape {
    int32_t displays = 3;
    int32_t samples = 351;
    int16_t spectralFlag = 1;
    bool correction = false;
    int16_t displayType = 1;
    double start = 380.0;
    double end = 730.0;
    double increment = 1.0;
    std::string displayName = "Panel";
    std::string labelPrefix = "Pre";
    std::string labelSuffix = "Post";
    int seed = 1;
};

// The file's bytes: header, display records with their spectra, the correction record if asked.
Bytes DisplayData(const DisplayDataShape &shape);

// "<CMFDATA>", the 1053 values, "<CMFDATA>", with the separators varied from line to line.
std::string CMFText(const double *values);

// A mapping file line per name: "<number>,<name>".
std::string MappingText(const std::vector<std::string> &names);

void WriteFile(const std::filesystem::path &path, const Bytes &bytes);
void WriteFile(const std::filesystem::path &path, const std::string &text);

// A folder of its own under the system's temporary folder, removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string &prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    const std::filesystem::path &Path() const { return path_; }
    // The folder as UTF-8 text with a trailing separator, as the support folder wants it.
    std::string Folder() const;

private:
    std::filesystem::path path_;
};

} // namespace orvi_inputs
