// The tool's readings are honest: a range verdict on every reading, quantities only where they
// are defined, and failures where there is no result.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/default_cmf.h"
#include "support/calib_fixtures.h"
#include "tool/scratch_folder.h"
#include "tool/tool_run.h"

using namespace orvi;

namespace {

using orvi_test::ParseCsv;
using orvi_test::ParseJsonLines;
using orvi_test::RunTool;

std::vector<std::string> Simulated(const std::string &light, std::vector<std::string> rest)
{
    std::vector<std::string> arguments = {"--simulate", "--light", light, "--format", "json"};
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    return arguments;
}

orvi_test::JsonObject OneRecord(const orvi_test::ToolRun &run)
{
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto records = ParseJsonLines(run.out);
    EXPECT_EQ(records.size(), 1u) << run.out;
    return records.empty() ? orvi_test::JsonObject{} : records[0];
}

TEST(ReadingsTest, EveryReadingCarriesItsRangeAndStrictFailsOutOfRange)
{
    struct Case {
        const char *light;
        std::vector<std::string> options;
        const char *range;
    };
    const Case cases[] = {
        {"display:white:100", {}, "ok"},
        {"d65:0.2", {}, "under"},    // less light than the dark signal
        {"d65:0.0001", {}, "under"}, // a channel left without light after the dark correction
        {"d65:0.02", {"--mode", "aio"}, "under"},      // a cycle or two counted
        {"d65:1e9", {}, "over"},                       // sensors pinned at their 1 MHz ceiling
        {"d65:0.5", {"--mode", "frequency"}, "under"}, // fewer than 20 edges counted
        {"d65:100", {"--mode", "frequency"}, "ok"},
        {"display:blue:100", {}, "ok"}, // a primary's weak channel still well above dark
    };
    for (const Case &c : cases) {
        std::vector<std::string> options = {"measure"};
        options.insert(options.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(std::string(c.light) + " " + (c.options.empty() ? "" : c.options[1]));
        EXPECT_EQ(OneRecord(RunTool(Simulated(c.light, options)))["range"], c.range);
        options.push_back("--strict");
        const auto strict = RunTool(Simulated(c.light, options));
        EXPECT_EQ(strict.exitCode, std::string(c.range) == "ok" ? 0 : 1) << strict.err;
        EXPECT_EQ(ParseJsonLines(strict.out).size(), 1u) << "the reading is shown either way";
    }
}

using NarrowPrimaryTest = orvi_test::ScratchFolderTest;

TEST_F(NarrowPrimaryTest, ANarrowRedPrimaryWhoseBlueChannelSeesNothingPassesStrict)
{
    // 620 to 660 nm at about 16 cd/m²: the blue channel is left without light.
    const std::string file = Path("red.txt");
    {
        std::ofstream out(file);
        for (int nm = 380; nm <= 730; ++nm) {
            out << nm << (nm >= 620 && nm <= 660 ? " 0.003\n" : " 0\n");
        }
    }
    const auto run = RunTool(Simulated("spectrum:" + file, {"measure", "--strict"}));
    const auto reading = OneRecord(run);
    EXPECT_NEAR(std::stod(reading.at("Y")), 16.0, 2.0);
    EXPECT_LT(std::stod(reading.at("B")), 0.1);
    EXPECT_EQ(reading.at("range"), "ok");
}

TEST(ReadingsTest, UndefinedQuantitiesAreNullEmptyOrADash)
{
    // In darkness there is no colour temperature; with no light at all there is no chromaticity.
    const auto dark = OneRecord(RunTool(Simulated("dark", {"measure"})));
    EXPECT_EQ(dark.at("cct"), "null");
    EXPECT_EQ(dark.at("duv"), "null");
    const auto none = OneRecord(RunTool(Simulated("d65:0.02", {"measure", "--mode", "aio"})));
    for (const char *field : {"x", "y", "u_prime", "v_prime", "cct", "duv"}) {
        EXPECT_EQ(none.at(field), "null") << field;
    }
    const auto csv = RunTool({"--simulate", "--light", "dark", "--format", "csv", "measure"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    EXPECT_EQ(ParseCsv(csv.out).at(0).at("cct"), "") << csv.out;
    const auto text = RunTool({"--simulate", "--light", "dark", "measure"});
    EXPECT_NE(text.out.find("cct:     —\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("range:   under"), std::string::npos) << text.out;
    // A reading near the locus keeps its colour temperature.
    const auto warm = OneRecord(RunTool(Simulated("blackbody:2856:100", {"measure"})));
    EXPECT_NEAR(std::stod(warm.at("cct")), 2856.0, 60.0);
}

TEST(ReadingsTest, SaturatedOrDarkReadingsLeaveOutWhatIsNotDefinedInEveryFormat)
{
    // Pinned sensors keep no ratio of the light's channels, so a saturated reading has no
    // chromaticity at all; the dark signal alone has one but no colour temperature.
    struct Case {
        const char *light;
        std::vector<std::string> absent;
        bool chromaticity;
    };
    const Case cases[] = {{"d65:1e9", {"x", "y", "u_prime", "v_prime", "cct", "duv"}, false},
                          {"dark", {"cct", "duv"}, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.light);
        const auto json = OneRecord(RunTool(Simulated(c.light, {"measure"})));
        const auto csv = RunTool({"--simulate", "--light", c.light, "--format", "csv", "measure"});
        ASSERT_EQ(csv.exitCode, 0) << csv.err;
        const auto row = ParseCsv(csv.out).at(0);
        const auto text = RunTool({"--simulate", "--light", c.light, "measure"});
        const auto series =
            ParseJsonLines(RunTool(Simulated(c.light, {"measure", "--count", "2"})).out);
        ASSERT_EQ(series.size(), 3u);
        for (const std::string &field : c.absent) {
            EXPECT_EQ(json.at(field), "null") << field;
            EXPECT_EQ(row.at(field), "") << field;
            const std::string line = field + ":" + std::string(8 - field.size(), ' ') + "—\n";
            EXPECT_NE(text.out.find(line), std::string::npos) << field << "\n" << text.out;
        }
        EXPECT_EQ(series[2].at("x_mean") != "null", c.chromaticity);
        EXPECT_EQ(series[2].at("cct_mean"), "null");
        EXPECT_EQ(series[2].at("cct_max"), "null");
        EXPECT_NE(json.at("Y"), "null");
        EXPECT_EQ(row.at("Y"), json.at("Y"));
        EXPECT_NE(series[2].at("Y_mean"), "null");
    }
}

// A 144 Hz backlight and 0.105 s windows (15.1 periods): the all-in-one readings scatter with
// the phase at which each window opens, unless --sync stretches them to whole periods.
TEST(ReadingsTest, SyncMakesAllInOneReadingsRepeatUnderAFlickeringBacklight)
{
    const auto spread = [](const std::vector<std::string> &mode) {
        std::vector<std::string> args = {"--simulate", "--flicker", "144", "--format", "json",
                                         "measure", "--count", "10", "--integration", "0.105"};
        args.insert(args.end(), mode.begin(), mode.end());
        const auto run = RunTool(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return std::stod(orvi_test::ParseJsonLines(run.out).back().at("Y_sd"));
    };
    const double synchronised = spread({"--sync"});
    const double free = spread({"--mode", "aio"});
    EXPECT_LT(synchronised * 2.0, free) << synchronised << " vs " << free;

    const auto steady = RunTool(Simulated("d65:100", {"measure", "--sync"}));
    EXPECT_EQ(steady.exitCode, 0);
    EXPECT_NE(steady.err.find("no backlight flicker seen"), std::string::npos) << steady.err;
    EXPECT_EQ(RunTool(Simulated("d65:100", {"measure", "--sync", "--mode", "frequency"})).exitCode,
              2);
}

TEST(ReadingsTest, FixedModeLearnsItsEdgeCountsFirst)
{
    const auto reading = OneRecord(RunTool(Simulated("d65:100", {"measure", "--mode", "fixed"})));
    EXPECT_NEAR(std::stod(reading.at("Y")), 100.0, 3.0);
    EXPECT_EQ(reading.at("range"), "ok");
}

TEST(ReadingsTest, FlickerSaysWhenTheCaptureCannotShowFlicker)
{
    struct Case {
        const char *light;
        const char *range;
        const char *message;
    };
    const Case cases[] = {{"d65:3000", "over", "saturated"},
                          {"dark", "under", "too dim to analyse"},
                          {"d65:100", "ok", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.light);
        const auto run = RunTool(
            {"--simulate", "--light", c.light, "--flicker", "120", "--format", "json", "flicker"});
        const auto record = OneRecord(run);
        EXPECT_EQ(record.at("range"), c.range);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (std::string(c.range) == "ok") {
            EXPECT_NEAR(std::stod(record.at("frequency")), 120.0, 5.0);
        } else {
            EXPECT_EQ(record.at("frequency"), "null");
        }
    }
}

TEST(ReadingsTest, AmbientIsIlluminanceInLuxOfTheKnownSource)
{
    // Illuminant A as a uniform source of 100 cd/m² filling the half-space: pi * 100 lx.
    const auto reading = OneRecord(RunTool(Simulated("blackbody:2856:100", {"ambient"})));
    EXPECT_NEAR(std::stod(reading.at("Y")), 314.16, 5.0);
    EXPECT_NEAR(std::stod(reading.at("x")), 0.4476, 0.004);
    EXPECT_NEAR(std::stod(reading.at("y")), 0.4074, 0.004);
    EXPECT_NEAR(std::stod(reading.at("cct")), 2856.0, 60.0);
    EXPECT_EQ(reading.at("range"), "ok");
    const auto text = RunTool({"--simulate", "--light", "d65:100", "ambient"});
    EXPECT_NE(text.out.find(" lx\n"), std::string::npos) << text.out;
    EXPECT_EQ(OneRecord(RunTool(Simulated("dark", {"ambient"}))).at("range"), "under");
}

TEST(ReadingsTest, RepeatedReadingsEndWithTheirSummary)
{
    const auto run = RunTool(Simulated("d65:100", {"measure", "--count", "4"}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto records = ParseJsonLines(run.out);
    ASSERT_EQ(records.size(), 5u);
    const auto &summary = records[4];
    EXPECT_EQ(summary.at("readings"), "4");
    EXPECT_EQ(summary.at("range"), "ok");
    double sum = 0.0, low = 1e9, high = 0.0;
    for (int i = 0; i < 4; ++i) {
        const double y = std::stod(records[static_cast<size_t>(i)].at("Y"));
        sum += y;
        low = std::fmin(low, y);
        high = std::fmax(high, y);
    }
    EXPECT_NEAR(std::stod(summary.at("Y_mean")), sum / 4.0, 1e-9);
    EXPECT_EQ(std::stod(summary.at("Y_min")), low);
    EXPECT_EQ(std::stod(summary.at("Y_max")), high);
    EXPECT_GT(std::stod(summary.at("Y_sd")), 0.0);
    EXPECT_LT(std::stod(summary.at("Y_sd")), high - low);
    for (const char *field : {"x_mean", "y_sd", "cct_mean", "cct_max"}) {
        EXPECT_TRUE(summary.count(field)) << field;
    }
    // CSV: the summary is a table of its own, after a blank line, with its header.
    const auto csv = RunTool({"--simulate", "--format", "csv", "measure", "--count", "2"});
    EXPECT_NE(csv.out.find("\n\nreadings,range,Y_mean,Y_sd,Y_min,Y_max,"), std::string::npos)
        << csv.out;
}

using FileTest = orvi_test::ToolFileTest;

TEST_F(FileTest, DegenerateFitRowsAreAFailureNotAMatrix)
{
    const std::string row = "30,0.3,0.3,15,10,10\n";
    const auto run = RunTool({"--format", "json", "fit", Write("same.csv", row + row + row + row)});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_NE(run.err.find("do not determine a matrix"), std::string::npos) << run.err;
    // Not a number is a fault of the file, not of a fit.
    const auto nan = RunTool({"fit", Write("nan.csv", row + "30,nan,0.3,1,2,3\n" + row)});
    EXPECT_EQ(nan.exitCode, 2);
    EXPECT_NE(nan.err.find("nan.csv:2: expected Y,x,y,R,G,B"), std::string::npos) << nan.err;
}

TEST_F(FileTest, FitNeedsNoInstrumentAndItsCsvIsAMatrixForMeasure)
{
    // Samples made with X = 2R, Y = 3G, Z = 4B.
    const std::string rows = Write("fit.csv", "Y,x,y,R,G,B\n30,0.2,0.6,5,10,2.5\n"
                                              "30,0.3,0.3,15,10,10\n30,0.4,0.3,20,10,7.5\n");
    const auto fit = RunTool({"--format", "csv", "fit", rows}); // no --simulate: no instrument
    ASSERT_EQ(fit.exitCode, 0) << fit.err;
    const std::string matrix = Write("matrix.csv", fit.out);
    const auto reading =
        OneRecord(RunTool({"--simulate", "--format", "json", "measure", "--matrix", matrix}));
    const double g = std::stod(reading.at("G"));
    const double r = std::stod(reading.at("R"));
    EXPECT_NEAR(std::stod(reading.at("Y")), 3.0 * g, 1e-9 * g);
    EXPECT_NEAR(std::stod(reading.at("X")), 2.0 * r, 1e-9 * r);
    const auto bad = RunTool({"--simulate", "measure", "--matrix", rows});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(rows + ":1"), std::string::npos) << bad.err;
}

TEST_F(FileTest, CMFFileOfTheCIEsOwnScaleIsNamedInAWarning)
{
    auto file = [&](const char *name, double scale) {
        std::string text = "<CMFDATA>\n";
        for (int i = 0; i < 3 * kSpectralSamples; ++i) {
            text += std::to_string(DefaultCMF[i] * scale) + "\n";
        }
        return Write(name, text + "<CMFDATA>\n");
    };
    const std::string cie = file("cie.txt", 1.0 / 683.002);
    const auto run = RunTool({"--simulate", "--format", "json", "measure", "--cmf-file", cie});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("warning: the colour-matching functions of " + cie + " peak near 1"),
              std::string::npos)
        << run.err;
    EXPECT_NEAR(std::stod(OneRecord(run).at("Y")), 100.0 / 683.002, 0.01);
    const auto scaled = RunTool({"--simulate", "measure", "--cmf-file", file("scaled.txt", 1.0)});
    EXPECT_EQ(scaled.exitCode, 0) << scaled.err;
    EXPECT_TRUE(scaled.err.empty()) << scaled.err;
}

TEST_F(FileTest, CalibrationDataThatMeanNothingAreRefusedBeforeAnyReading)
{
    orvi_test::EDRFile same = orvi_test::EDRFile::WithDisplays(10);
    same.spectra.assign(10, same.spectra[0]);
    const orvi_test::Bytes bytes = same.Build();
    const std::string display =
        Write("same.edr", std::string(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
    std::string zeros = "<CMFDATA>\n";
    for (int i = 0; i < 3 * kSpectralSamples; ++i) {
        zeros += "0\n";
    }
    const std::string cmf = Write("zeros.txt", zeros + "<CMFDATA>\n");
    for (const auto &[option, path] :
         {std::pair<const char *, std::string>{"--display-file", display}, {"--cmf-file", cmf}}) {
        SCOPED_TRACE(option);
        const auto run = RunTool({"--simulate", "--format", "json", "measure", option, path});
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
        EXPECT_NE(run.err.find("loading " + path), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("times too small"), std::string::npos) << run.err;
    }
}

TEST_F(FileTest, ASpectrumIsScaledToTheLuminanceGiven)
{
    // A relative spectrum, flat at 100 as illuminant tables are written: as a radiance it is far
    // beyond the sensors' full scale; scaled to 80 cd/m² it is a reading of 80 cd/m².
    const std::string flat = Write("flat.txt", "380 100\n730 100\n");
    EXPECT_EQ(OneRecord(RunTool(Simulated("spectrum:" + flat, {"measure"})))["range"], "over");
    const auto scaled = OneRecord(RunTool(Simulated("spectrum:" + flat + ":80", {"measure"})));
    EXPECT_EQ(scaled.at("range"), "ok");
    EXPECT_NEAR(std::stod(scaled.at("Y")), 80.0, 1.5);
    // A file whose name ends in a colon and a word keeps its whole name.
    const auto named = RunTool(Simulated("spectrum:" + flat + ":bright", {"measure"}));
    EXPECT_EQ(named.exitCode, 2);
    EXPECT_NE(named.err.find(flat + ":bright"), std::string::npos) << named.err;
    // Darkness has no luminance to scale, and a luminance is not negative.
    const std::string dark = Write("dark.txt", "380 0\n730 0\n");
    const auto unscalable = RunTool(Simulated("spectrum:" + dark + ":80", {"measure"}));
    EXPECT_EQ(unscalable.exitCode, 2);
    EXPECT_NE(unscalable.err.find("has no luminance to scale to 80 cd/m²"), std::string::npos)
        << unscalable.err;
    const auto negative = RunTool(Simulated("spectrum:" + flat + ":-5", {"measure"}));
    EXPECT_EQ(negative.exitCode, 2);
    EXPECT_NE(negative.err.find("'-5' is not a non-negative number"), std::string::npos)
        << negative.err;
}

TEST_F(FileTest, SpectrumFileLinesThatAreNotTwoNumbersAreRefused)
{
    std::string good;
    for (int nm = 380; nm <= 730; nm += 10) {
        good += std::to_string(nm) + "\t0.0102\n";
    }
    const auto ok = RunTool({"--simulate", "--light",
                             "spectrum:" + Write("good.txt", "# radiance\n" + good), "measure"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    // A subnormal value is a number like any other.
    const auto tiny = RunTool({"--simulate", "--light",
                               "spectrum:" + Write("tiny.txt", "380 3.28e-310\n" + good.substr(10)),
                               "measure"});
    EXPECT_EQ(tiny.exitCode, 0) << tiny.err;
    struct Case {
        const char *what;
        std::string line;
        const char *message;
    };
    const Case cases[] = {
        {"decimal comma", "390\t0,0102", "expected two numbers"},
        {"one number", "390", "expected two numbers"},
        {"a word", "390 bright", "expected two numbers"},
        {"NaN", "390 nan", "must be finite"},
        {"infinite", "390 inf", "must be finite"},
        {"negative", "390 -0.5", "0 or more"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("bad.txt", "380 0.01\n" + c.line + "\n" + good.substr(10));
        const auto run = RunTool({"--simulate", "--light", "spectrum:" + path, "measure"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(path + ":2: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

} // namespace
