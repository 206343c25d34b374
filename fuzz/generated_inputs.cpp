#include "generated_inputs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>

#include "base/little_endian.h"
#include "colour/edr_data.h"
#include "colour/wavelength_grid.h"

using namespace orvi;

namespace orvi_inputs {
namespace {

template <class T>
void Put(Bytes &bytes, size_t offset, T value)
{
    StoreLittle(value, bytes.data() + offset);
}

void PutText(Bytes &bytes, size_t offset, const std::string &text, size_t width)
{
    std::memcpy(bytes.data() + offset, text.data(), std::min(text.size(), width - 1));
}

// A record of `size` zero bytes with its tag and a 32-bit count at countOffset, then the values.
void AppendValueRecord(Bytes &bytes, const char *tag, size_t size, size_t countOffset,
                       const std::vector<double> &values)
{
    const size_t at = bytes.size();
    bytes.resize(at + size + 8 * values.size(), 0);
    PutText(bytes, at, tag, 16);
    Put(bytes, at + countOffset, static_cast<uint32_t>(values.size()));
    for (size_t k = 0; k < values.size(); ++k) {
        Put(bytes, at + size + 8 * k, values[k]);
    }
}

// A smooth positive spectrum that differs from display to display.
std::vector<double> Spectrum(int samples, int display)
{
    std::vector<double> values(static_cast<size_t>(samples));
    for (int k = 0; k < samples; ++k) {
        values[static_cast<size_t>(k)] =
            0.02 + 0.01 * (1.0 + std::sin(0.011 * (display + 2) * k + display)) +
            0.004 * std::cos(0.05 * k * (display % 7 + 1));
    }
    return values;
}

} // namespace

Bytes DisplayData(const DisplayDataShape &shape)
{
    Bytes bytes(kEDRHeaderSize, 0);
    PutText(bytes, 0, "EDR DATA1", 24);
    Put(bytes, 24, 1700000000u + static_cast<uint64_t>(shape.seed));
    PutText(bytes, 32, "generated", 64);
    Put(bytes, 352, static_cast<uint16_t>(shape.displayType));
    Put(bytes, 356, static_cast<uint32_t>(shape.displays));
    PutText(bytes, 360, shape.displayName, 64);
    PutText(bytes, 424, shape.labelPrefix, 64);
    PutText(bytes, 488, shape.labelSuffix, 64);
    Put<uint16_t>(bytes, 556, 1);
    Put(bytes, 558, static_cast<uint16_t>(shape.spectralFlag));
    Put(bytes, 560, shape.start);
    Put(bytes, 568, shape.end);
    Put(bytes, 576, shape.increment);
    for (int32_t i = 0; i < shape.displays; ++i) {
        const size_t at = bytes.size();
        bytes.resize(at + kEDRDisplayRecordSize, 0);
        PutText(bytes, at, "DISPLAY DATA", 16);
        PutText(bytes, at + 16, "patch " + std::to_string(i), 64);
        if (shape.spectralFlag == 1) {
            AppendValueRecord(bytes, "SPECTRAL DATA", kEDRSpectralRecordSize, 16,
                              Spectrum(shape.samples, shape.seed * 131 + i));
        }
    }
    if (shape.correction) {
        AppendValueRecord(bytes, "CORRECTION DATA", kEDRCorrectionRecordSize, 80,
                          std::vector<double>(kSpectralSamples, 1.01));
    }
    return bytes;
}

std::string CMFText(const double *values)
{
    std::string text = "<CMFDATA>\n";
    char number[40];
    for (int i = 0; i < 3 * kSpectralSamples; ++i) {
        std::snprintf(number, sizeof number, "%.17g", values[i]);
        text += number;
        // Commas on some rows, white space only on others: both forms are accepted.
        text += (i / kSpectralSamples == 1) ? "\n" : ",\n";
    }
    text += "<CMFDATA>\n";
    return text;
}

std::string MappingText(const std::vector<std::string> &names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        text += std::to_string(i + 1) + "," + names[i] + "\n";
    }
    return text;
}

void WriteFile(const std::filesystem::path &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::filesystem::path &path, const std::string &text)
{
    WriteFile(path, Bytes(text.begin(), text.end()));
}

ScratchFolder::ScratchFolder(const std::string &prefix)
{
    std::random_device random;
    const std::string name = prefix + "_" + std::to_string(random()) + std::to_string(random());
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ScratchFolder::Folder() const
{
    const std::u8string text = (path_ / "").u8string();
    return std::string(text.begin(), text.end());
}

} // namespace orvi_inputs
