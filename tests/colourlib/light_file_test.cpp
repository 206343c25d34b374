#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.h"

namespace {

using Spectrum = std::vector<double>;

OrvcStatus_t ReadText(const std::string &text, Spectrum &spectrum, std::string &why)
{
    char reason[512] = "";
    spectrum.assign(ORVC_SPECTRUM_SAMPLES, -1.0);
    const OrvcStatus_t status = OrvcSpectrumReadText(text.data(), text.size(), "light.txt",
                                                     spectrum.data(), reason, sizeof reason);
    why = reason;
    return status;
}

// A text of samples every 10 nm over 380..730, value = nm / 1000.
std::string Ramp()
{
    std::string text;
    for (int nm = 380; nm <= 730; nm += 10) {
        text += std::to_string(nm) + "\t" + std::to_string(nm / 1000.0) + "\n";
    }
    return text;
}

TEST(OrvcSpectrumReadText, SamplesAreInterpolatedOntoTheGrid)
{
    // Comments, blank lines, CR LF, separators of every kind, a subnormal value and samples
    // beyond the grid at both ends.
    const std::string text = "# a lamp\r\n\r\n370 0.3\r\n380;0.5\r\n  \t\r\n400,\t1.5\r\n"
                             "730 3.28e-310\r\n800 1\r\n";
    Spectrum spectrum;
    std::string why;
    ASSERT_EQ(ReadText(text, spectrum, why), OrvcOk) << why;
    EXPECT_EQ(spectrum[0], 0.5);
    EXPECT_DOUBLE_EQ(spectrum[10], 1.0); // 390 nm, half way
    EXPECT_EQ(spectrum[20], 1.5);
    EXPECT_EQ(spectrum[350], 3.28e-310);
    ASSERT_EQ(ReadText(Ramp(), spectrum, why), OrvcOk) << why;
    for (int k = 0; k < ORVC_SPECTRUM_SAMPLES; ++k) {
        EXPECT_NEAR(spectrum[k], (380 + k) / 1000.0, 1e-12) << k;
    }
}

TEST(OrvcSpectrumReadText, EveryFaultIsRefusedWithItsLineAndNothingWritten)
{
    struct Case {
        const char *what;
        std::string text;
        OrvcStatus_t status;
        const char *reason;
    };
    const std::string tail = Ramp().substr(Ramp().find('\n') + 1); // 390..730
    const Case cases[] = {
        {"decimal comma", "380 0,5\n" + tail, OrvcErrFileSyntax,
         "light.txt:1: expected two numbers, 'nm value' (with a decimal point), found '380 0,5'"},
        {"one number", "380\n" + tail, OrvcErrFileSyntax, "light.txt:1: expected two numbers"},
        {"three numbers", "380 1 2\n" + tail, OrvcErrFileSyntax, "light.txt:1: expected two"},
        {"a word", "# x\n380 bright\n" + tail, OrvcErrFileSyntax, "light.txt:2: expected two"},
        {"nan", "380 nan\n" + tail, OrvcErrFileContent, "light.txt:1: '380 nan': the wavelength"},
        {"infinite", "380 -Inf\n" + tail, OrvcErrFileContent, "must be finite"},
        {"out of range", "380 1e400\n" + tail, OrvcErrFileContent, "must be finite"},
        {"negative", "380 -0.5\n" + tail, OrvcErrFileContent, "the radiance 0 or more"},
        {"falling", "380 1\n380 2\n" + tail, OrvcErrFileContent,
         "light.txt:2: the wavelengths must rise from line to line"},
        {"short", "390 1\n730 1\n", OrvcErrFileContent, "light.txt must cover 380 to 730 nm"},
        {"empty", "", OrvcErrFileContent, "light.txt must cover 380 to 730 nm"},
        {"overlong line", "380 1\n" + std::string(2000, '7') + "\n", OrvcErrFileSyntax,
         "light.txt:2: the line is longer than 1024 characters"},
        {"NUL byte", "380 1\n" + std::string("390 1\0x", 7) + "\n" + tail, OrvcErrFileSyntax,
         "light.txt:2: the line holds a NUL byte"},
        {"too many lines", std::string(100001, '\n'), OrvcErrFileTooLarge,
         "light.txt has more than 100000 lines"},
    };
    for (const Case &c : cases) {
        Spectrum spectrum;
        std::string why;
        EXPECT_EQ(ReadText(c.text, spectrum, why), c.status) << c.what;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
        EXPECT_EQ(spectrum, Spectrum(ORVC_SPECTRUM_SAMPLES, -1.0)) << c.what;
    }
    double spectrum[ORVC_SPECTRUM_SAMPLES];
    EXPECT_EQ(OrvcSpectrumReadText(nullptr, 1, "x", spectrum, nullptr, 0),
              OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcSpectrumReadText("", 0, "x", nullptr, nullptr, 0), OrvcErrInvalidArgument);
}

class SpectrumFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same test may run at once in other builds on this machine: one suffix per process.
        static const std::string run = std::to_string(std::random_device{}());
        folder = std::filesystem::temp_directory_path() /
                 ("orvc_spectrum_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                  "_" + run);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Write(const std::string &name, const std::string &text) const
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path folder;
};

// A CGATS spectral table of `sets` equal flat spectra at `value`, 380..730 nm every 10 nm.
std::string SpectralCgats(int sets, double value)
{
    std::string text = "SPECT\nSPECTRAL_BANDS 36\nSPECTRAL_START_NM 380\nSPECTRAL_END_NM 730\n"
                       "NUMBER_OF_FIELDS 37\nBEGIN_DATA_FORMAT\nSAMPLE_ID";
    for (int nm = 380; nm <= 730; nm += 10) {
        text += " SPEC_";
        text += std::to_string(nm);
    }
    text += "\nEND_DATA_FORMAT\nNUMBER_OF_SETS " + std::to_string(sets) + "\nBEGIN_DATA\n";
    for (int set = 1; set <= sets; ++set) {
        text += std::to_string(set);
        for (int nm = 380; nm <= 730; nm += 10) {
            text += ' ';
            text += std::to_string(value);
        }
        text += "\n";
    }
    return text + "END_DATA\n";
}

TEST_F(SpectrumFileTest, ReadsTextAndCgatsByTheFileName)
{
    Spectrum spectrum(ORVC_SPECTRUM_SAMPLES);
    char why[512] = "";
    ASSERT_EQ(OrvcSpectrumReadFile(Write("ramp.txt", Ramp()).c_str(), spectrum.data(), why,
                                   sizeof why),
              OrvcOk)
        << why;
    EXPECT_NEAR(spectrum[100], 0.48, 1e-12);
    ASSERT_EQ(OrvcSpectrumReadFile(Write("flat.sp", SpectralCgats(1, 0.25)).c_str(),
                                   spectrum.data(), why, sizeof why),
              OrvcOk)
        << why;
    EXPECT_EQ(spectrum, Spectrum(ORVC_SPECTRUM_SAMPLES, 0.25));

    struct Case {
        std::string path;
        OrvcStatus_t status;
        std::string reason;
    };
    const std::string two = Write("two.sp", SpectralCgats(2, 0.25));
    const std::string bad = Write("bad.txt", "380 1\n390 x\n");
    const Case cases[] = {
        {two, OrvcErrFileContent, two + " holds 2 spectra; a spectrum file holds one"},
        {bad, OrvcErrFileSyntax, bad + ":2: expected two numbers"},
        {(folder / "missing.txt").string(), OrvcErrFileOpen, "missing.txt"},
        {folder.string(), OrvcErrFileNotRegular, "it is a directory"},
        {Write("text.sp", Ramp()), OrvcErrFileSyntax, "text.sp"}, // not CGATS
    };
    for (const Case &c : cases) {
        why[0] = '\0';
        EXPECT_EQ(OrvcSpectrumReadFile(c.path.c_str(), spectrum.data(), why, sizeof why),
                  c.status)
            << c.path;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.path << ": " << why;
    }
}

} // namespace
