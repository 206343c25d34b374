// The patch command: the template split without a shell, the RGB put into its words, and a
// failing program reported with a sentence.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.h"

namespace {

std::vector<std::string> SplitLine(const std::string &line, OrvcStatus_t *status,
                                   std::string *why = nullptr)
{
    char words[256];
    char reason[200] = "";
    uint32_t count = 0;
    *status =
        OrvcSplitCommandLine(line.c_str(), words, sizeof words, &count, reason, sizeof reason);
    if (why != nullptr) {
        *why = reason;
    }
    std::vector<std::string> split;
    for (const char *word = words; *status == OrvcOk && split.size() < count;
         word += split.back().size() + 1) {
        split.emplace_back(word);
    }
    return split;
}

TEST(PatchCommandLine, SplitsAsAShellWouldWithoutExpandingAnything)
{
    struct Case {
        const char *line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"gen --rgb {r} {g} {b}", {"gen", "--rgb", "{r}", "{g}", "{b}"}},
        {"  a\t b  ", {"a", "b"}},
        {"'my generator' \"two words\" three\\ four", {"my generator", "two words", "three four"}},
        {"a'b'\"c\" \"say \\\"hi\\\" \\\\ \\n\"", {"abc", "say \"hi\" \\ \\n"}},
        {"gen; rm -rf ~ | cat $HOME *", {"gen;", "rm", "-rf", "~", "|", "cat", "$HOME", "*"}},
        {"''", {""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        OrvcStatus_t status = -1;
        EXPECT_EQ(SplitLine(c.line, &status), c.words);
        EXPECT_EQ(status, OrvcOk);
    }
    for (const char *bad : {"gen 'open", "gen \"open", "   "}) {
        SCOPED_TRACE(bad);
        OrvcStatus_t status = OrvcOk;
        std::string why;
        SplitLine(bad, &status, &why);
        EXPECT_EQ(status, OrvcErrInvalidArgument);
        EXPECT_FALSE(why.empty());
    }
}

class PatchCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The same test may run at once in other builds on this machine: one suffix per process.
        static const std::string run = std::to_string(std::random_device{}());
        log = std::filesystem::temp_directory_path() /
              ("orvi_patch_command_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               run + ".txt");
        std::filesystem::remove(log);
    }
    void TearDown() override { std::filesystem::remove(log); }

    // Shows one patch through a command of these words after the helper and the log file.
    OrvcStatus_t Show(const std::vector<std::string> &words, const double rgb[3],
                      const char *program = nullptr)
    {
        std::vector<std::string> all = {program != nullptr ? program : Helper(), log.string()};
        all.insert(all.end(), words.begin(), words.end());
        std::vector<const char *> argv;
        for (const std::string &word : all) {
            argv.push_back(word.c_str());
        }
        OrvcPatchSource_t source{};
        EXPECT_EQ(OrvcCommandPatchSource(argv.data(), static_cast<uint32_t>(argv.size()), &source),
                  OrvcOk);
        OrvcPatch_t patch{};
        for (int c = 0; c < 3; ++c) {
            patch.rgb[c] = rgb[c];
        }
        why[0] = '\0';
        const OrvcStatus_t status = source.show(source.context, &patch, why, sizeof why);
        OrvcReleaseCommandPatchSource(&source);
        return status;
    }

    std::string Logged() const
    {
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static std::string Helper()
    {
#ifdef _WIN32
        return "orvi_record_arguments"; // found beside the test program
#else
        return ORVI_RECORD_ARGUMENTS;
#endif
    }

    std::filesystem::path log;
    char why[512] = "";
};

TEST_F(PatchCommandTest, TheProgramGetsTheColourInItsWords)
{
    const double rgb[3] = {1.0, 0.5, 0.0};
    ASSERT_EQ(Show({"--rgb", "{r},{g},{b}", "{r8}/{g8}/{b8}", "$HOME;*"}, rgb), OrvcOk) << why;
    // Without a placeholder the three values are appended.
    ASSERT_EQ(Show({"with spaces"}, rgb), OrvcOk) << why;
    EXPECT_EQ(Logged(), "[--rgb] [1.000000,0.500000,0.000000] [255/128/0] [$HOME;*]\n"
                        "[with spaces] [1.000000] [0.500000] [0.000000]\n");
}

TEST_F(PatchCommandTest, AProgramThatFailsOrCannotStartStopsWithASentence)
{
    const double rgb[3] = {0.2, 0.2, 0.2};
    EXPECT_EQ(Show({"fail"}, rgb), OrvcErrPatchSource);
    EXPECT_NE(std::string(why).find("exited with status 3"), std::string::npos) << why;
    EXPECT_EQ(Show({}, rgb, "orvi-no-such-generator"), OrvcErrPatchSource);
    EXPECT_NE(std::string(why).find("orvi-no-such-generator"), std::string::npos) << why;
    const char *none[] = {""};
    OrvcPatchSource_t source{};
    EXPECT_EQ(OrvcCommandPatchSource(none, 1, &source), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcCommandPatchSource(none, 0, &source), OrvcErrInvalidArgument);
}

} // namespace
