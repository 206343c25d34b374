#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi.h"
#include "orvi_virtual.h"
#include "tool/tool_run.h"

namespace {

using orvi_test::ParseCsv;
using orvi_test::ParseJsonLines;
using orvi_test::RunTool;

// The reading the library itself takes from a fresh virtual instrument seeing the tool's default
// light, in the same order of calls as the tool.
std::vector<double> LibraryReading()
{
    OrviVirtualBus_t *bus = OrviVirtualBusCreate();
    OrviVirtualInstrument_t *instrument = OrviVirtualBusAddInstrument(bus, 0, 0);
    OrviVirtualSetLightDisplay(instrument, 1, 1, 1, 100.0);
    OrviVirtualBusInstall(bus);
    void *handle = nullptr;
    std::vector<double> values(10, 0.0);
    if (OrviInitialize() == OrviSuccess && OrviGetDeviceHandle(0, &handle) == OrviSuccess &&
        OrviDeviceOpen(handle) == OrviSuccess &&
        OrviSetMeasurementMode(handle, OrviMeasurementModeAutomatic) == OrviSuccess) {
        OrviMeasureYxy(handle, values.data());
        OrviGetLastMeasurement(handle, OrviResultXYZ, 0, values.data() + 4);
        OrviGetLastMeasurement(handle, OrviResultRGB, 0, values.data() + 7);
    }
    OrviDestroy();
    OrviSetHidBackend(nullptr);
    OrviVirtualBusDestroy(bus);
    return values;
}

using ToolTest = orvi_test::ToolFileTest;

TEST_F(ToolTest, ListShowsTheVirtualInstrument)
{
    const auto run = RunTool({"--simulate", "--format", "json", "list"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto devices = ParseJsonLines(run.out);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].at("device"), "0");
    EXPECT_FALSE(devices[0].at("path").empty());
    EXPECT_FALSE(devices[0].at("serial").empty());
    EXPECT_NE(devices[0].at("firmware"), "0");
}

TEST_F(ToolTest, JsonAndCsvReadingsAreTheLibrarysOwn)
{
    const std::vector<double> library = LibraryReading();
    const auto json = RunTool({"--simulate", "--format", "json", "measure"});
    const auto csv = RunTool({"--simulate", "--format", "csv", "measure"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    ASSERT_EQ(csv.exitCode, 0) << csv.err;
    const auto objects = ParseJsonLines(json.out);
    const auto rows = ParseCsv(csv.out);
    ASSERT_EQ(objects.size(), 1u);
    ASSERT_EQ(rows.size(), 1u);
    const char *names[] = {"Y", "x", "y", nullptr, "X", nullptr, "Z", "R", "G", "B"};
    for (int i = 0; i < 10; ++i) {
        if (names[i] == nullptr) {
            continue;
        }
        EXPECT_DOUBLE_EQ(std::stod(objects[0].at(names[i])), library[i]) << names[i];
        EXPECT_DOUBLE_EQ(std::stod(rows[0].at(names[i])), library[i]) << names[i];
    }
    EXPECT_NEAR(std::stod(objects[0].at("Y")), 100.0, 2.0);
    EXPECT_NEAR(std::stod(objects[0].at("cct")), 6500.0, 400.0);
}

TEST_F(ToolTest, RepeatedReadingsAsCsvRows)
{
    const auto run = RunTool({"--simulate", "--format", "csv", "measure", "--count", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = ParseCsv(run.out.substr(0, run.out.find("\n\n") + 1)); // then the summary
    ASSERT_EQ(rows.size(), 3u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("reading"), std::to_string(i + 1));
        EXPECT_GT(std::stod(rows[i].at("Y")), 50.0);
    }
}

TEST_F(ToolTest, ChosenIdentityCalibrationGivesYEqualToG)
{
    const auto run =
        RunTool({"--simulate", "--format", "json", "measure", "--calibration", "__IDENTITY__"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto reading = ParseJsonLines(run.out).at(0);
    EXPECT_DOUBLE_EQ(std::stod(reading.at("Y")), std::stod(reading.at("G")));
    EXPECT_DOUBLE_EQ(std::stod(reading.at("X")), std::stod(reading.at("R")));
}

TEST_F(ToolTest, UnknownCalibrationIsAUsageError)
{
    const auto run = RunTool({"--simulate", "measure", "--calibration", "no such label"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("no such label"), std::string::npos);
}

TEST_F(ToolTest, FitRecoversTheMatrixBehindTheSamples)
{
    // Samples made with X = 2R, Y = 3G, Z = 4B.
    std::ofstream(Path("fit.csv")) << "Y,x,y,R,G,B\n"
                                   << "30,0.2,0.6,5,10,2.5\n"
                                   << "30,0.3,0.3,15,10,10\n"
                                   << "30,0.4,0.3,20,10,7.5\n";
    const auto run = RunTool({"--simulate", "--format", "json", "fit", Path("fit.csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = ParseJsonLines(run.out);
    ASSERT_EQ(rows.size(), 3u);
    const double expected[3][3] = {{2, 0, 0}, {0, 3, 0}, {0, 0, 4}};
    const char *columns[3] = {"R", "G", "B"};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(std::stod(rows[r].at(columns[c])), expected[r][c], 1e-9) << r << c;
        }
    }
}

TEST_F(ToolTest, MemoryDumpRestoreRoundTrip)
{
    const auto dump =
        RunTool({"--simulate", "memory", "dump", "--memory", "external", Path("ext.bin")});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    EXPECT_EQ(std::filesystem::file_size(Path("ext.bin")), 8192u);
    EXPECT_EQ(RunTool({"--simulate", "memory", "dump", Path("ext.bin")}).exitCode, 2)
        << "dump must not overwrite without --force";
    const auto restore = RunTool({"--simulate", "memory", "restore", "--memory", "external",
                                  Path("ext.bin"), "--yes", "--backup", Path("backup.bin")});
    EXPECT_EQ(restore.exitCode, 0) << restore.err;
    const auto again = RunTool(
        {"--simulate", "memory", "dump", "--memory", "external", "--force", Path("ext.bin")});
    EXPECT_EQ(again.exitCode, 0) << again.err;
}

TEST_F(ToolTest, ChangingCommandsNeedYes)
{
    const auto reset = RunTool({"--simulate", "memory", "reset", "--memory", "internal"});
    EXPECT_EQ(reset.exitCode, 2);
    EXPECT_NE(reset.err.find("--yes"), std::string::npos);
}

TEST_F(ToolTest, UsageErrorsExitWith2)
{
    const auto run = RunTool({"--simulate", "measure", "--mode", "sideways"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--mode"), std::string::npos);
    EXPECT_EQ(RunTool({}).exitCode, 2);
    EXPECT_EQ(RunTool({"--help"}).exitCode, 0);
}

TEST_F(ToolTest, FailingStatusIsNamedAndExplained)
{
    // With no instrument, info fails once, naming the status.
    const auto run = RunTool({"info"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("OrviErrNoDeviceFound, -102"), std::string::npos) << run.err;
    // list says what to check on standard error only, so machine-readable output stays clean.
    const auto list = RunTool({"--format", "json", "list"});
    EXPECT_EQ(list.exitCode, 1);
    EXPECT_TRUE(list.out.empty()) << list.out;
    EXPECT_NE(list.err.find("plugged in"), std::string::npos) << list.err;
}

TEST_F(ToolTest, InfoShowsIdentityAndCatalogue)
{
    const auto run = RunTool({"--simulate", "--format", "json", "info"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto records = ParseJsonLines(run.out);
    ASSERT_GE(records.size(), 3u); // identity, identity matrix, generic at least
    EXPECT_EQ(records[0].at("locked"), "0");
    EXPECT_EQ(records[0].at("capabilities"), "emissive ambient analog");
    int current = 0;
    for (size_t i = 1; i < records.size(); ++i) {
        current += records[i].at("current") == "1";
    }
    EXPECT_EQ(current, 1);
}

TEST_F(ToolTest, FlickerOfTheSimulatedBacklight)
{
    // The tool's --flicker is a square wave at depth 0.8: percent flicker 0.8 / 1.2, flicker
    // index 1/3, and at 240 Hz beyond IEEE 1789's low-risk level (0.08 x 240 = 19.2 %).
    const auto run = RunTool({"--simulate", "--flicker", "240", "--format", "json", "flicker"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto record = ParseJsonLines(run.out).at(0);
    EXPECT_NEAR(std::stod(record.at("frequency")), 240.0, 1.2);
    EXPECT_NEAR(std::stod(record.at("percent_flicker")), 66.7, 3.0);
    EXPECT_NEAR(std::stod(record.at("flicker_index")), 0.333, 0.02);
    EXPECT_EQ(record.at("ieee1789"), "risk");
    EXPECT_EQ(record.at("verdict"), "measured");
}

// At 2000 Hz every capture meets the same 5 phases of the square: the metrics that depend on its
// duty are undefined in every format, with a sentence saying why; the frequency and percent
// flicker are given.
TEST_F(ToolTest, FlickerMetricsTheCapturesCannotShowAreUndefined)
{
    struct Case {
        const char *format;
        const char *undefined;
    };
    for (const Case &c : {Case{"json", "null"}, Case{"csv", ""}}) {
        const auto run =
            RunTool({"--simulate", "--flicker", "2000", "--format", c.format, "flicker"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto record = std::string(c.format) == "json" ? ParseJsonLines(run.out).at(0)
                                                            : ParseCsv(run.out).at(0);
        EXPECT_NEAR(std::stod(record.at("frequency")), 2000.0, 10.0) << c.format;
        EXPECT_NEAR(std::stod(record.at("percent_flicker")), 66.7, 1.0) << c.format;
        for (const char *metric : {"flicker_index", "rms_percent", "contrast_percent"}) {
            EXPECT_EQ(record.at(metric), c.undefined) << c.format << " " << metric;
        }
        EXPECT_EQ(record.at("verdict"), "measured");
        EXPECT_NE(run.err.find("meet only 5 phases of a 2000"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("flicker index, RMS and the contrast percentage cannot be given"),
                  std::string::npos)
            << run.err;
    }
}

} // namespace
