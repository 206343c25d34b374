// orvi greyscale and orvi contrast on the virtual display, against its truth: the effective gamma
// of a display set to 2.40, a black the instrument cannot read given as a bound that holds the
// truth, the picture, and exit 1 when a limit fails.
#include <array>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "orvi_colour.h"

#include "orvi_virtual.h"
#include "tool/tool_run.h"
#include "tools/orvi/files/evaluation_cgats.h"
#include "tools/orvi/pictures/evaluation_plots.h"

namespace {

using orvi_test::ParseJsonLines;
using orvi_test::RunTool;

// The tool's virtual display with --display-gamma: a default display of that tone response.
class DisplayTruth {
public:
    explicit DisplayTruth(double gamma) : bus(OrviVirtualBusCreate()), display(OrviVirtualBusAddDisplay(bus))
    {
        if (gamma > 0.0) {
            OrviVirtualDisplaySetToneResponse(display, -1, OrviVirtualTonePower, gamma);
        }
    }
    ~DisplayTruth() { OrviVirtualBusDestroy(bus); }
    std::array<double, 3> XYZ(double r, double g, double b) const
    {
        std::array<double, 3> xyz{};
        OrviVirtualDisplayTrueXYZ(display, r, g, b, 0.5, 0.5, xyz.data());
        return xyz;
    }
    double YAt(double x, double y) const
    {
        std::array<double, 3> xyz{};
        OrviVirtualDisplayTrueXYZ(display, 1, 1, 1, x, y, xyz.data());
        return xyz[1];
    }
    double Y(double level) const
    {
        std::array<double, 3> xyz{};
        OrviVirtualDisplayTrueXYZ(display, level, level, level, 0.5, 0.5, xyz.data());
        return xyz[1];
    }

private:
    OrviVirtualBus_t *bus;
    OrviVirtualDisplay_t *display;
};

double Number(const orvi_test::JsonObject &record, const std::string &name)
{
    return std::stod(record.at(name));
}

class EvaluationsTest : public orvi_test::ToolFileTest {};

// A CGATS text as Little CMS reads it.
class LittleCmsTables {
public:
    explicit LittleCmsTables(const std::string &text)
        : it8(cmsIT8LoadFromMem(nullptr, text.data(), static_cast<cmsUInt32Number>(text.size())))
    {
    }
    ~LittleCmsTables()
    {
        if (it8 != nullptr) {
            cmsIT8Free(it8);
        }
    }
    LittleCmsTables(const LittleCmsTables &) = delete;
    LittleCmsTables &operator=(const LittleCmsTables &) = delete;

    bool Loaded() const { return it8 != nullptr; }
    int Count() const { return static_cast<int>(cmsIT8TableCount(it8)); }
    void Select(int table) const { cmsIT8SetTable(it8, static_cast<cmsUInt32Number>(table)); }
    int Sets() const { return static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS")); }
    std::string Keyword(const char *name) const
    {
        const char *value = cmsIT8GetProperty(it8, name);
        return value == nullptr ? "<none>" : value;
    }
    std::string Cell(int set, const char *field) const
    {
        const int column = cmsIT8FindDataFormat(it8, field);
        const char *value = column < 0 ? nullptr : cmsIT8GetDataRowCol(it8, set, column);
        return value == nullptr ? "<none>" : value;
    }

private:
    cmsHANDLE it8;
};

// A CGATS value against the JSON output's of the same quantity: null is nan, a number agrees
// within Little CMS's precision of data cells, anything else is the same text.
void ExpectSameValue(const std::string &cgats, const std::string &json, const std::string &what)
{
    if (json == "null") {
        EXPECT_EQ(cgats, "nan") << what;
        return;
    }
    char *end = nullptr;
    const double expected = std::strtod(json.c_str(), &end);
    if (end == json.c_str() || *end != '\0') {
        EXPECT_EQ(cgats, json) << what;
        return;
    }
    EXPECT_NEAR(std::strtod(cgats.c_str(), nullptr), expected,
                1e-9 * std::max(1.0, std::fabs(expected)))
        << what << ": '" << cgats << "'";
}

// Each evaluation's table reads back with Little CMS and holds what its JSON output gives for
// the same seeded run, row for row, with the instrument, the limits and the verdict as keywords.
TEST_F(EvaluationsTest, CgatsTablesReadBackWithLittleCmsAndAgreeWithTheJson)
{
    using Pairs = std::vector<std::pair<const char *, const char *>>;
    struct Case {
        std::vector<std::string> command;
        int exitCode;
        int tables, sets;
        size_t stride;  // JSON records per table: its rows, then a summary record if there is one
        Pairs columns;  // CGATS field, JSON field of the row
        Pairs summary;  // CGATS keyword, JSON field of the table's summary record
        Pairs keywords; // CGATS keyword, its text
    };
    const Case cases[] = {
        {{"greyscale", "--steps", "5", "--limits", "0.01,0.01"},
         1,
         1,
         5,
         6,
         {{"XYZ_Y", "Y"},
          {"TARGET_Y", "target_Y"},
          {"Y_ERROR_PERCENT", "error"},
          {"GAMMA", "gamma"},
          {"XYY_X", "x"},
          {"DELTA_UPVP", "delta_uv"},
          {"CCT", "cct"},
          {"DE2000", "delta_e2000"}},
         {{"GAMMA_AVERAGE", "average_gamma"},
          {"DE2000_MAXIMUM", "maximum_delta_e2000"},
          {"BLACK_Y", "black_Y"}},
         {{"TONE_TARGET", "gamma:2.2"}, {"LIMITS", "0.01,0.01"}, {"VERDICT", "fail"}}},
        {{"greyscale", "--steps", "3", "--target", "srgb"},
         0,
         1,
         3,
         4,
         {{"RGB_R", "level"}},
         {},
         {{"LIMITS", "<none>"}, {"VERDICT", "none"}}},
        {{"uniformity", "--grey", "50", "--max-deviation", "5"},
         1,
         2,
         9,
         10,
         {{"COLUMN", "column"},
          {"ROW", "row"},
          {"RGB_G", "level"},
          {"XYZ_Y", "Y"},
          {"DEVIATION_PERCENT", "deviation"},
          {"DELTA_UPVP", "delta_uv"}},
         {{"WORST_DEVIATION_PERCENT", "worst_deviation"},
          {"FAILED_CELLS", "failed_cells"},
          {"LEVEL_PERCENT", "level"}},
         {{"GRID", "3x3"}, {"LIMIT_DEVIATION_PERCENT", "5"}, {"VERDICT", "fail"}}},
        {{"whitepoint", "--target", "5000", "--max", "2"},
         1,
         1,
         2,
         2,
         {{"XYZ_Y", "Y"},
          {"XYY_Y", "y"},
          {"DELTA_UPVP", "delta_uv"},
          {"DE2000", "delta_e2000"},
          {"B_CHANGE_PERCENT", "B_change"},
          {"WITHIN_IN_A_ROW", "within"}},
         {},
         {{"TARGET", "5000"}, {"MAXIMUM_READINGS", "2"}, {"VERDICT", "fail"}}},
        {{"whitepoint"}, 0, 1, 3, 3, {{"WITHIN_IN_A_ROW", "within"}}, {}, {{"VERDICT", "pass"}}},
        {{"--display-white", "25000", "whitepoint", "--max", "2", "--primaries", "bt709"},
         1,
         1,
         2,
         2,
         {{"XYZ_Y", "Y"},
          {"XYY_X", "x"},
          {"DELTA_UPVP", "delta_uv"},
          {"DE2000", "delta_e2000"},
          {"R_CHANGE_PERCENT", "R_change"},
          {"WITHIN_IN_A_ROW", "within"},
          {"RANGE", "range"}},
         {},
         {{"VERDICT", "fail"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command[0] + " " + std::to_string(c.sets));
        std::vector<std::string> json = {"--simulate", "--format", "json"};
        std::vector<std::string> cgats = {"--simulate", "--format", "cgats"};
        json.insert(json.end(), c.command.begin(), c.command.end());
        cgats.insert(cgats.end(), c.command.begin(), c.command.end());
        const auto records = ParseJsonLines(RunTool(json).out);
        const auto run = RunTool(cgats);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const LittleCmsTables tables(run.out);
        ASSERT_TRUE(tables.Loaded()) << run.out;
        ASSERT_EQ(tables.Count(), c.tables);
        ASSERT_EQ(records.size(), c.stride * c.tables);
        for (int t = 0; t < c.tables; ++t) {
            tables.Select(t);
            ASSERT_EQ(tables.Sets(), c.sets);
            EXPECT_EQ(tables.Keyword("ORIGINATOR"), "orvi");
            EXPECT_EQ(tables.Keyword("PATCH_SOURCE"), "virtual display");
            EXPECT_NE(tables.Keyword("INSTRUMENT_SERIAL"), "<none>");
            for (const auto &[keyword, text] : c.keywords) {
                EXPECT_EQ(tables.Keyword(keyword), text) << keyword;
            }
            for (int set = 0; set < c.sets; ++set) {
                const auto &record = records[t * c.stride + set];
                for (const auto &[field, name] : c.columns) {
                    ExpectSameValue(tables.Cell(set, field), record.at(name),
                                    std::string(field) + " of set " + std::to_string(set));
                }
            }
            for (const auto &[keyword, name] : c.summary) {
                ExpectSameValue(tables.Keyword(keyword), records[t * c.stride + c.sets].at(name),
                                keyword);
            }
        }
    }
}

// A black too dark to read is a bound in the table as in the picture: no XYZ, the bound in
// XYZ_Y_BELOW; a resolved black is a value with its uncertainty and no bound.
TEST(EvaluationOutputTest, ContrastTableAndPictureKeepABoundApartFromAValue)
{
    using namespace orvi::tool;
    const OrvcLuminance_t white = {100.0, 0.5, 1};
    struct Case {
        OrvcLuminance_t black;
        const char *bound;
        // As the JSON output would give them: null where the table must write nan.
        const char *blackY, *below, *ratio;
        const char *blackStyle; // of its bar in the picture
    };
    const Case cases[] = {{{0.1, 0.002, 1}, "NO", "0.1", "null", "1000", "fill=\"#1f77b4\""},
                          {{0.0, 0.002, 0}, "YES", "null", "0.002", "null", "stroke-dasharray"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bound);
        ContrastTable table;
        table.readings[0].xyz = {95.0, 100.0, 108.0};
        table.readings[1].xyz = {c.black.Y * 0.95, c.black.Y, c.black.Y * 1.08};
        table.blackIntegration = 2.0;
        ASSERT_EQ(OrvcEvaluateContrast(&white, &c.black, &table.contrast), OrvcOk);
        const LittleCmsTables read(ContrastCgats({}, table));
        ASSERT_TRUE(read.Loaded());
        EXPECT_EQ(read.Keyword("BLACK_IS_BOUND"), c.bound);
        EXPECT_EQ(read.Keyword("VERDICT"), "none");
        ExpectSameValue(read.Keyword("BLACK_Y"), c.blackY, "BLACK_Y");
        ExpectSameValue(read.Cell(1, "XYZ_Y"), c.blackY, "black XYZ_Y");
        ExpectSameValue(read.Keyword("BLACK_Y_BELOW"), c.below, "BLACK_Y_BELOW");
        ExpectSameValue(read.Cell(1, "XYZ_Y_BELOW"), c.below, "black XYZ_Y_BELOW");
        ExpectSameValue(read.Cell(0, "XYZ_Y_BELOW"), "null", "white XYZ_Y_BELOW");
        ExpectSameValue(read.Keyword("CONTRAST_RATIO"), c.ratio, "CONTRAST_RATIO");
        EXPECT_EQ(read.Keyword("CONTRAST_RATIO_AT_MOST") == "nan", c.ratio == std::string("null"));
        const std::string svg = ContrastPlot(table.contrast);
        const size_t bar = svg.find("data-reading=\"black\"");
        ASSERT_NE(bar, std::string::npos);
        const std::string element = svg.substr(svg.rfind('<', bar), bar - svg.rfind('<', bar));
        EXPECT_NE(element.find(c.blackStyle), std::string::npos) << element;
    }
}

TEST_F(EvaluationsTest, GreyscaleOfADisplaySetTo240FollowsItsTruth)
{
    const std::string plot = Path("grey.svg");
    const auto run = RunTool({"--simulate", "--display-gamma", "2.4", "--format", "json",
                              "greyscale", "--steps", "21", "--target", "gamma:2.4", "--plot", plot});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto records = ParseJsonLines(run.out);
    ASSERT_EQ(records.size(), 22u); // 21 steps and the summary
    const DisplayTruth truth(2.4);
    const double white = truth.Y(1.0), black = truth.Y(0.0);
    int checked = 0;
    for (int i = 1; i < 20; ++i) {
        const auto &step = records[i];
        const double level = Number(step, "level") / 100.0;
        if (truth.Y(level) <= 0.05 * white) {
            continue;
        }
        // The display's own effective gamma: 2.40 less what its channel interaction takes.
        const double exact = std::log((truth.Y(level) - black) / (white - black)) / std::log(level);
        EXPECT_NEAR(exact, 2.40, 0.025) << level;
        EXPECT_NEAR(Number(step, "gamma"), exact, 0.02) << level;
        ++checked;
    }
    EXPECT_EQ(checked, 14); // 30 % to 95 %: 25 % gives 3.6 % of white
    EXPECT_EQ(records[0].at("gamma"), "null");
    EXPECT_NEAR(Number(records.back(), "white_Y"), white, 0.02 * white);

    std::ifstream file(plot);
    std::stringstream svg;
    svg << file.rdbuf();
    EXPECT_NE(svg.str().find("id=\"response-frame\""), std::string::npos);
    EXPECT_NE(svg.str().find("id=\"drift-frame\""), std::string::npos);
}

TEST_F(EvaluationsTest, GreyscaleExitsOneWhenItsLimitsFailAndRefusesAnUnknownTarget)
{
    // The sRGB display against a gamma of 2.2: close, but not within 0.01 on average.
    const auto strict = RunTool({"--simulate", "greyscale", "--steps", "5", "--limits", "0.01,0.01"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.err.find("exceed the limits 0.01,0.01"), std::string::npos) << strict.err;
    EXPECT_NE(strict.out.find("average_gamma"), std::string::npos); // the results come first
    const auto loose = RunTool({"--simulate", "greyscale", "--steps", "5", "--target", "srgb",
                                "--limits", "2,5"});
    EXPECT_EQ(loose.exitCode, 0) << loose.err;
    const auto unknown = RunTool({"--simulate", "greyscale", "--target", "gamma:0"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find("none of gamma:G"), std::string::npos) << unknown.err;
}

TEST_F(EvaluationsTest, ContrastGivesAnUnreadBlackAsABoundThatHoldsTheTruth)
{
    const auto run = RunTool({"--simulate", "--format", "json", "contrast"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto record = ParseJsonLines(run.out).at(0);
    const DisplayTruth truth(0.0);
    EXPECT_NEAR(Number(record, "white_Y"), truth.Y(1.0), 0.02 * truth.Y(1.0));
    if (record.at("black_resolved") == "0") {
        EXPECT_EQ(record.at("black_Y"), "null");
        EXPECT_EQ(record.at("ratio"), "null");
        EXPECT_GE(Number(record, "black_below"), truth.Y(0.0));
        EXPECT_LE(Number(record, "ratio_at_least"), truth.Y(1.0) / truth.Y(0.0) * 1.02);
    } else {
        EXPECT_NEAR(Number(record, "black_Y"), truth.Y(0.0), Number(record, "black_uncertainty"));
    }
    const auto text = RunTool({"--simulate", "contrast", "--min", "100000"});
    EXPECT_EQ(text.exitCode, 1);
    EXPECT_NE(text.err.find("is below the limit 100000:1"), std::string::npos) << text.err;
    EXPECT_NE(text.out.find("contrast  "), std::string::npos) << text.out;
}

// Each step, patch and cell says whether its reading is one, as orvi measure does. The default
// black is under range and keeps its figures; a display bright enough to put the sensors at
// their ceiling (25000 cd/m²: its white over range, its 75 % grey and 80 % patch not) gives
// readings over range, which lose every figure of their light and, with the white or centre
// over range, every figure measured against it, and fail the limits with a sentence naming them.
TEST(EvaluationOutputTest, EvaluationsShowEachReadingsRangeAndLeaveOutWhatItCannotGive)
{
    struct Row {
        size_t index; // among the output's records
        std::string range;
        std::vector<std::string> absent; // null in JSON, empty in CSV
        std::vector<std::string> present;
    };
    struct Case {
        std::vector<std::string> command;
        std::vector<Row> rows;
        size_t summary;      // the index of the summary record; whitepoint: the readings
        std::string leftOut; // its left_out; empty: no summary record
        int exitCode;
        std::string named; // in the failure's sentence
    };
    const std::vector<std::string> bright = {"--display-white", "25000"};
    const std::vector<std::string> chromaticity = {"x", "y", "delta_uv", "cct", "delta_e2000"};
    const std::vector<Case> cases = {
        {{"greyscale", "--steps", "5", "--limits", "2,5"},
         {{0, "under", {}, chromaticity}, {4, "ok", {}, chromaticity}},
         5, "0", 0, ""},
        {{bright[0], bright[1], "greyscale", "--steps", "5", "--limits", "5,10"},
         {{3, "ok", {"delta_uv", "gamma", "error", "delta_e2000"}, {"Y", "x", "y", "cct"}},
          {4, "over", {"x", "y", "delta_uv", "cct", "delta_e2000"}, {"Y"}}},
         5, "5", 1, "step 5 (100 %) is over range"},
        {{bright[0], bright[1], "verify", "greys"},
         {{8, "ok", {"delta_e2000"}, {"Y", "expected_Y"}}, {10, "over", {"delta_e2000"}, {"Y"}}},
         11, "11", 1, "the white, patch grey_90 and patch grey_100 are over range"},
        {{bright[0], bright[1], "uniformity", "--grey", "50"},
         {{4, "over", {"delta_uv"}, {"Y", "deviation"}}, {14, "ok", {}, {"delta_uv"}}},
         9, "9", 1, "every cell of the white is over range"},
        {{"whitepoint"},
         {{2, "ok", {}, {"x", "y", "delta_uv", "delta_e2000", "R_change", "B_change"}}},
         3, "", 0, ""},
        // Only an ok reading counts: an under one within the tolerance does not end the run.
        {{"--display-white", "0.5", "whitepoint", "--readings", "1", "--tolerance", "0.01", "--max",
          "2"},
         {{1, "under", {}, {"x", "y", "delta_uv", "delta_e2000", "G_change"}}},
         2, "", 1, "the last reading is under range"},
        {{bright[0], bright[1], "whitepoint", "--max", "3", "--primaries", "bt709"},
         {{2, "over", {"x", "y", "delta_uv", "delta_e2000", "R_change", "G_change", "B_change"},
           {"Y"}}},
         3, "", 1, "the last reading is over range"},
        // Advice split among primaries measured over range would steer wrong: none is given.
        {{bright[0], bright[1], "whitepoint", "--max", "3"},
         {},
         0, "", 1, "the display's blue is over range"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> json = {"--simulate", "--format", "json"};
        std::vector<std::string> csv = {"--simulate", "--format", "csv"};
        json.insert(json.end(), c.command.begin(), c.command.end());
        csv.insert(csv.end(), c.command.begin(), c.command.end());
        const auto jsonRun = RunTool(json);
        const auto csvRun = RunTool(csv);
        SCOPED_TRACE(c.command[c.command[0] == bright[0] ? 2 : 0] + ": " + jsonRun.err);
        EXPECT_EQ(jsonRun.exitCode, c.exitCode);
        EXPECT_EQ(csvRun.exitCode, c.exitCode);
        EXPECT_NE(jsonRun.err.find(c.named), std::string::npos);
        const auto records = ParseJsonLines(jsonRun.out);
        if (c.leftOut.empty()) {
            EXPECT_EQ(records.size(), c.summary);
        } else {
            ASSERT_GT(records.size(), c.summary);
            EXPECT_EQ(records[c.summary].at("left_out"), c.leftOut);
        }
        // CSV: the first table's rows come first, under their header, as in JSON.
        const auto csvRows = orvi_test::ParseCsv(csvRun.out);
        for (const Row &row : c.rows) {
            const auto &record = records.at(row.index);
            EXPECT_EQ(record.at("range"), row.range) << row.index;
            for (const std::string &name : row.absent) {
                EXPECT_EQ(record.at(name), "null") << row.index << " " << name;
            }
            for (const std::string &name : row.present) {
                EXPECT_NE(record.at(name), "null") << row.index << " " << name;
            }
            if (row.index < c.summary) {
                const auto &cells = csvRows.at(row.index);
                EXPECT_EQ(cells.at("range"), row.range) << row.index;
                for (const std::string &name : row.absent) {
                    EXPECT_EQ(cells.at(name), "") << row.index << " " << name;
                }
                for (const std::string &name : row.present) {
                    EXPECT_NE(cells.at(name), "") << row.index << " " << name;
                }
            }
        }
    }
    // Text: the range is the last column, and a left-out figure is "—".
    const auto text = RunTool({"--simulate", bright[0], bright[1], "greyscale", "--steps", "5"});
    EXPECT_EQ(text.exitCode, 0) << text.err; // no limit, no verdict
    std::istringstream lines(text.out);
    std::vector<std::string> table;
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        table.push_back(line);
    }
    ASSERT_EQ(table.size(), 6u) << text.out;
    EXPECT_TRUE(table[0].ends_with("range")) << table[0];
    EXPECT_TRUE(table[5].ends_with("over")) << table[5];
    EXPECT_NE(table[5].find("—"), std::string::npos) << table[5];
    EXPECT_NE(text.out.find("left_out:            5"), std::string::npos) << text.out;
}

// A cell without light has no Δu′v′ to print: the picture says so rather than show a number.
TEST(EvaluationOutputTest, AUniformityCellWithoutChromaticityShowsNoNumber)
{
    using namespace orvi::tool;
    const std::string svg =
        UniformityPlot({{1.0, 0, 0, 1, -100.0, std::nan(""), false}}, 10.0, 0.01);
    EXPECT_NE(svg.find(">no chromaticity<"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("nan"), std::string::npos) << svg;
}

// The profile built on the virtual display predicts its truth for colord's display-normal.ti1:
// the average CIEDE2000 stays within 1.0 (the display's channel interaction, which no matrix
// holds, is most of what remains), and verify uses it.
TEST_F(EvaluationsTest, ProfilePredictsTheVirtualDisplaysTruthAndVerifyUsesIt)
{
    const std::string icc = Path("display.icc");
    // A display bright enough to put a sensor at its ceiling gets no profile, and no file.
    const auto bright =
        RunTool({"--simulate", "--display-white", "25000", "profile", "-o", icc});
    EXPECT_EQ(bright.exitCode, 1);
    EXPECT_NE(bright.err.find("the display's blue is over range"), std::string::npos) << bright.err;
    EXPECT_FALSE(std::filesystem::exists(icc));
    const auto run = RunTool({"--simulate", "profile", "-o", icc});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream file(icc, std::ios::binary);
    const std::vector<char> profile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, "/usr/share/colord/ti1/display-normal.ti1");
    ASSERT_NE(it8, nullptr) << "Debian's colord-data";
    const int sets = static_cast<int>(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"));
    std::vector<double> rgb;
    for (int i = 0; i < sets; ++i) {
        for (const char *field : {"RGB_R", "RGB_G", "RGB_B"}) {
            rgb.push_back(cmsIT8GetDataRowColDbl(it8, i, cmsIT8FindDataFormat(it8, field)) / 100.0);
        }
    }
    cmsIT8Free(it8);
    ASSERT_EQ(sets, 128);
    std::vector<OrvcXYZ_t> predicted(sets);
    char why[256] = "";
    ASSERT_EQ(OrvcDisplayProfileXYZ(profile.data(), profile.size(), rgb.data(), sets, 0.0,
                                    predicted.data(), why, sizeof why),
              OrvcOk)
        << why;
    const DisplayTruth truth(0.0);
    const std::array<double, 3> w = truth.XYZ(1, 1, 1);
    const OrvcXYZ_t white = {w[0], w[1], w[2]};
    double sum = 0.0, worst = 0.0;
    for (int i = 0; i < sets; ++i) {
        const std::array<double, 3> t = truth.XYZ(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        const OrvcXYZ_t exact = {t[0], t[1], t[2]};
        OrvcLab_t a{}, b{};
        double deltaE = 0.0;
        ASSERT_EQ(OrvcXYZToLab(&predicted[i], &white, &a), OrvcOk);
        ASSERT_EQ(OrvcXYZToLab(&exact, &white, &b), OrvcOk);
        ASSERT_EQ(OrvcDeltaE2000(&a, &b, &deltaE), OrvcOk);
        sum += deltaE;
        worst = std::max(worst, deltaE);
    }
    RecordProperty("average_delta_e2000", std::to_string(sum / sets));
    RecordProperty("maximum_delta_e2000", std::to_string(worst));
    EXPECT_LE(sum / sets, 1.0);
    EXPECT_LE(worst, 3.0);

    const auto verify = RunTool({"--simulate", "--format", "json", "verify", "colorchecker",
                                 "--expect", icc, "--limits", "1,2"});
    EXPECT_EQ(verify.exitCode, 0) << verify.err;
    EXPECT_EQ(ParseJsonLines(verify.out).back().at("verdict"), "pass");
}

TEST_F(EvaluationsTest, VerifyReportsMeasuredAndExpectedSideBySideAndFailsAtItsLimits)
{
    const std::string report = Path("verify.cgats");
    const auto run = RunTool({"--simulate", "--format", "cgats", "verify", "secondaries",
                              "--expect", "srgb", "--limits", "0.01,0.01", "--plot", Path("v.svg")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("exceed the limits 0.01,0.01"), std::string::npos) << run.err;
    std::ofstream(report) << run.out;
    cmsHANDLE it8 = cmsIT8LoadFromFile(nullptr, report.c_str());
    ASSERT_NE(it8, nullptr) << run.out;
    EXPECT_STREQ(cmsIT8GetProperty(it8, "VERDICT"), "fail");
    EXPECT_STREQ(cmsIT8GetProperty(it8, "PATCH_SOURCE"), "virtual display");
    EXPECT_EQ(cmsIT8GetPropertyDbl(it8, "NUMBER_OF_SETS"), 3.0);
    for (const char *field : {"XYZ_Y", "EXPECTED_XYZ_Y", "DE2000", "RANGE"}) {
        EXPECT_GE(cmsIT8FindDataFormat(it8, field), 0) << field;
    }
    EXPECT_STREQ(cmsIT8GetData(it8, "cyan", "RANGE"), "ok");
    // Cyan's expected Y is sRGB's share of green and blue at the measured white.
    const double expected = cmsIT8GetDataDbl(it8, "cyan", "EXPECTED_XYZ_Y");
    const double measured = cmsIT8GetDataDbl(it8, "cyan", "XYZ_Y");
    EXPECT_GT(expected, 0.7 * measured);
    EXPECT_LT(expected, 1.3 * measured);
    cmsIT8Free(it8);
    EXPECT_EQ(RunTool({"--simulate", "verify", "nosuchset"}).exitCode, 2);
    EXPECT_EQ(RunTool({"--simulate", "verify", "greys", "--expect", "p3"}).exitCode, 2);
}

// Each cell is measured where it is shown: its deviation from the centre follows the display's
// falloff, within ISO 12646's 10 % by default and outside a limit of 5 %.
TEST_F(EvaluationsTest, UniformityMeasuresEachCellWhereItIsShown)
{
    const std::string plot = Path("grid.svg");
    const auto run = RunTool({"--simulate", "--format", "json", "uniformity", "--grid", "5x5",
                              "--plot", plot});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto records = ParseJsonLines(run.out);
    ASSERT_EQ(records.size(), 26u);
    const DisplayTruth truth(0.0);
    const double centre = truth.YAt(0.5, 0.5);
    for (int i = 0; i < 25; ++i) {
        const double x = (Number(records[i], "column") - 0.5) / 5.0;
        const double y = (Number(records[i], "row") - 0.5) / 5.0;
        const double exact = 100.0 * (truth.YAt(x, y) - centre) / centre;
        EXPECT_NEAR(Number(records[i], "deviation"), exact, 1.0) << x << ", " << y;
    }
    EXPECT_LT(Number(records[0], "deviation"), -5.0); // a corner
    EXPECT_EQ(Number(records[12], "deviation"), 0.0); // the centre
    EXPECT_EQ(records.back().at("failed_cells"), "0");
    std::ifstream file(plot);
    std::stringstream svg;
    svg << file.rdbuf();
    EXPECT_NE(svg.str().find("data-cell=\"5,5\""), std::string::npos);

    const auto strict = RunTool({"--simulate", "uniformity", "--max-deviation", "5"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_NE(strict.out.find("FAIL"), std::string::npos);
}

TEST_F(EvaluationsTest, WhitePointEndsWithinToleranceOrAfterItsMaximum)
{
    const auto d65 = RunTool({"--simulate", "--format", "json", "whitepoint", "--target", "d65"});
    EXPECT_EQ(d65.exitCode, 0) << d65.err;
    const auto readings = ParseJsonLines(d65.out);
    ASSERT_EQ(readings.size(), 3u); // three readings in a row within 0.002
    EXPECT_LE(Number(readings.back(), "delta_uv"), 0.002);

    // A D65 display against a 5000 K target: too blue, so blue goes down and red up.
    const auto warm = RunTool({"--simulate", "--format", "json", "whitepoint", "--target", "5000",
                               "--max", "2"});
    EXPECT_EQ(warm.exitCode, 1);
    const auto last = ParseJsonLines(warm.out).back();
    EXPECT_EQ(last.at("reading"), "2");
    EXPECT_LT(Number(last, "B_change"), -10.0);
    EXPECT_GT(Number(last, "R_change"), 5.0);
    EXPECT_EQ(RunTool({"--simulate", "whitepoint", "--target", "1,2"}).exitCode, 2);
}

double DeltaUpVp(const std::array<double, 3> &xyz, const OrvcxyY_t &target)
{
    const OrvcXYZ_t value = {xyz[0], xyz[1], xyz[2]};
    OrvcxyY_t xyY{};
    OrvcUpVp_t a{}, b{};
    EXPECT_EQ(OrvcXYZToxyY(&value, &xyY), OrvcOk);
    EXPECT_EQ(OrvcxyYToUpVp(&xyY, &a), OrvcOk);
    EXPECT_EQ(OrvcxyYToUpVp(&target, &b), OrvcOk);
    return std::hypot(a.u - b.u, a.v - b.v);
}

// The advice is followed on the display itself (linear channels, so a drive is a share of the
// channel's light): split among the measured primaries it reaches the target; BT.709's, which
// this display's wider green does not have, miss it by more than the tolerance.
TEST_F(EvaluationsTest, WhitePointAdviceSplitByTheMeasuredPrimariesReachesTheTarget)
{
    const OrvcxyY_t target = {0.29, 0.35, 1.0}; // greener and bluer than the display's D65
    const DisplayTruth truth(1.0);
    std::map<std::string, double> missed;
    for (const std::string primaries : {"measured", "bt709"}) {
        const auto run =
            RunTool({"--simulate", "--display-gamma", "1", "--format", "json", "whitepoint",
                     "--target", "0.29,0.35", "--max", "1", "--primaries", primaries});
        ASSERT_EQ(run.exitCode, 1) << run.err; // one reading, not on target
        EXPECT_EQ(run.err.find("display primaries:") != std::string::npos, primaries == "measured")
            << run.err;
        const auto reading = ParseJsonLines(run.out).at(0);
        std::array<double, 3> drive{};
        for (int c = 0; c < 3; ++c) {
            drive[c] = 1.0 + Number(reading, std::string(1, "RGB"[c]) + "_change") / 100.0;
        }
        const double top = *std::max_element(drive.begin(), drive.end()); // none above full
        missed[primaries] =
            DeltaUpVp(truth.XYZ(drive[0] / top, drive[1] / top, drive[2] / top), target);
    }
    EXPECT_LT(missed["measured"], 0.0005);
    EXPECT_GT(missed["bt709"], 0.002); // the default tolerance
}

// A display checked against its own earlier measurement (a CTI3 file of orvi patches) agrees
// within the readings' noise; a file without the patches asked for is a usage error.
TEST_F(EvaluationsTest, VerifyExpectsTheColoursOfAMeasuredTi3File)
{
    std::ifstream colord("/usr/share/colord/ti1/display-short.ti1", std::ios::binary);
    ASSERT_TRUE(colord) << "Debian's colord-data";
    std::stringstream text;
    text << colord.rdbuf();
    const std::string set = Write("display-short.ti1", text.str());
    const std::string ti3 = Path("display.ti3");
    ASSERT_EQ(RunTool({"--simulate", "patches", set, "-o", ti3}).exitCode, 0);
    const auto run = RunTool({"--simulate", "--format", "json", "verify", set, "--expect", ti3,
                              "--limits", "0.5,1.5"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ParseJsonLines(run.out).back().at("patches"), "64");
    const auto missing = RunTool({"--simulate", "verify", "colorchecker", "--expect", ti3});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("has no row of RGB"), std::string::npos) << missing.err;
}

} // namespace
