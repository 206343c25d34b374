#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi.h"
#include "colour/cmf_file.h"
#include "base/file_open.h"
#include "support/calib_fixtures.h"

using namespace orvi;

namespace {

double Value(int i)
{
    return (i - 500) * 0.125;
}

// The marker, count numbers joined by separator(i) after number i, and the marker again.
std::string CMFText(int count, const std::function<std::string(int)> &separator)
{
    std::string text = "<CMFDATA>\n";
    for (int i = 0; i < count; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "%.3f", Value(i));
        text += number + separator(i);
    }
    return text + "<CMFDATA>\n";
}

enum class Source {
    kText,
    kFile
};

// Every case runs through both readers: from a file's text and from the file.
class CMFFileTest : public ::testing::TestWithParam<Source> {
protected:
    OrviStatus_t Read(const std::string &text)
    {
        values.assign(1053, -1.0);
        if (GetParam() == Source::kText) {
            return ReadCMFData(text, values.data());
        }
        const std::string path = folder.Write("cmf" + std::to_string(files++) + ".txt", text);
        FilePtr file = OpenUtf8Path(path.c_str(), "r");
        EXPECT_NE(file, nullptr);
        return ReadCMFData(file.get(), values.data());
    }

    orvi_test::TempFolder folder;
    std::vector<double> values;
    int files = 0;
};

TEST_P(CMFFileTest, AcceptedLayouts)
{
    struct Layout {
        const char *name;
        std::string text;
    };
    const std::string lines = CMFText(1053, [](int) { return "\n"; });
    const Layout layouts[] = {
        {"comma and blank", CMFText(1053, [](int) { return ", "; })},
        {"new lines only", lines},
        {"commas only", CMFText(1053, [](int i) { return i == 1052 ? "" : ","; })},
        {"comma, then lines", CMFText(1053, [](int) { return ",\r\n\t"; })},
        {"first number right after the marker",
         "<CMFDATA>" + CMFText(1053, [](int) { return " "; }).substr(10)},
        {"marker right after the last number", lines.substr(0, lines.size() - 11) + "<CMFDATA>"},
        {"text after the second marker",
         CMFText(1053, [](int) { return " "; }) + "anything 1 2 3,,,"},
    };
    for (const Layout &layout : layouts) {
        ASSERT_EQ(Read(layout.text), OrviSuccess) << layout.name;
        for (int i = 0; i < 1053; ++i) {
            ASSERT_EQ(values[static_cast<size_t>(i)], Value(i)) << layout.name << " value " << i;
        }
    }
}

TEST_P(CMFFileTest, RefusedLayouts)
{
    struct Layout {
        const char *name;
        std::string text;
    };
    const std::string blankComma = CMFText(1053, [](int i) { return i == 40 ? " ," : " "; });
    const std::string blanks = CMFText(1053, [](int) { return " "; });
    const Layout layouts[] = {
        {"1052 numbers", CMFText(1052, [](int) { return " "; })},
        {"1054 numbers", CMFText(1054, [](int) { return " "; })},
        {"blank before a comma", blankComma},
        {"two commas", CMFText(1053, [](int i) { return i == 7 ? ",," : ","; })},
        {"empty file", ""},
        {"short marker", "<CMFDATA " + blanks.substr(10)},
        {"other marker", "<CMFDATAX" + blanks.substr(9)},
        {"no second marker", blanks.substr(0, blanks.size() - 11)},
        {"a word among the numbers", CMFText(1053, [](int i) { return i == 3 ? " x " : " "; })},
    };
    for (const Layout &layout : layouts) {
        EXPECT_EQ(Read(layout.text), OrviErrCMFFileFormat) << layout.name;
    }
    // The blank-then-comma file fails at the number after the comma, not before it.
    Read(blankComma);
    EXPECT_EQ(values[40], Value(40));
    EXPECT_EQ(values[41], -1.0);
}

TEST_P(CMFFileTest, NumbersAsDecimalFloatingPointText)
{
    std::string text = "<CMFDATA> +1.5e2, -.25 7. 1E-3, 2e400 -1e-400 5e+";
    std::string rest;
    for (int i = 7; i < 1053; ++i) {
        rest += " 1";
    }
    ASSERT_EQ(Read(text + "0" + rest + " <CMFDATA>"), OrviSuccess);
    EXPECT_EQ(values[0], 150.0);
    EXPECT_EQ(values[1], -0.25);
    EXPECT_EQ(values[2], 7.0);
    EXPECT_EQ(values[3], 0.001);
    EXPECT_EQ(values[4], std::numeric_limits<double>::infinity());
    EXPECT_EQ(values[5], 0.0);
    EXPECT_TRUE(std::signbit(values[5]));
    EXPECT_EQ(values[6], 5.0);
    // An exponent without digits is not part of the number: "5e" leaves "e" as the next token.
    EXPECT_EQ(Read(text + " " + rest.substr(1) + " <CMFDATA>"), OrviErrCMFFileFormat);
}

TEST_P(CMFFileTest, NumbersLongerThanAnyRealOneAreRefused)
{
    std::string others;
    for (int i = 1; i < 1053; ++i) {
        others += " 1";
    }
    const std::string longest = "1" + std::string(255, '0'); // 256 characters
    ASSERT_EQ(Read("<CMFDATA> " + longest + others + " <CMFDATA>"), OrviSuccess);
    EXPECT_EQ(values[0], 1e255);
    // Taken as two numbers, a long one would leave exactly 1053 before the marker.
    const std::string oneFewer = others.substr(2);
    for (const std::string &tooLong :
         {longest + "0", "0." + std::string(300, '0') + "1", "1e" + std::string(300, '0') + "1"}) {
        for (const std::string &rest : {others, oneFewer}) {
            EXPECT_EQ(Read("<CMFDATA> " + tooLong + rest + " <CMFDATA>"), OrviErrCMFFileFormat)
                << tooLong.size() << " characters, then " << rest.size() / 2 << " numbers";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, CMFFileTest, ::testing::Values(Source::kText, Source::kFile),
                         [](const ::testing::TestParamInfo<Source> &info) {
                             return info.param == Source::kText ? "Text" : "File";
                         });

} // namespace
