// The tool as scripts use it: plain usage errors with exit 2, versions, tables with headers.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi.h"
#include "tool/tool_run.h"

namespace {

using orvi_test::ParseJsonLines;
using orvi_test::RunTool;

TEST(UsageTest, UsageErrorsAreSentencesNamingTheOptionAndWhatItAllows)
{
    struct Case {
        std::vector<std::string> arguments;
        const char *message;
    };
    const Case cases[] = {
        {{"frobnicate"}, "unknown command 'frobnicate': the commands are list, info, "},
        {{"memory", "frob"}, "unknown command 'frob': the commands are dump, restore and reset"},
        {{"--format", "xml", "list"},
         "--format: 'xml' is not allowed: use text, csv, json or cgats"},
        {{"--simulate", "--format", "1", "list"}, "--format: '1' is not allowed"},
        {{"--simulate", "measure", "--count", "0"},
         "--count: '0' is not allowed: use a whole number from 1"},
        {{"--simulate", "measure", "--integration", "-1"},
         "use a number greater than 0 and at most 357.9 (s"},
        {{"--simulate", "measure", "--integration", "1000"},
         "--integration: '1000' is not allowed"},
        {{"--simulate", "measure", "--target", "0"}, "use a number greater than 0 (s)"},
        {{"--simulate", "contrast", "--min", "-5"},
         "--min: '-5' is not allowed: use a number greater than 0; see 'orvi contrast --help'"},
        {{"--simulate", "measure", "--count", "2", "--interval", "1e308"},
         "--interval: '1e308' is not allowed: use a number from 0 to 86400 (s; a day)"},
        {{"--simulate", "led", "--time1", "100"}, "--time1: 100 s is too long: at most 11.14 s"},
        {{"--simulate", "led", "--mode", "slow", "--time2", "200"},
         "--time2: 200 s is too long: at most 178.26 s"},
        {{"--simulate", "led", "--count", "300"},
         "--count: '300' is not allowed: use a whole number from 0 to 255"},
        {{"--light", "d65:10", "measure"}, "--light requires --simulate"},
        {{"--flicker", "120", "flicker"}, "--flicker requires --simulate"},
        {{"--simulate", "verify", "greys", "--limits", "2"},
         "--limits: '2' is not AVG,MAX (two numbers of 0 or more)"},
        {{"--simulate", "greyscale", "--limits", "1,-1"}, "--limits: '1,-1' is not AVG,MAX"},
        {{"--simulate", "calibrations", "--choose", "1"},
         "orvi calibrations does not take '--choose'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.front() + " ... " + c.arguments.back());
        const auto run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("FAILED"), std::string::npos) << run.err;
        EXPECT_LT(run.err.size(), 300u) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

TEST(UsageTest, VersionNamesTheToolAndTheLibrary)
{
    const auto run = RunTool({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find(std::string("orvi ") + ORVI_PROJECT_VERSION + "\n"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(std::string("library: ") + OrviGetToolkitVersion(nullptr)),
              std::string::npos)
        << run.out;
}

TEST(UsageTest, InfoAsCsvIsOneTablePerSectionEachWithItsHeader)
{
    const auto all = RunTool({"--simulate", "--format", "csv", "info"});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    const size_t gap = all.out.find("\n\n");
    ASSERT_NE(gap, std::string::npos) << all.out;
    EXPECT_EQ(all.out.rfind("device,version,", 0), 0u) << all.out;
    EXPECT_EQ(all.out.compare(gap + 2, 25, "calibration,current,kind,"), 0) << all.out;
    const auto catalogue =
        RunTool({"--simulate", "--format", "csv", "info", "--section", "catalogue"});
    EXPECT_EQ(catalogue.out, all.out.substr(gap + 2));
    const auto identity =
        RunTool({"--simulate", "--format", "csv", "info", "--section", "identity"});
    EXPECT_EQ(identity.out, all.out.substr(0, gap + 1));
}

using UsageFileTest = orvi_test::ToolFileTest;

TEST_F(UsageFileTest, MemoryCommandsReportAsJson)
{
    const std::string file = Path("internal.bin");
    const auto dump = RunTool({"--simulate", "--format", "json", "memory", "dump", "--memory",
                               "internal", "--force", file});
    ASSERT_EQ(dump.exitCode, 0) << dump.err;
    const auto dumped = ParseJsonLines(dump.out).at(0);
    EXPECT_EQ(dumped.at("action"), "dump");
    EXPECT_EQ(dumped.at("bytes"), "256");
    EXPECT_EQ(dumped.at("file"), file);
    const std::string backup = Path("internal.backup");
    const auto restore = RunTool({"--simulate", "--format", "json", "memory", "restore", "--memory",
                                  "internal", file, "--yes", "--backup", backup});
    ASSERT_EQ(restore.exitCode, 0) << restore.err;
    ASSERT_EQ(ParseJsonLines(restore.out).size(), 1u) << "one record, no text: " << restore.out;
    EXPECT_EQ(ParseJsonLines(restore.out).at(0).at("backup"), backup);
    EXPECT_EQ(ParseJsonLines(restore.out).at(0).at("action"), "restore") << restore.err;
    const auto reset = RunTool({"--simulate", "--format", "json", "memory", "reset", "--memory",
                                "internal", "--yes", "--no-backup"});
    const auto erased = ParseJsonLines(reset.out).at(0);
    EXPECT_EQ(erased.at("action"), "reset");
    EXPECT_EQ(erased.at("file"), "null");
    EXPECT_EQ(erased.at("backup"), "null");
}

} // namespace
