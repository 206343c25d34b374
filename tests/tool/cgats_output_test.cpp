// CGATS readings and CCMX corrections of the tool, read back through liborvi-colour's reader
// (which keeps every number as written); and what the tool does with files that are not usable.
#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.h"
#include "tool/scratch_folder.h"
#include "tool/tool_run.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace orvi_test {
namespace {

struct FreeCgats {
    void operator()(OrvcCgats_t *cgats) const { OrvcCgatsFree(cgats); }
};
using Cgats = std::unique_ptr<OrvcCgats_t, FreeCgats>;

Cgats LoadCgats(const std::string &text)
{
    OrvcCgats_t *cgats = nullptr;
    char why[512] = "";
    EXPECT_EQ(OrvcCgatsRead(text.data(), text.size(), "output", &cgats, why, sizeof why), OrvcOk)
        << why;
    return Cgats(cgats);
}

const OrvcCgatsTable_t *First(const Cgats &cgats)
{
    return OrvcCgatsTableAt(cgats.get(), 0);
}

double Exact(const char *text)
{
    double value = 0.0;
    const std::string cell = text == nullptr ? "" : text;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    EXPECT_TRUE(error == std::errc() && end == cell.data() + cell.size()) << "'" << cell << "'";
    return value;
}

std::string Cell(const OrvcCgatsTable_t *table, uint32_t row, const char *field)
{
    const int32_t column = OrvcCgatsFindField(table, field);
    const char *text = column < 0 ? nullptr : OrvcCgatsCell(table, row, static_cast<uint32_t>(column));
    return text == nullptr ? "<none>" : text;
}

std::string Keyword(const OrvcCgatsTable_t *table, const char *name)
{
    const char *value = OrvcCgatsKeyword(table, name);
    return value == nullptr ? "<none>" : value;
}

using CgatsOutputTest = ScratchFolderTest;

TEST_F(CgatsOutputTest, MeasureReadingsAreOneSetEachWithTheJsonValues)
{
    const auto json = RunTool({"--simulate", "--format", "json", "measure", "--count", "3"});
    const auto cgats = RunTool({"--simulate", "--format", "cgats", "measure", "--count", "3"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    ASSERT_EQ(cgats.exitCode, 0) << cgats.err;
    const Cgats it8 = LoadCgats(cgats.out);
    ASSERT_TRUE(it8) << cgats.out;
    ASSERT_EQ(OrvcCgatsSetCount(First(it8)), 3u);
    const auto readings = ParseJsonLines(json.out);
    const std::pair<const char *, const char *> columns[] = {
        {"XYZ_X", "X"}, {"XYZ_Y", "Y"},    {"XYZ_Z", "Z"}, {"XYY_X", "x"},
        {"XYY_Y", "y"}, {"XYY_CAPY", "Y"}, {"CCT", "cct"}, {"DUV", "duv"}};
    // Numbers are the very doubles the JSON output gives.
    for (uint32_t row = 0; row < 3; ++row) {
        EXPECT_EQ(Cell(First(it8), row, "SAMPLE_ID"), std::to_string(row + 1));
        EXPECT_EQ(Cell(First(it8), row, "RANGE"), readings[row].at("range"));
        for (const auto &[field, name] : columns) {
            EXPECT_EQ(Exact(Cell(First(it8), row, field).c_str()),
                      Exact(readings[row].at(name).c_str()))
                << field << row;
        }
    }
}

TEST_F(CgatsOutputTest, UndefinedValuesOfADarkOrSaturatedReadingAreNan)
{
    // A saturated reading has no chromaticity; the dark signal has one but no temperature.
    struct Case {
        const char *light;
        const char *range;
        std::vector<const char *> nan;
    };
    const Case cases[] = {{"dark", "under", {"CCT", "DUV"}},
                          {"d65:1e9", "over", {"XYY_X", "XYY_Y", "CCT", "DUV"}}};
    for (const auto &[light, range, nan] : cases) {
        SCOPED_TRACE(light);
        const auto run = RunTool({"--simulate", "--light", light, "--format", "cgats", "measure"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const Cgats it8 = LoadCgats(run.out);
        ASSERT_TRUE(it8);
        for (const char *field : nan) {
            EXPECT_EQ(Cell(First(it8), 0, field), "nan") << field;
        }
        EXPECT_NE(Cell(First(it8), 0, "XYY_CAPY"), "nan");
        EXPECT_EQ(Cell(First(it8), 0, "RANGE"), range);
    }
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
    const Cgats it8 = LoadCgats(cgats.out);
    ASSERT_TRUE(it8);
    const auto record = ParseJsonLines(json.out).at(0);
    // The same seeded simulation both times: the same analysis and the same capture.
    for (const char *keyword : {"FLICKER_FREQUENCY_HZ", "FLICKER_PERCENT", "FLICKER_INDEX",
                                "FLICKER_IEEE1789", "FLICKER_VERDICT", "SAMPLE_RATE_HZ"}) {
        EXPECT_FALSE(Keyword(First(it8), keyword).empty()) << keyword;
    }
    EXPECT_EQ(Keyword(First(it8), "FLICKER_FREQUENCY_HZ"), record.at("frequency"));
    EXPECT_EQ(Keyword(First(it8), "FLICKER_PERCENT"), record.at("percent_flicker"));
    EXPECT_EQ(Keyword(First(it8), "FLICKER_INDEX"), record.at("flicker_index"));
    EXPECT_EQ(Keyword(First(it8), "FLICKER_IEEE1789"), record.at("ieee1789"));
    EXPECT_EQ(Keyword(First(it8), "FLICKER_VERDICT"), "measured");
    EXPECT_EQ(Keyword(First(it8), "SAMPLE_RATE_HZ"), record.at("sample_rate"));
    ASSERT_EQ(OrvcCgatsSetCount(First(it8)), 256u);
    const double msPerSample = 1000.0 / std::stod(record.at("sample_rate"));
    std::string samples;
    for (uint32_t row = 0; row < 256; ++row) {
        if (row > 0) {
            samples += ' ';
        }
        samples += Cell(First(it8), row, "LEVEL");
        EXPECT_NEAR(Exact(Cell(First(it8), row, "TIME_MS").c_str()), row * msPerSample, 1e-9);
    }
    EXPECT_EQ(samples, record.at("samples"));
}

// Refused before the command runs: a command that writes a file or changes the instrument's
// memory leaves nothing behind.
TEST_F(CgatsOutputTest, CgatsIsRefusedWhereNoTableIsDefined)
{
    std::ofstream(Path("patches.csv")) << "100,0.64,0.33,300,20,5\n100,0.3,0.6,30,400,10\n"
                                          "100,0.15,0.06,15,6,500\n";
    const struct {
        std::vector<std::string> args;
        std::string untouched; // a file the command would write
    } cases[] = {
        {{"info"}, ""},
        {{"flicker"}, ""},
        {{"profile", "-o", Path("display.icc"), "--steps", "3"}, Path("display.icc")},
        {{"fit", Path("patches.csv"), "--ccmx", Path("m.ccmx")}, Path("m.ccmx")},
        {{"memory", "reset", "--yes", "--backup", Path("backup.bin")}, Path("backup.bin")},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--simulate", "--format", "cgats"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << c.args.front() << ": " << run.err;
        EXPECT_NE(run.err.find("--format cgats"), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        if (!c.untouched.empty()) {
            EXPECT_FALSE(std::filesystem::exists(c.untouched)) << c.args.front();
        }
    }
}

// A fit of reference against measured X, Y, Z written as CCMX, read back by liborvi-colour and by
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
    // A display name with a quote, which must not break the file.
    const auto fit = RunTool({"--simulate", "--format", "json", "fit", Path("patches.csv"),
                              "--ccmx", Path("fit.ccmx"), "--display", "Office 27\""});
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    const auto rows = ParseJsonLines(fit.out);
    OrvcCcmx_t ccmx{};
    char why[512] = "";
    ASSERT_EQ(OrvcCcmxReadFile(Path("fit.ccmx").c_str(), &ccmx, why, sizeof why), OrvcOk) << why;
    EXPECT_STREQ(ccmx.display, "Office 27\"");
    EXPECT_NE(std::string(ccmx.reference).find("patches.csv"), std::string::npos);
    EXPECT_NE(std::string(ccmx.instrument).find("X, Y, Z"), std::string::npos);
    // The matrix's columns are named for what they multiply: the instrument's X, Y, Z.
    const char *columns[3] = {"X", "Y", "Z"};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(rows[r].count("R"), 0u);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(ccmx.matrix[3 * r + c], Exact(rows[r].at(columns[c]).c_str())) << r << c;
            EXPECT_NEAR(ccmx.matrix[3 * r + c], k[r][c], 1e-9) << r << c;
        }
    }
    const double *m = ccmx.matrix;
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

// Without --display the CCMX has an empty DISPLAY; without --ccmx the columns are the sensors'.
TEST_F(CgatsOutputTest, FitWithoutADisplayNameWritesItsCcmx)
{
    std::ofstream(Path("patches.csv")) << "100,0.64,0.33,300,20,5\n100,0.3,0.6,30,400,10\n"
                                          "100,0.15,0.06,15,6,500\n";
    const auto fit = RunTool({"--simulate", "--format", "json", "fit", Path("patches.csv"),
                              "--ccmx", Path("fit.ccmx")});
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    OrvcCcmx_t ccmx{};
    char why[512] = "";
    ASSERT_EQ(OrvcCcmxReadFile(Path("fit.ccmx").c_str(), &ccmx, why, sizeof why), OrvcOk) << why;
    EXPECT_STREQ(ccmx.display, "");
    const auto plain = RunTool({"--simulate", "--format", "json", "fit", Path("patches.csv")});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    EXPECT_EQ(ParseJsonLines(plain.out).at(0).count("R"), 1u);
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

// Every hostile file of the new-user trial, through each option that reads CGATS: a sentence
// naming the file and the line, exit 2, nothing measured.
TEST_F(CgatsOutputTest, HostileCgatsFilesAreRefusedWithExit2ByEveryReader)
{
    const std::string format =
        "NUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nSPEC_380 SPEC_555 SPEC_730\nEND_DATA_FORMAT\n";
    const std::string sets = "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 1 1\n2 2 2\n3 3 3\nEND_DATA\n";
    const struct {
        const char *name;
        std::string text;
        const char *message; // after the file's name
    } cases[] = {
        {"empty", "", " is empty"},
        {"no_data_format", "CCSS\nNUMBER_OF_SETS 3\nBEGIN_DATA\n1 0 0\nEND_DATA\n",
         ": line 3: BEGIN_DATA without a data format"},
        {"fields_twice", "CCSS\nNUMBER_OF_FIELDS 3\n" + format + sets,
         ": line 3: NUMBER_OF_FIELDS is given twice"},
        {"2e9_sets", "CCSS\n" + format + "NUMBER_OF_SETS 2000000000\nBEGIN_DATA\n1 0 0\nEND_DATA\n",
         ": line 6: NUMBER_OF_SETS '2000000000' is not a whole number"},
        {"1e23_sets", "CCSS\n" + format + "NUMBER_OF_SETS 1e23\nBEGIN_DATA\n1 0 0\nEND_DATA\n",
         ": line 6: NUMBER_OF_SETS '1e23' is not a whole number"},
        {"unterminated_quote", "CCSS\nDISPLAY \"Office\n" + format + sets,
         ": line 2: a quote that is not closed"},
        {"stray_line", "CCSS\nOffice 27 inch\n" + format + sets, ": line 2: a stray line"},
        {"no_end_data", "CCSS\n" + format + sets.substr(0, sets.size() - 9),
         ": line 10: the file ends inside the data (no END_DATA)"},
        {"truncated_row", "CCSS\n" + format + "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 1 1\n2 2\n",
         ": line 9: set 2 has 2 values for 3 fields"},
        {"include", "CCSS\n.INCLUDE \"/etc/passwd\"\n" + format + sets,
         ": line 2: an .INCLUDE of another file"},
    };
    for (const auto &c : cases) {
        for (const char *extension : {".ccss", ".ccmx", ".sp"}) {
            const std::string file = Path((std::string(c.name) + extension).c_str());
            std::ofstream(file, std::ios::binary) << c.text;
            std::vector<std::string> args = {"--simulate", "measure"};
            if (std::string(extension) == ".sp") {
                args.insert(args.begin() + 1, {"--light", "spectrum:" + file});
            } else {
                args.insert(args.end(), {std::string("--") + (extension + 1), file});
            }
            const auto run = RunTool(args);
            EXPECT_EQ(run.exitCode, 2) << file;
            EXPECT_EQ(run.err.rfind("orvi: " + file + c.message, 0), 0u) << file << ": " << run.err;
            EXPECT_TRUE(run.out.empty()) << file;
        }
    }
    const auto calibrations = RunTool({"--simulate", "calibrations", "--ccss", Path("stray_line.ccss")});
    EXPECT_EQ(calibrations.exitCode, 2);
    EXPECT_NE(calibrations.err.find(": line 2: a stray line"), std::string::npos) << calibrations.err;
}

TEST_F(CgatsOutputTest, WhatTheUserGaveWrongExitsWith2BeforeAnythingIsMeasured)
{
    std::filesystem::create_directory(Path("folder"));
    std::ofstream(Path("panel.ccss")) << "CCSS\n";
    std::ofstream(Path("m.ccmx")) << "CCMX\n";
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--display-file", Path("missing.edr")}, "--display-file: File does not exist"},
        {{"--cmf-file", Path("folder")}, "--cmf-file: File is actually a directory"},
        {{"--matrix", Path("folder")}, "--matrix: File is actually a directory"},
        {{"--plot", Path("missing/x.svg")}, "--plot: cannot write"},
        {{"--plot", Path("folder")}, "--plot: cannot write"},
        {{"--ccss", Path("panel.ccss"), "--ccmx", Path("m.ccmx")},
         "--ccss and --ccmx cannot be combined"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--simulate", "measure"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = RunTool(args);
        EXPECT_EQ(run.exitCode, 2) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << c.message;
    }
    const auto flicker = RunTool({"--simulate", "flicker", "--plot", Path("missing/f.svg")});
    EXPECT_EQ(flicker.exitCode, 2) << flicker.err;
    EXPECT_TRUE(flicker.out.empty());
    std::ofstream(Path("patches.csv")) << "100,0.64,0.33,300,20,5\n100,0.3,0.6,30,400,10\n"
                                          "100,0.15,0.06,15,6,500\n";
    const auto fit = RunTool({"fit", Path("patches.csv"), "--ccmx", Path("missing/m.ccmx")});
    EXPECT_EQ(fit.exitCode, 2) << fit.err;
    EXPECT_TRUE(fit.out.empty());
    const auto display = RunTool({"fit", Path("patches.csv"), "--ccmx", Path("m2.ccmx"),
                                  "--display", "two\nlines"});
    EXPECT_EQ(display.exitCode, 2) << display.err;
    EXPECT_NE(display.err.find("--ccmx: "), std::string::npos) << display.err;
    EXPECT_FALSE(std::filesystem::exists(Path("m2.ccmx")));
}

#ifndef _WIN32
TEST_F(CgatsOutputTest, APipeIsRefusedWithoutWaitingForAWriter)
{
    ASSERT_EQ(mkfifo(Path("pipe.ccss").c_str(), 0600), 0);
    const auto run = RunTool({"--simulate", "measure", "--ccss", Path("pipe.ccss")});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
}
#endif

} // namespace
} // namespace orvi_test
