// The calibration exports on the virtual instrument.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#  include <sys/stat.h>
#endif

#include "colour/default_cmf.h"
#include "support/calib_fixtures.h"
#include "support/virtual_instrument_fixture.h"

using namespace orvi;

namespace {

using orvi_test::Bytes;
using orvi_test::EDRFile;

std::vector<double> Matrix(const double *m)
{
    return std::vector<double>(m, m + 9);
}

std::vector<double> Apply(const std::vector<double> &m, const double v[3])
{
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

class CalculateMatrixTest : public orvi_test::VirtualInstrumentTest {
protected:
    // Reference Yxy (4 values per sample) of the XYZ that kMap gives the sample's RGB.
    void Samples(int count)
    {
        rgb.clear();
        yxy.clear();
        for (int i = 0; i < count; ++i) {
            const double sample[3] = {10.0 + 7 * i, 20.0 + 3 * i * i, 5.0 + 11 * (i % 3)};
            rgb.insert(rgb.end(), sample, sample + 3);
            const std::vector<double> xyz = Apply(kMap, sample);
            const double sum = xyz[0] + xyz[1] + xyz[2];
            yxy.insert(yxy.end(), {xyz[1], xyz[0] / sum, xyz[1] / sum, 0.0});
        }
        weights.assign(static_cast<size_t>(count), 1.0);
    }

    OrviStatus_t Calculate(uint16_t count)
    {
        return OrviFuncCalculateCalibrationMatrix(handle, yxy.data(), 0, rgb.data(), weights.data(),
                                                  count, matrix);
    }

    const std::vector<double> kMap{0.4, 0.3, 0.2, 0.2, 0.7, 0.1, 0.02, 0.1, 0.9};
    std::vector<double> yxy, rgb, weights;
    double matrix[9] = {};
};

TEST_F(CalculateMatrixTest, ThreeSamplesGiveTheExactMatrix)
{
    Samples(3);
    ASSERT_EQ(Calculate(3), OrviSuccess);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(matrix[i], kMap[static_cast<size_t>(i)], 1e-12) << i;
    }
    EXPECT_EQ(Block()->openState, 0u); // no open needed, and nothing stored
}

TEST_F(CalculateMatrixTest, AZeroWeightLeavesItsSampleOut)
{
    Samples(6);
    rgb[15] *= 3.0; // the last sample no longer fits the map
    ASSERT_EQ(Calculate(6), OrviSuccess);
    EXPECT_GT(std::fabs(matrix[0] - kMap[0]), 1e-6);
    weights[5] = 0.0;
    ASSERT_EQ(Calculate(6), OrviSuccess);
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(matrix[i], kMap[static_cast<size_t>(i)], 1e-10) << i;
    }
}

TEST_F(CalculateMatrixTest, Refusals)
{
    Samples(33);
    for (uint16_t count : {uint16_t{0}, uint16_t{2}, uint16_t{33}}) {
        EXPECT_EQ(Calculate(count), OrviErrInvalidArgument) << count;
    }
    EXPECT_EQ(Calculate(32), OrviSuccess);
    // A zero in any of Y, x, y of sample 2, or in its R, G, B.
    const std::vector<std::pair<std::vector<double> *, size_t>> zeros = {
        {&yxy, 8}, {&yxy, 9}, {&yxy, 10}, {&rgb, 6}, {&rgb, 7}, {&rgb, 8}};
    for (const auto &[values, at] : zeros) {
        const double kept = (*values)[at];
        (*values)[at] = 0.0;
        std::fill(matrix, matrix + 9, 5.0);
        EXPECT_EQ(Calculate(3), OrviErrInvalidArgument) << at;
        EXPECT_EQ(matrix[0], 5.0);
        (*values)[at] = kept;
    }
    yxy[11] = 0.0; // the fourth value is not looked at
    EXPECT_EQ(Calculate(3), OrviSuccess);
    EXPECT_EQ(OrviFuncCalculateCalibrationMatrix(nullptr, nullptr, 0, nullptr, nullptr, 0, nullptr),
              OrviErrInvalidDeviceHandle);
}

TEST_F(CalculateMatrixTest, SamplesThatDetermineNoFiniteMatrixFailAndLeaveTheOutputAlone)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char *what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"four identical rows",
         [this] {
             for (size_t i = 1; i < 4; ++i) {
                 std::copy_n(rgb.begin(), 3, rgb.begin() + 3 * i);
                 std::copy_n(yxy.begin(), 4, yxy.begin() + 4 * i);
             }
         }},
        {"R proportional to G in every row",
         [this] {
             for (size_t i = 0; i < 4; ++i) {
                 rgb[3 * i] = 2.0 * rgb[3 * i + 1];
             }
         }},
        {"a NaN x (passes the zero test)", [this, nan] { yxy[5] = nan; }},
        {"an infinite B", [this, inf] { rgb[8] = inf; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Samples(4);
        c.spoil();
        std::fill(matrix, matrix + 9, 5.0);
        EXPECT_EQ(Calculate(4), OrviErrInvalidArgument);
        EXPECT_TRUE(std::all_of(matrix, matrix + 9, [](double v) { return v == 5.0; }));
    }
}

TEST_F(CalculateMatrixTest, NeedsNoRegisteredInstrument)
{
    Samples(3);
    int notAnInstrument = 0;
    ASSERT_EQ(OrviFuncCalculateCalibrationMatrix(&notAnInstrument, yxy.data(), 0, rgb.data(),
                                                 weights.data(), 3, matrix),
              OrviSuccess);
    EXPECT_NEAR(matrix[4], kMap[4], 1e-12);
}

class CatalogueExportsTest : public orvi_test::OpenInstrumentTest {
protected:
    std::vector<CalibrationEntry *> List() const
    {
        uint32_t count = 0;
        CalibrationEntry **list = nullptr;
        EXPECT_EQ(OrviGetCalibrationList(handle, &count, &list), OrviSuccess);
        return std::vector<CalibrationEntry *>(list, list + count);
    }
    CalibrationEntry *Current() const
    {
        CalibrationEntry *entry = nullptr;
        EXPECT_EQ(OrviGetCalibration(handle, &entry), OrviSuccess);
        return entry;
    }
    std::vector<double> CurrentMatrix() const { return Matrix(Block()->currentMatrix); }
    std::vector<double> AmbientMatrix() const { return Matrix(Block()->ambientMatrix); }

    // Display data of the virtual display's three primaries.
    static Bytes PrimariesData()
    {
        EDRFile file;
        for (int primary = 0; primary < 3; ++primary) {
            std::vector<double> radiance(351);
            OrviVirtualDisplayPrimary(primary, 100.0, radiance.data());
            file.spectra.push_back(radiance);
        }
        file.displayType = 3;
        file.labelPrefix = "Virtual ";
        file.labelSuffix = "display";
        return file.Build();
    }

    // XYZ of the virtual display at these drives, from the built-in colour-matching functions.
    static std::vector<double> DisplayXYZ(double red, double green, double blue)
    {
        const double drive[3] = {red, green, blue};
        std::vector<double> xyz(3, 0.0);
        for (int primary = 0; primary < 3; ++primary) {
            std::vector<double> radiance(351);
            OrviVirtualDisplayPrimary(primary, 100.0, radiance.data());
            for (int c = 0; c < 3; ++c) {
                for (int k = 0; k < 351; ++k) {
                    xyz[static_cast<size_t>(c)] +=
                        drive[primary] * DefaultCMF[c * 351 + k] * radiance[static_cast<size_t>(k)];
                }
            }
        }
        return xyz;
    }
};

TEST_F(CatalogueExportsTest, AfterOpenTheGenericEntryIsCurrent)
{
    const std::vector<CalibrationEntry *> list = List();
    ASSERT_EQ(list.size(), 5u); // identity, the three factory matrices, generic
    EXPECT_STREQ(list[0]->name, "__IDENTITY__");
    EXPECT_STREQ(list[1]->name, "Factory generic");
    EXPECT_EQ(list[3]->index, 2);
    EXPECT_EQ(list[4]->type, static_cast<uint32_t>(CalGenericCMF));
    EXPECT_EQ(Current(), list[4]);

    ASSERT_EQ(OrviSetCalibration(handle, list[0]), OrviSuccess);
    EXPECT_EQ(CurrentMatrix(), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_EQ(OrviSetCalibration(nullptr, list[0]), OrviErrInvalidDeviceHandle);
    EXPECT_EQ(OrviSetCalibration(handle, nullptr), OrviErrInvalidArgument);
    ASSERT_EQ(OrviDeviceClose(handle), OrviSuccess);
    EXPECT_EQ(OrviSetCalibration(handle, nullptr), OrviErrDeviceNotOpen);
}

TEST_F(CatalogueExportsTest, ChoosingByIndexIsChoosingThatEntry)
{
    const std::vector<CalibrationEntry *> list = List();
    ASSERT_EQ(OrviSetCalibrationByIndex(handle, 0), OrviSuccess);
    EXPECT_EQ(Current(), list[0]);
    EXPECT_EQ(CurrentMatrix(), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    ASSERT_EQ(OrviSetCalibrationByIndex(handle, 4), OrviSuccess);
    EXPECT_EQ(Current(), list[4]);

    const std::vector<double> generic = CurrentMatrix();
    for (uint32_t index : {5u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(OrviSetCalibrationByIndex(handle, index), OrviErrInvalidArgument);
        EXPECT_EQ(Current(), list[4]);
        EXPECT_EQ(CurrentMatrix(), generic);
    }
    EXPECT_EQ(OrviSetCalibrationByIndex(nullptr, 0), OrviErrInvalidDeviceHandle);
    ASSERT_EQ(OrviDeviceClose(handle), OrviSuccess);
    EXPECT_EQ(OrviSetCalibrationByIndex(handle, 0), OrviErrDeviceNotOpen);
}

TEST_F(CatalogueExportsTest, DisplayDataCalibrationMeasuresTheDisplay)
{
    const Bytes primaries = PrimariesData();
    ASSERT_EQ(OrviSetCalibrationFromBuffer(handle, primaries.data(),
                                           static_cast<uint32_t>(primaries.size())),
              OrviSuccess);
    CalibrationEntry *user = Current();
    EXPECT_EQ(user, List().back());
    EXPECT_STREQ(user->label, "Virtual display");
    EXPECT_STREQ(user->path, "<From Buffer>");

    OrviVirtualSetLightDisplay(instrument, 0.3, 0.6, 0.2, 100.0);
    double xyz[3] = {};
    ASSERT_EQ(OrviMeasureXYZ(handle, xyz), OrviSuccess);
    const std::vector<double> expected = DisplayXYZ(0.3, 0.6, 0.2);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(xyz[c], expected[static_cast<size_t>(c)], 1e-3 * expected[1]) << c;
    }
}

TEST_F(CatalogueExportsTest, SupportFolderFileAndReopen)
{
    orvi_test::TempFolder folder;
    folder.Write("primaries.edr", PrimariesData());
    folder.Write("ORVIMapping.txt", std::string("10,primaries.edr\n"));
    std::string path = folder.Folder();
    path.pop_back(); // the separator is added back
    EXPECT_EQ(OrviSetSupportFilePath(nullptr, path.c_str()), OrviErrInvalidDeviceHandle);
    ASSERT_EQ(OrviSetSupportFilePath(handle, path.c_str()), OrviSuccess);
    ASSERT_EQ(List().size(), 6u);
    EXPECT_STREQ(List()[5]->name, "Generic Type 3");
    EXPECT_EQ(Current(), List()[4]);
    EXPECT_EQ(OrviSetSupportFilePath(handle, std::string(300, 'x').c_str()),
              OrviErrInvalidArgument);
    EXPECT_EQ(List().size(), 6u);

    const std::string user = folder.Path("primaries.edr");
    ASSERT_EQ(OrviSetCalibrationFromFile(handle, user.c_str()), OrviSuccess);
    ASSERT_EQ(List().size(), 7u);
    EXPECT_STREQ(Current()->path, user.c_str());
    const std::vector<double> displayMatrix = CurrentMatrix();

    // Closing and opening again keeps the user entry; the generic calibration is current.
    ASSERT_EQ(OrviDeviceClose(handle), OrviSuccess);
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    ASSERT_EQ(List().size(), 7u);
    EXPECT_EQ(Current(), List()[4]);
    ASSERT_EQ(OrviSetCalibration(handle, List()[6]), OrviSuccess);
    EXPECT_EQ(CurrentMatrix(), displayMatrix);
    EXPECT_EQ(OrviSetCalibrationFromFile(handle, folder.Path("missing.edr").c_str()),
              OrviErrDisplayDataUnreadable);
    EXPECT_EQ(CurrentMatrix(), displayMatrix);
}

TEST_F(CatalogueExportsTest, CMFSetsAcrossAReopen)
{
    const std::vector<double> generic = CurrentMatrix();
    const std::vector<double> ambient = AmbientMatrix();
    std::string text = "<CMFDATA>";
    for (int i = 0; i < 1053; ++i) {
        char number[40];
        std::snprintf(number, sizeof number, " %.17g", DefaultCMF[i] * (i < 351 ? 1.25 : 1.0));
        text += number;
    }
    orvi_test::TempFolder folder;
    const std::string path = folder.Write("cmf.txt", text + " <CMFDATA>");
    EXPECT_EQ(OrviLoadCMFDataFile(nullptr, path.c_str(), 1), OrviErrInvalidDeviceHandle);

    ASSERT_EQ(OrviLoadCMFDataFile(handle, path.c_str(), OrviCMFTargetEmissive), OrviSuccess);
    EXPECT_NE(CurrentMatrix(), generic);
    EXPECT_EQ(AmbientMatrix(), ambient);
    ASSERT_EQ(OrviDeviceClose(handle), OrviSuccess);
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    EXPECT_EQ(CurrentMatrix(), generic); // the emissive set is the built-in one again

    ASSERT_EQ(OrviLoadCMFDataFile(handle, path.c_str(), OrviCMFTargetAmbient), OrviSuccess);
    const std::vector<double> loadedAmbient = AmbientMatrix();
    EXPECT_NE(loadedAmbient, ambient);
    EXPECT_EQ(CurrentMatrix(), generic);
    ASSERT_EQ(OrviDeviceClose(handle), OrviSuccess);
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    EXPECT_EQ(AmbientMatrix(), loadedAmbient); // the ambient set lasts
}

// Data that are not finite, that make the matrix non-finite, or that are finite but mean nothing
// (displays the sensors cannot tell apart, a ȳ curve without a plausible luminance), are refused
// with the reader's own status and change nothing: neither matrix, the current entry nor the
// catalogue.
TEST_F(CatalogueExportsTest, NonFiniteOrMeaninglessDataAreRefusedAndChangeNothing)
{
    orvi_test::TempFolder folder;
    const std::vector<double> current = CurrentMatrix();
    const std::vector<double> ambient = AmbientMatrix();
    CalibrationEntry *entry = Current();
    const size_t entries = List().size();
    auto expectUnchanged = [&](const std::string &name) {
        EXPECT_EQ(CurrentMatrix(), current) << name;
        EXPECT_EQ(AmbientMatrix(), ambient) << name;
        EXPECT_EQ(Current(), entry) << name;
        EXPECT_EQ(List().size(), entries) << name;
    };

    // Colour-matching functions: one number beyond a double's range, values whose fit overflows,
    // or a ȳ curve of zeros, of negative weight or of no plausible scale.
    auto cmfText = [](double scale, const char *first) {
        std::string text = std::string("<CMFDATA> ") + first;
        for (int i = 1; i < 1053; ++i) {
            char number[40];
            std::snprintf(number, sizeof number, " %.17g", DefaultCMF[i] * scale);
            text += number;
        }
        return text + " <CMFDATA>";
    };
    const std::pair<const char *, std::string> cmfCases[] = {
        {"one 1e999", cmfText(1.0, "1e999")},
        {"every value near 1e308", cmfText(1e305, "1e308")},
        {"zeros", cmfText(0.0, "0")},
        {"negative", cmfText(-1.0, "0")},
        {"every value near 1e300", cmfText(1e297, "0")},
        {"every value near 1e-300", cmfText(1e-303, "0")}};
    for (const auto &[name, text] : cmfCases) {
        const std::string path = folder.Write("cmf.txt", text);
        EXPECT_EQ(OrviLoadCMFDataFile(handle, path.c_str(), OrviCMFTargetBoth),
                  OrviErrCMFFileFormat)
            << name;
        expectUnchanged(name);
    }

    // Display data, as a buffer and as a file.
    struct DisplayCase {
        const char *name;
        std::function<void(EDRFile &)> spoil;
        OrviStatus_t expected;
    };
    auto allLike = [](size_t displays, double scale) {
        return [displays, scale](EDRFile &f) {
            f.spectra.assign(displays, f.spectra[0]);
            for (double &v : f.spectra.back()) {
                v *= scale;
            }
        };
    };
    const DisplayCase displayCases[] = {
        // The sensors cannot tell these apart, however many there are: the fit would be noise.
        {"ten equal displays", allLike(10, 1.0), OrviErrDisplayDataUnreadable},
        {"a hundred equal displays", allLike(100, 1.0), OrviErrDisplayDataUnreadable},
        {"ten displays differing only in scale", allLike(10, 2.0), OrviErrDisplayDataUnreadable},
        {"a NaN sample", [](EDRFile &f) { f.spectra[1][200] = std::nan(""); },
         OrviErrDisplayDataUnreadable},
        {"an infinite correction factor",
         [](EDRFile &f) {
             f.correction = std::vector<double>(351, 1.0);
             (*f.correction)[10] = std::numeric_limits<double>::infinity();
         },
         OrviErrDisplayDataUnreadable},
        {"a sample of 1e308", [](EDRFile &f) { f.spectra[0][100] = 1e308; },
         OrviErrDisplayDataUnreadable},
        {"three equal displays", [](EDRFile &f) { f.spectra[2] = f.spectra[1] = f.spectra[0]; },
         OrviErrDisplayDataUnreadable},
        {"a NaN end wavelength", [](EDRFile &f) { f.end = std::nan(""); }, OrviErrWavelengthRange},
    };
    for (const DisplayCase &c : displayCases) {
        EDRFile file = EDRFile::WithDisplays(3);
        c.spoil(file);
        const Bytes bytes = file.Build();
        EXPECT_EQ(
            OrviSetCalibrationFromBuffer(handle, bytes.data(), static_cast<uint32_t>(bytes.size())),
            c.expected)
            << c.name;
        expectUnchanged(c.name);
        const std::string path = folder.Write("display.edr", bytes);
        EXPECT_EQ(OrviSetCalibrationFromFile(handle, path.c_str()), c.expected) << c.name;
        expectUnchanged(c.name);
    }
}

// A FIFO or a device given as a data file is refused at once as unreadable: reading it would
// block until a writer came, or never end.
TEST_F(CatalogueExportsTest, FilesThatAreNotRegularAreRefusedAtOnce)
{
    orvi_test::TempFolder folder;
    const size_t entries = List().size();
#if defined(_WIN32)
    const std::string device = "NUL"; // opens, and reads as an empty file
    EXPECT_EQ(OrviLoadCMFDataFile(handle, device.c_str(), OrviCMFTargetBoth), OrviErrCMFFileOpen);
#else
    const std::string fifo = folder.Path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(OrviLoadCMFDataFile(handle, fifo.c_str(), OrviCMFTargetBoth), OrviErrCMFFileOpen);
    EXPECT_EQ(OrviSetCalibrationFromFile(handle, fifo.c_str()), OrviErrDisplayDataUnreadable);
    // A mapping file naming the FIFO: the catalogue stops there, without its entry.
    folder.Write("ORVIMapping.txt", std::string("10,pipe\n"));
    ASSERT_EQ(OrviSetSupportFilePath(handle, folder.Folder().c_str()), OrviSuccess);
#endif
    EXPECT_EQ(List().size(), entries);
}

class NoSensitivitiesTest : public orvi_test::VirtualInstrumentTest {
protected:
    void Configure(OrviVirtualInstrument_t *inst) override
    {
        float curves[1053];
        for (int i = 0; i < 1053; ++i) {
            curves[i] = 1.0f + static_cast<float>(i % 17);
        }
        curves[0] = std::numeric_limits<float>::quiet_NaN();
        OrviVirtualSetSensitivities(inst, curves);
    }
};

TEST_F(NoSensitivitiesTest, OnlyIdentityAndStoredMatrices)
{
    CalibrationEntry *entry = nullptr;
    EXPECT_EQ(OrviGetCalibration(handle, &entry), OrviSuccess);
    EXPECT_EQ(entry, nullptr); // before the first open
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    uint32_t count = 0;
    CalibrationEntry **list = nullptr;
    ASSERT_EQ(OrviGetCalibrationList(handle, &count, &list), OrviSuccess);
    EXPECT_EQ(count, 4u);
    ASSERT_EQ(OrviGetCalibration(handle, &entry), OrviSuccess);
    EXPECT_EQ(entry, list[0]);
    EXPECT_EQ(Matrix(Block()->currentMatrix), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

} // namespace
