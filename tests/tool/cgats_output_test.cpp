// CGATS readings and CCMX corrections of the tool, read back through Little CMS's own reader.
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "tool/scratch_folder.h"
#include "tool/tool_run.h"

namespace orvi_test {
namespace {

struct FreeIt8 {
    void operator()(void *handle) const { cmsIT8Free(handle); }
};
using It8 = std::unique_ptr<void, FreeIt8>;

It8 LoadCgats(const std::string &text)
{
    return It8(cmsIT8LoadFromMem(nullptr, text.data(), static_cast<cmsUInt32Number>(text.size())));
}

double Exact(const char *text)
{
    double value = 0.0;
    const std::string cell = text == nullptr ? "" : text;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    EXPECT_TRUE(error == std::errc() && end == cell.data() + cell.size()) << "'" << cell << "'";
    return value;
}

std::string Cell(cmsHANDLE it8, int row, const char *field)
{
    const char *text = cmsIT8GetDataRowCol(it8, row, cmsIT8FindDataFormat(it8, field));
    return text == nullptr ? "<none>" : text;
}

using CgatsOutputTest = ScratchFolderTest;

TEST_F(CgatsOutputTest, MeasureReadingsAreOneSetEachWithTheJsonValues)
{
    const auto json = RunTool({"--simulate", "--format", "json", "measure", "--count", "3"});
    const auto cgats = RunTool({"--simulate", "--format", "cgats", "measure", "--count", "3"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    ASSERT_EQ(cgats.exitCode, 0) << cgats.err;
    const It8 it8 = LoadCgats(cgats.out);
    ASSERT_TRUE(it8) << cgats.out;
    EXPECT_EQ(cmsIT8GetPropertyDbl(it8.get(), "NUMBER_OF_SETS"), 3.0);
    const auto readings = ParseJsonLines(json.out);
    const std::pair<const char *, const char *> columns[] = {
        {"XYZ_X", "X"}, {"XYZ_Y", "Y"},    {"XYZ_Z", "Z"}, {"XYY_X", "x"},
        {"XYY_Y", "y"}, {"XYY_CAPY", "Y"}, {"CCT", "cct"}, {"DUV", "duv"}};
    // Numbers carry the 10 significant digits Little CMS keeps.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Cell(it8.get(), row, "SAMPLE_ID"), std::to_string(row + 1));
        EXPECT_EQ(Cell(it8.get(), row, "RANGE"), readings[row].at("range"));
        for (const auto &[field, name] : columns) {
            ASSERT_GE(cmsIT8FindDataFormat(it8.get(), field), 0) << field;
            const double expected = Exact(readings[row].at(name).c_str());
            EXPECT_NEAR(Exact(Cell(it8.get(), row, field).c_str()), expected,
                        5e-10 * std::fabs(expected))
                << field << row;
        }
    }
}

TEST_F(CgatsOutputTest, UndefinedValuesOfADarkReadingAreNan)
{
    const auto run = RunTool({"--simulate", "--light", "dark", "--format", "cgats", "measure"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const It8 it8 = LoadCgats(run.out);
    ASSERT_TRUE(it8);
    for (const char *field : {"CCT", "DUV"}) {
        EXPECT_EQ(Cell(it8.get(), 0, field), "nan") << field;
    }
    EXPECT_EQ(Cell(it8.get(), 0, "RANGE"), "under");
}

TEST_F(CgatsOutputTest, FlickerCaptureIsOneSetPerSample)
{
    const std::vector<std::string> common = {"--simulate", "--flicker", "125"};
    auto args = common;
    args.insert(args.end(), {"--format", "json", "flicker", "--samples"});
    const auto json = RunTool(args);
    args = common;
    args.insert(args.end(), {"--format", "cgats", "flicker", "--samples"});
    const auto cgats = RunTool(args);
    ASSERT_EQ(cgats.exitCode, 0) << cgats.err;
    const It8 it8 = LoadCgats(cgats.out);
    ASSERT_TRUE(it8);
    const auto record = ParseJsonLines(json.out).at(0);
    // The same seeded simulation both times: the same analysis and the same capture.
    for (const auto &[keyword, field] :
         std::vector<std::pair<const char *, const char *>>{{"FLICKER_FREQUENCY_HZ", "frequency"},
                                                            {"FLICKER_PERCENT", "percent_flicker"},
                                                            {"FLICKER_INDEX", "flicker_index"},
                                                            {"SAMPLE_RATE_HZ", "sample_rate"}}) {
        const double value = std::stod(record.at(field));
        EXPECT_NEAR(cmsIT8GetPropertyDbl(it8.get(), keyword), value, 1e-6 * value) << keyword;
    }
    EXPECT_EQ(std::string(cmsIT8GetProperty(it8.get(), "FLICKER_VERDICT")), "measured");
    EXPECT_EQ(std::string(cmsIT8GetProperty(it8.get(), "FLICKER_IEEE1789")), record.at("ieee1789"));
    ASSERT_EQ(cmsIT8GetPropertyDbl(it8.get(), "NUMBER_OF_SETS"), 256.0);
    const double msPerSample = 1000.0 / std::stod(record.at("sample_rate"));
    std::string samples;
    for (int row = 0; row < 256; ++row) {
        if (row > 0) {
            samples += ' ';
        }
        samples += Cell(it8.get(), row, "LEVEL");
        EXPECT_NEAR(Exact(Cell(it8.get(), row, "TIME_MS").c_str()), row * msPerSample, 1e-6);
    }
    EXPECT_EQ(samples, record.at("samples"));
}

TEST_F(CgatsOutputTest, CgatsIsRefusedWhereNoTableIsDefined)
{
    for (const auto &args :
         std::vector<std::vector<std::string>>{{"--simulate", "--format", "cgats", "info"},
                                               {"--simulate", "--format", "cgats", "flicker"}}) {
        const auto run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_NE(run.err.find("cgats"), std::string::npos) << run.err;
    }
}

// A fit of reference against measured X, Y, Z written as CCMX, read back by Little CMS and by
// measure --ccmx, which must apply exactly the matrix the file holds.
TEST_F(CgatsOutputTest, FitWritesACcmxThatMeasureAppliesExactly)
{
    // Reference = K x measured with K = [[1.1, 0.02, 0], [0, 0.95, 0], [0.01, 0, 1.2]].
    const double k[3][3] = {{1.1, 0.02, 0.0}, {0.0, 0.95, 0.0}, {0.01, 0.0, 1.2}};
    const double measured[4][3] = {{40, 20, 5}, {30, 60, 10}, {15, 6, 80}, {95, 100, 108}};
    std::ofstream csv(Path("patches.csv"));
    csv << "Y,x,y,X,Y,Z\n";
    for (const auto &m : measured) {
        double ref[3];
        for (int r = 0; r < 3; ++r) {
            ref[r] = k[r][0] * m[0] + k[r][1] * m[1] + k[r][2] * m[2];
        }
        const double sum = ref[0] + ref[1] + ref[2];
        csv.precision(17);
        csv << ref[1] << "," << ref[0] / sum << "," << ref[1] / sum << "," << m[0] << "," << m[1]
            << "," << m[2] << "\n";
    }
    csv.close();
    const auto fit = RunTool({"--simulate", "--format", "json", "fit", Path("patches.csv"),
                              "--ccmx", Path("fit.ccmx"), "--display", "lab OLED"});
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    const auto rows = ParseJsonLines(fit.out);
    std::ifstream file(Path("fit.ccmx"));
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const It8 it8 = LoadCgats(text);
    ASSERT_TRUE(it8) << text;
    EXPECT_STREQ(cmsIT8GetSheetType(it8.get()), "CCMX");
    EXPECT_STREQ(cmsIT8GetProperty(it8.get(), "DISPLAY"), "lab OLED");
    EXPECT_NE(std::string(cmsIT8GetProperty(it8.get(), "REFERENCE")).find("patches.csv"),
              std::string::npos);
    EXPECT_NE(std::string(cmsIT8GetProperty(it8.get(), "INSTRUMENT")).find("X, Y, Z"),
              std::string::npos);
    double m[9];
    const char *fields[3] = {"XYZ_X", "XYZ_Y", "XYZ_Z"};
    const char *columns[3] = {"R", "G", "B"};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m[3 * r + c] = Exact(Cell(it8.get(), r, fields[c]).c_str());
            EXPECT_NEAR(m[3 * r + c], Exact(rows[r].at(columns[c]).c_str()), 1e-9) << r << c;
            EXPECT_NEAR(m[3 * r + c], k[r][c], 1e-9) << r << c;
        }
    }
    const auto plain = RunTool({"--simulate", "--format", "json", "measure"});
    const auto corrected =
        RunTool({"--simulate", "--format", "json", "measure", "--ccmx", Path("fit.ccmx")});
    ASSERT_EQ(corrected.exitCode, 0) << corrected.err;
    const auto before = ParseJsonLines(plain.out).at(0);
    const auto after = ParseJsonLines(corrected.out).at(0);
    const double xyz[3] = {Exact(before.at("X").c_str()), Exact(before.at("Y").c_str()),
                           Exact(before.at("Z").c_str())};
    const char *names[3] = {"X", "Y", "Z"};
    double out[3];
    for (int r = 0; r < 3; ++r) {
        out[r] = m[3 * r] * xyz[0] + m[3 * r + 1] * xyz[1] + m[3 * r + 2] * xyz[2];
        EXPECT_EQ(Exact(after.at(names[r]).c_str()), out[r]) << names[r];
    }
    EXPECT_DOUBLE_EQ(Exact(after.at("x").c_str()), out[0] / (out[0] + out[1] + out[2]));
    EXPECT_EQ(after.at("R"), before.at("R")) << "the sensor values stay as measured";
}

TEST_F(CgatsOutputTest, UnusableCcmxFilesAreRefusedWithASentence)
{
    const std::string rows = "BEGIN_DATA\n1 0 0\n0 1 0\n0 0 1\nEND_DATA\n";
    const std::string xyzFormat =
        "NUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nXYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n";
    const struct {
        const char *name;
        std::string text;
        const char *message;
    } cases[] = {
        {"binary.ccmx", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), "not a CCMX file"},
        {"cut_short.ccmx", "CCMX\n" + xyzFormat + "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 0 0\n0 1",
         "not a CGATS file: "},
        {"other_type.ccmx", "CTI3\n" + xyzFormat + "NUMBER_OF_SETS 3\n" + rows, "not a CCMX"},
        {"two_rows.ccmx",
         "CCMX\n" + xyzFormat + "NUMBER_OF_SETS 2\nBEGIN_DATA\n1 0 0\n0 1 0\nEND_DATA\n",
         "3 matrix rows"},
        {"rgb.ccmx",
         "CCMX\nNUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nRGB_R RGB_G RGB_B\n"
         "END_DATA_FORMAT\nNUMBER_OF_SETS 3\n" +
             rows,
         "no XYZ_X field"},
        {"text_cell.ccmx",
         "CCMX\n" + xyzFormat +
             "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 0 0\n0 one 0\n"
             "0 0 1\nEND_DATA\n",
         "is not a number"},
    };
    for (const auto &c : cases) {
        std::ofstream(Path(c.name)) << c.text;
        const auto run = RunTool({"--simulate", "measure", "--ccmx", Path(c.name)});
        EXPECT_EQ(run.exitCode, 2) << c.name;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.name;
    }
}

} // namespace
} // namespace orvi_test
