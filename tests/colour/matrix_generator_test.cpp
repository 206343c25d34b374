#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi.h"
#include "colour/matrix.h"
#include "colour/matrix_generator.h"
#include "support/calib_fixtures.h"

using namespace orvi;

namespace {

using orvi_test::Bytes;
using orvi_test::EDRFile;

constexpr double kMap[9] = {2.0, 0.5, -0.25, 0.75, 1.5, 0.1, -0.2, 0.3, 3.0};

class MatrixGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<double> sensitivities = orvi_test::Triple(11);
        std::copy(sensitivities.begin(), sensitivities.end(), generator->sensitivities);
        // Colour-matching functions outside the span of the sensitivities, so that a fit of
        // display spectra depends on which displays enter it.
        cmf = orvi_test::Triple(23);
    }

    int32_t Load(const EDRFile &file)
    {
        const Bytes bytes = file.Build();
        return generator->LoadDisplayDataBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    // sensor values and XYZ of one spectrum, as the generator pairs them: first 351 samples
    void Responses(const std::vector<double> &spectrum, const double *rows, double out[3]) const
    {
        for (int c = 0; c < 3; ++c) {
            out[c] = 0.0;
            for (int k = 0; k < 351; ++k) {
                out[c] += rows[c * 351 + k] * spectrum[static_cast<size_t>(k)];
            }
        }
    }

    std::vector<double> Emissive() const
    {
        return std::vector<double>(generator->emissiveMatrix, generator->emissiveMatrix + 9);
    }

    std::unique_ptr<CMatrixGenerator> generator = std::make_unique<CMatrixGenerator>();
    std::vector<double> cmf;
};

TEST_F(MatrixGeneratorTest, CMFMatrixMapsSensitivitiesOntoTheCMF)
{
    std::vector<double> mapped(3 * 351);
    MultiplyMatrices(kMap, 3, 3, generator->sensitivities, 3, 351, mapped.data());
    std::fill(generator->ambientSensitivities, generator->ambientSensitivities + 1053, 0.0);
    std::copy(mapped.begin(), mapped.end(), generator->ambientSensitivities);
    generator->GenerateCMFMatrix(mapped.data());
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(generator->emissiveMatrix[i], kMap[i], 1e-9) << i;
    }
    // The ambient fit uses the ambient sensitivities and writes only the ambient matrix.
    const std::vector<double> emissive = Emissive();
    generator->GenerateAmbientMatrix(mapped.data());
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(generator->ambientMatrix[i], i % 4 == 0 ? 1.0 : 0.0, 1e-9) << i;
    }
    EXPECT_EQ(Emissive(), emissive);
}

TEST_F(MatrixGeneratorTest, ThreeDisplaysGiveTheExactSolution)
{
    const EDRFile file = EDRFile::WithDisplays(3);
    ASSERT_EQ(Load(file), OrviSuccess);
    EXPECT_EQ(generator->displayData.loaded, 0);
    ASSERT_EQ(generator->ComputeDisplayMatrix(cmf.data()), OrviSuccess);
    for (const std::vector<double> &spectrum : file.spectra) {
        double rgb[3], xyz[3], mapped[3];
        Responses(spectrum, generator->sensitivities, rgb);
        Responses(spectrum, cmf.data(), xyz);
        MultiplyMatrices(generator->emissiveMatrix, 3, 3, rgb, 3, 1, mapped);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(mapped[c], xyz[c], 1e-9 * std::fabs(xyz[c]));
        }
    }
}

TEST_F(MatrixGeneratorTest, ManyDisplaysRecoverAMapThatHoldsForAll)
{
    // With colour-matching functions that are a map of the sensitivities, every display's XYZ
    // is that map of its sensor values, and the fit finds it.
    MultiplyMatrices(kMap, 3, 3, generator->sensitivities, 3, 351, cmf.data());
    EDRFile file = EDRFile::WithDisplays(6);
    file.end = 780.0;
    file.spectra[4] = orvi_test::Wave(401, 77);
    ASSERT_EQ(Load(file), OrviSuccess);
    ASSERT_EQ(generator->ComputeDisplayMatrix(cmf.data()), OrviSuccess);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(generator->emissiveMatrix[i], kMap[i], 1e-9) << i;
    }
    EXPECT_EQ(std::vector<double>(generator->displaySpectra[4].values,
                                  generator->displaySpectra[4].values + 351),
              std::vector<double>(file.spectra[4].begin(), file.spectra[4].begin() + 351));
}

TEST_F(MatrixGeneratorTest, OnlyTheFirstHundredDisplaysEnterTheFit)
{
    EDRFile hundred = EDRFile::WithDisplays(100);
    ASSERT_EQ(Load(hundred), OrviSuccess);
    ASSERT_EQ(generator->ComputeDisplayMatrix(cmf.data()), OrviSuccess);
    const std::vector<double> fromHundred = Emissive();

    EDRFile more = hundred;
    more.spectra.push_back(orvi_test::Wave(351, 500));
    ASSERT_EQ(Load(more), OrviSuccess);
    ASSERT_EQ(generator->ComputeDisplayMatrix(cmf.data()), OrviSuccess);
    EXPECT_EQ(Emissive(), fromHundred);

    // Had the 101st display entered, the fit would differ.
    std::vector<double> xyz(3 * 101), rgb(3 * 101);
    for (size_t i = 0; i < 101; ++i) {
        double sensor[3], tristimulus[3];
        Responses(more.spectra[i], generator->sensitivities, sensor);
        Responses(more.spectra[i], cmf.data(), tristimulus);
        for (size_t c = 0; c < 3; ++c) {
            rgb[c * 101 + i] = sensor[c];
            xyz[c * 101 + i] = tristimulus[c];
        }
    }
    double all[9];
    FitMatrix(xyz.data(), 3, 101, rgb.data(), 3, 101, all);
    EXPECT_NE(std::vector<double>(all, all + 9), fromHundred);
}

struct RefusalCase {
    const char *name;
    int32_t status;
    void (*describe)(EDRFile &);
};

TEST_F(MatrixGeneratorTest, UnusableDisplayDataChangeNothing)
{
    const RefusalCase cases[] = {
        {"two displays", OrviErrTooFewDisplays, [](EDRFile &f) { f.spectra.resize(2); }},
        {"ends at 729.9 nm", OrviErrWavelengthRange, [](EDRFile &f) { f.end = 729.9; }},
        {"increment 2.0", OrviErrWavelengthIncrement, [](EDRFile &f) { f.increment = 2.0; }},
        {"increment 0.5", OrviErrWavelengthIncrement, [](EDRFile &f) { f.increment = 0.5; }},
        {"increment NaN", OrviErrWavelengthIncrement,
         [](EDRFile &f) { f.increment = std::numeric_limits<double>::quiet_NaN(); }},
        {"350 values", OrviErrDisplayDataUnreadable,
         [](EDRFile &f) { f.spectra[1] = orvi_test::Wave(350, 2); }},
        {"a NaN sample", OrviErrDisplayDataUnreadable,
         [](EDRFile &f) { f.spectra[2][300] = std::numeric_limits<double>::quiet_NaN(); }},
        {"an infinite sample", OrviErrDisplayDataUnreadable,
         [](EDRFile &f) { f.spectra[0][0] = std::numeric_limits<double>::infinity(); }},
        {"no spectral records", OrviErrDisplayDataUnreadable,
         [](EDRFile &f) { f.spectralFlag = 0; }},
        // Negative as 32 bits (no records read) yet 5 as 16 bits: refused, never read past.
        {"count negative as 32 bits", OrviErrDisplayDataUnreadable,
         [](EDRFile &f) { f.declaredCount = static_cast<int32_t>(0xFFFF0005u); }},
        {"unreadable", OrviErrDisplayDataUnreadable, [](EDRFile &f) { f.magic = "EDR DATA2"; }},
    };
    ASSERT_EQ(Load(EDRFile::WithDisplays(4)), OrviSuccess);
    ASSERT_EQ(generator->ComputeDisplayMatrix(cmf.data()), OrviSuccess);
    const std::vector<double> before = Emissive();
    const std::vector<uint8_t> header(generator->displayHeader, generator->displayHeader + 600);
    const std::vector<double> spectrum(generator->displaySpectra[1].values,
                                       generator->displaySpectra[1].values + 351);
    for (const RefusalCase &c : cases) {
        EDRFile file = EDRFile::WithDisplays(4);
        for (std::vector<double> &s : file.spectra) {
            std::reverse(s.begin(), s.end());
        }
        c.describe(file);
        EXPECT_EQ(Load(file), c.status) << c.name;
        EXPECT_EQ(generator->displayData.loaded, 0) << c.name;
        EXPECT_TRUE(generator->displayData.records.empty()) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(generator->displayHeader, generator->displayHeader + 600),
                  header)
            << c.name;
        EXPECT_EQ(std::vector<double>(generator->displaySpectra[1].values,
                                      generator->displaySpectra[1].values + 351),
                  spectrum)
            << c.name;
        ASSERT_EQ(generator->ComputeDisplayMatrix(cmf.data()), OrviSuccess);
        EXPECT_EQ(Emissive(), before) << c.name;
    }
}

TEST_F(MatrixGeneratorTest, LoadsFromAFile)
{
    orvi_test::TempFolder folder;
    const std::string good = folder.Write("good.edr", EDRFile::WithDisplays(3).Build());
    EXPECT_EQ(generator->LoadDisplayDataFile(good.c_str()), OrviSuccess);
    EXPECT_EQ(generator->DisplayCount(), 3);
    EXPECT_EQ(generator->LoadDisplayDataFile(folder.Path("missing.edr").c_str()),
              OrviErrDisplayDataUnreadable);
    EXPECT_EQ(generator->displayData.loaded, 0);
}

TEST_F(MatrixGeneratorTest, NoDisplayMatrixBeforeALoad)
{
    std::fill(generator->emissiveMatrix, generator->emissiveMatrix + 9, 4.0);
    EXPECT_EQ(generator->ComputeDisplayMatrix(cmf.data()), OrviErrTooFewDisplays);
    EXPECT_EQ(Emissive(), std::vector<double>(9, 4.0));
}

} // namespace
