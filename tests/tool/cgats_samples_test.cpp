// Spectral CGATS files: CCSS display calibrations and .sp lights. A display of synthetic
// primaries written as CCSS files at several band widths calibrates the virtual instrument lit by
// that display as well as the equivalent display-data file does.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/default_cmf.h"
#include "support/calib_fixtures.h"
#include "tool/scratch_folder.h"
#include "tool/tool_run.h"

namespace orvi_test {
namespace {

using orvi::DefaultCMF;
using orvi::kSpectralSamples;

// A display of three Gaussian primaries, spectral radiance in W/(sr m² nm).
double Primary(int primary, double nm)
{
    constexpr double kPeak[3] = {615.0, 535.0, 455.0};
    constexpr double kWidth[3] = {14.0, 18.0, 11.0};
    constexpr double kScale[3] = {0.0042, 0.0030, 0.0055};
    const double d = (nm - kPeak[primary]) / kWidth[primary];
    return kScale[primary] * std::exp(-0.5 * d * d);
}

double White(double nm)
{
    return Primary(0, nm) + Primary(1, nm) + Primary(2, nm);
}

// Red, green, blue and white, each as a function of wavelength.
double Sample(int sample, double nm)
{
    return sample < 3 ? Primary(sample, nm) : White(nm);
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The samples named (0..3: red, green, blue, white) at `bands` evenly spaced wavelengths from
// start to end, as a spectral CGATS table of the sheet type given.
std::string SpectralText(const char *sheet, double start, double end, int bands,
                         const std::vector<int> &samples)
{
    std::ostringstream text;
    text << sheet << "\nDESCRIPTOR \"Synthetic three-primary panel\"\nORIGINATOR \"test\"\n"
         << "KEYWORD \"TECHNOLOGY\"\nTECHNOLOGY \"LCD\"\nKEYWORD \"DISPLAY\"\n"
         << "DISPLAY \"Test panel\"\nKEYWORD \"SPECTRAL_BANDS\"\nSPECTRAL_BANDS \"" << bands
         << "\"\nKEYWORD \"SPECTRAL_START_NM\"\nSPECTRAL_START_NM \"" << Number(start)
         << "\"\nKEYWORD \"SPECTRAL_END_NM\"\nSPECTRAL_END_NM \"" << Number(end)
         << "\"\nNUMBER_OF_FIELDS " << bands + 1 << "\nBEGIN_DATA_FORMAT\nSAMPLE_ID";
    const double step = (end - start) / (bands - 1);
    for (int i = 0; i < bands; ++i) {
        text << " SPEC_" << std::lround(start + i * step);
    }
    text << "\nEND_DATA_FORMAT\nNUMBER_OF_SETS " << samples.size() << "\nBEGIN_DATA\n";
    for (int sample : samples) {
        text << sample + 1;
        for (int i = 0; i < bands; ++i) {
            text << " " << Number(Sample(sample, start + i * step));
        }
        text << "\n";
    }
    text << "END_DATA\n";
    return text.str();
}

std::string CcssText(double start, double end, int bands)
{
    return SpectralText("CCSS", start, end, bands, {0, 1, 2, 3});
}

class CcssTest : public ScratchFolderTest {
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        std::ofstream light(Path("white.txt"));
        light.precision(17);
        for (int k = 0; k < kSpectralSamples; ++k) {
            light << 380 + k << " " << White(380.0 + k) << "\n";
        }
    }

    // X, Y, Z measured with the calibration options given, on the white of the display (or the
    // light file given).
    std::vector<double> Measure(const std::vector<std::string> &calibration,
                                const std::string &light = "white.txt")
    {
        std::vector<std::string> args = {"--simulate", "--light", "spectrum:" + Path(light.c_str()),
                                         "--format",   "json",    "measure"};
        args.insert(args.end(), calibration.begin(), calibration.end());
        const auto run = RunTool(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const auto readings = ParseJsonLines(run.out);
        if (readings.empty()) {
            return {};
        }
        return {std::stod(readings[0].at("X")), std::stod(readings[0].at("Y")),
                std::stod(readings[0].at("Z"))};
    }

    // The white's own X, Y, Z under the built-in observer.
    static std::vector<double> SpectrumXYZ()
    {
        std::vector<double> xyz(3, 0.0);
        for (int row = 0; row < 3; ++row) {
            for (int k = 0; k < kSpectralSamples; ++k) {
                xyz[row] += DefaultCMF[row * kSpectralSamples + k] * White(380.0 + k);
            }
        }
        return xyz;
    }
};

TEST_F(CcssTest, OneNanometreCcssMeasuresAsTheDisplayDataFile)
{
    std::ofstream(Path("panel.ccss")) << CcssText(380.0, 730.0, 351);
    EDRFile edr;
    edr.spectra.clear();
    for (int sample = 0; sample < 4; ++sample) {
        std::vector<double> spectrum;
        for (int k = 0; k < kSpectralSamples; ++k) {
            spectrum.push_back(Sample(sample, 380.0 + k));
        }
        edr.spectra.push_back(spectrum);
    }
    const Bytes bytes = edr.Build();
    std::ofstream(Path("panel.edr"), std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));

    const std::vector<double> ccss = Measure({"--ccss", Path("panel.ccss")});
    const std::vector<double> edrReading = Measure({"--display-file", Path("panel.edr")});
    const std::vector<double> generic = Measure({});
    const std::vector<double> truth = SpectrumXYZ();
    ASSERT_EQ(ccss.size(), 3u);
    ASSERT_EQ(edrReading.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(ccss[c], edrReading[c], 1e-9 * truth[c]) << c;
        EXPECT_NEAR(ccss[c], truth[c], 0.002 * truth[c]) << c;
    }
    EXPECT_GT(std::fabs(generic[2] - truth[2]), std::fabs(ccss[2] - truth[2]))
        << "the display calibration should beat the generic one on its own display";
}

TEST_F(CcssTest, CoarseAndFineBandsCalibrateWithinTwoPerMille)
{
    const struct {
        double start, end;
        int bands;
    } cases[] = {{380.0, 730.0, 36}, {380.0, 730.0, 106}, {360.0, 780.0, 85}, {350.0, 750.0, 41}};
    const std::vector<double> truth = SpectrumXYZ();
    for (const auto &c : cases) {
        std::ofstream(Path("bands.ccss")) << CcssText(c.start, c.end, c.bands);
        const std::vector<double> xyz = Measure({"--ccss", Path("bands.ccss")});
        ASSERT_EQ(xyz.size(), 3u) << c.bands;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(xyz[i], truth[i], 0.002 * truth[i]) << c.bands << " bands, " << i;
        }
    }
}

TEST_F(CcssTest, CalibrationsShowTheCcssEntryAsCurrent)
{
    std::ofstream(Path("panel.ccss")) << CcssText(380.0, 730.0, 36);
    const auto run =
        RunTool({"--simulate", "--format", "json", "calibrations", "--ccss", Path("panel.ccss")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto entries = ParseJsonLines(run.out);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().at("current"), "1");
    EXPECT_EQ(entries.back().at("label"), "LCD Test panel");
    EXPECT_EQ(entries.back().at("name"), "Synthetic three-primary panel");
}

// The catalogue keeps 31 characters of the label: the tool says so, and what it says is what the
// catalogue shows.
TEST_F(CcssTest, ALabelTheCatalogueCutsIsWarnedAbout)
{
    std::string text = CcssText(380.0, 730.0, 36);
    text.replace(text.find("Test panel"), 10, "Test panel with a long model name");
    std::ofstream(Path("panel.ccss")) << text;
    const auto run =
        RunTool({"--simulate", "--format", "json", "calibrations", "--ccss", Path("panel.ccss")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "orvi: warning: " + Path("panel.ccss") +
                           ": the label 'LCD Test panel with a long model name' is cut to 31 "
                           "characters in the catalogue: 'LCD Test panel with a long mode'\n");
    const auto entries = ParseJsonLines(run.out);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().at("label"), "LCD Test panel with a long mode");
}

TEST_F(CcssTest, UnusableCcssFilesAreRefusedWithASentence)
{
    const std::string good = CcssText(380.0, 730.0, 36);
    std::string twoSets = good;
    twoSets.replace(twoSets.find("NUMBER_OF_SETS 4"), 16, "NUMBER_OF_SETS 2");
    twoSets.erase(twoSets.find("\n3 "),
                  twoSets.find("END_DATA\n", twoSets.find("\n3 ")) - twoSets.find("\n3 ") - 1);
    std::string bandCount = good;
    bandCount.replace(bandCount.find("SPECTRAL_BANDS \"36\""), 19, "SPECTRAL_BANDS \"35\"");
    std::string textCell = good;
    textCell[textCell.find("\n2 ") + 3] = 'x';
    const struct {
        const char *name;
        std::string text;
        const char *message;
    } cases[] = {
        {"short_range.ccss", CcssText(400.0, 700.0, 31), "must cover 380 to 730 nm"},
        {"not_ccss.ccss", std::string("CCMX") + good.substr(good.find('\n')), "is not a CCSS file"},
        {"no_spectra.ccss",
         "CCSS\nNUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nXYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n"
         "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 1 1\n2 2 2\n3 3 3\nEND_DATA\n",
         "holds no spectral data"},
        {"two_sets.ccss", twoSets, "3 to 100 spectral samples"},
        {"band_count.ccss", bandCount, "SPECTRAL_BANDS is 35"},
        {"text_cell.ccss", textCell, "is not a number"},
        {"cut_short.ccss", good.substr(0, good.size() / 2), ".ccss: line "},
    };
    for (const auto &c : cases) {
        std::ofstream(Path(c.name)) << c.text;
        const auto run = RunTool({"--simulate", "measure", "--ccss", Path(c.name)});
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.name;
    }
}

TEST_F(CcssTest, SpectralSpFileLightsTheVirtualInstrument)
{
    std::ofstream(Path("white.sp")) << SpectralText("SPECT", 380.0, 730.0, 351, {3});
    const std::vector<double> text = Measure({});
    const std::vector<double> sp = Measure({}, "white.sp");
    ASSERT_EQ(sp.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(sp[c], text[c], 1e-9 * text[c]) << c;
    }
    const struct {
        const char *name;
        std::string text;
        const char *message;
    } refused[] = {{"two.sp", SpectralText("SPECT", 380.0, 730.0, 36, {0, 1}), "a spectrum file holds one"},
                   {"narrow.sp", SpectralText("SPECT", 390.0, 730.0, 35, {3}), "must cover"}};
    for (const auto &c : refused) {
        std::ofstream(Path(c.name)) << c.text;
        const auto run = RunTool({"--simulate", "--light", "spectrum:" + Path(c.name), "measure"});
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
    }
}

} // namespace
} // namespace orvi_test
