// The tool's line readers (fit table, spectrum file, matrix file) refuse hostile files at once.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "tool/tool_run.h"
#include "tools/orvi/files/line_reader.h"
#include "tools/orvi/tool_error.h"

#if !defined(_WIN32)
#  include <sys/stat.h>
#endif

using namespace orvi::tool;

namespace {

using orvi_test::RunTool;

class InputLimitsTest : public ::testing::Test {
protected:
    void SetUp() override { folder = orvi_test::FreshTestFolder("orvi_limits_test_"); }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string Write(const char *name, const std::string &text) const
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path folder;
};

// A reader of the tool: the arguments that read `path` with it, and a first line it accepts.
struct Reader {
    std::vector<std::string> arguments;
    std::string firstLine;
};

std::vector<Reader> Readers(const std::string &path)
{
    return {{{"--simulate", "fit", path}, "Y,x,y,R,G,B"},
            {{"--simulate", "--light", "spectrum:" + path, "measure"}, "400 1"},
            {{"--simulate", "measure", "--matrix", path}, "row,R,G,B"}};
}

TEST_F(InputLimitsTest, OverlongLineOrNulByteIsRefusedWithItsLineNumber)
{
    struct Case {
        const char *name;
        std::string secondLine;
        const char *message;
    };
    const Case cases[] = {
        {"overlong", std::string(5000, '7'), ":2: the line is longer than"},
        {"NUL byte", std::string("500 1\0garbage", 13), ":2: the line holds a NUL byte"},
    };
    for (const Case &c : cases) {
        for (const Reader &reader : Readers((folder / "file.txt").string())) {
            SCOPED_TRACE(std::string(c.name) + ", " + reader.arguments[1]);
            const std::string path =
                Write("file.txt", reader.firstLine + "\n" + c.secondLine + "\n");
            const auto run = RunTool(reader.arguments);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_NE(run.err.find(path + c.message), std::string::npos) << run.err;
        }
    }
}

TEST_F(InputLimitsTest, FitStopsAtTheFirstRowPastItsLimit)
{
    std::string rows = "Y,x,y,R,G,B\n";
    for (int i = 0; i < 40; ++i) {
        rows += "100,0.31,0.33,4000,5000,4500\n";
    }
    const auto run = RunTool({"--simulate", "fit", Write("rows.csv", rows)});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("rows.csv:34: a fit takes at most 32 rows"), std::string::npos)
        << run.err;
    std::string blank(2000, '\n');
    const auto lines = RunTool({"--simulate", "fit", Write("blank.csv", blank)});
    EXPECT_EQ(lines.exitCode, 2);
    EXPECT_NE(lines.err.find("has more than"), std::string::npos) << lines.err;
}

TEST_F(InputLimitsTest, LinesAndFilesExactlyAtTheLimitsAreRead)
{
    constexpr LineLimits limits = {16, 3};
    struct Case {
        const char *name;
        std::string text;
        bool accepted;
    };
    const std::string full(16, 'a');
    const Case cases[] = {
        {"lines of exactly the limit", full + "\n" + full + "\r\n" + full, true},
        {"a line one character longer", full + "a\n", false},
        {"a line one character longer before CR LF", full + "a\r\n", false},
        {"one line more than the limit", full + "\n" + full + "\n" + full + "\n" + full, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LineReader reader(Write("lines.txt", c.text), "the file", limits);
        std::string line;
        size_t lines = 0;
        try {
            while (reader.Next(line)) {
                EXPECT_EQ(line, full);
                ++lines;
            }
            EXPECT_TRUE(c.accepted);
            EXPECT_EQ(lines, 3u);
        } catch (const UsageError &error) {
            EXPECT_FALSE(c.accepted) << error.what();
        }
    }
}

#if !defined(_WIN32)
TEST_F(InputLimitsTest, PipeOrDeviceIsRefusedAtOnce)
{
    const std::string path = (folder / "pipe").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // A pipe would block for ever if it were opened, /dev/zero would never end a line.
    for (const std::string &special : {path, std::string("/dev/zero")}) {
        for (const Reader &reader : Readers(special)) {
            SCOPED_TRACE(special + ", " + reader.arguments[1]);
            const auto run = RunTool(reader.arguments);
            EXPECT_EQ(run.exitCode, 2);
            EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
        }
    }
}
#endif

} // namespace
