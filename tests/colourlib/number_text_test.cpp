#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "orvi_colour.h"

namespace {

OrvcStatus_t Parse(const std::string &text, double &value)
{
    return OrvcParseNumber(text.data(), text.size(), &value);
}

TEST(OrvcParseNumber, ReadsEveryDecimalFormExactlyAsWritten)
{
    struct Case {
        const char *text;
        double value;
    };
    const Case cases[] = {
        {"0", 0.0},
        {"42", 42.0},
        {"-7.25", -7.25},
        {"+0.5", 0.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1E+3", 1000.0},
        {"2.5e-3", 0.0025},
        {"0.1", 0.1}, // correctly rounded: the double nearest to 1/10
        {"683.002", 683.002},
        {"3.28e-310", 3.28e-310}, // subnormal
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"00012", 12.0},
        {"1e-400", 0.0}, // below the smallest subnormal: the nearest double
        {"0e999999999999", 0.0},
    };
    for (const Case &c : cases) {
        double value = -1.0;
        EXPECT_EQ(Parse(c.text, value), OrvcOk) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
    double negativeZero = 1.0;
    ASSERT_EQ(Parse("-1e-400", negativeZero), OrvcOk);
    EXPECT_TRUE(negativeZero == 0.0 && std::signbit(negativeZero));
}

TEST(OrvcParseNumber, RefusesWhatIsNotOneFiniteDecimalNumber)
{
    struct Case {
        const char *text;
        OrvcStatus_t status;
    };
    const Case cases[] = {
        {"", OrvcErrNotANumber},
        {" 1", OrvcErrNotANumber},
        {"1 ", OrvcErrNotANumber},
        {"0,5", OrvcErrNotANumber}, // a decimal comma
        {"1.2.3", OrvcErrNotANumber},
        {".", OrvcErrNotANumber},
        {"-", OrvcErrNotANumber},
        {"+-1", OrvcErrNotANumber},
        {"1e", OrvcErrNotANumber},
        {"1e+", OrvcErrNotANumber},
        {"e5", OrvcErrNotANumber},
        {"0x1p3", OrvcErrNotANumber},
        {"inf", OrvcErrNotANumber},
        {"-Infinity", OrvcErrNotANumber},
        {"nan", OrvcErrNotANumber},
        {"12abc", OrvcErrNotANumber},
        {"1e400", OrvcErrNumberOutOfRange},
        {"-2.5e308", OrvcErrNumberOutOfRange},
        {"0.001e312", OrvcErrNumberOutOfRange},
    };
    for (const Case &c : cases) {
        double value = -1.0;
        EXPECT_EQ(Parse(c.text, value), c.status) << "'" << c.text << "'";
        EXPECT_EQ(value, -1.0) << "'" << c.text << "'";
    }
}

TEST(OrvcParseNumber, ReadsOnlyTheGivenLengthAndChecksItsPointers)
{
    // A cell inside a longer line: the bytes after it are not read.
    const char line[] = "380 0.0102";
    double value = -1.0;
    ASSERT_EQ(OrvcParseNumber(line, 3, &value), OrvcOk);
    EXPECT_EQ(value, 380.0);
    EXPECT_EQ(OrvcParseNumber(line + 4, std::strlen(line + 4), &value), OrvcOk);
    EXPECT_EQ(value, 0.0102);
    EXPECT_EQ(OrvcParseNumber(nullptr, 0, &value), OrvcErrNotANumber);
    EXPECT_EQ(OrvcParseNumber(nullptr, 3, &value), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcParseNumber(line, 3, nullptr), OrvcErrInvalidArgument);
}

TEST(OrvcParseNumber, IgnoresTheProgramsLocale)
{
    // Where the locale's decimal separator is a comma, the point still is the separator.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    bool changed = false;
    for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "German_Germany.1252"}) {
        if (std::setlocale(LC_NUMERIC, name)) {
            changed = true;
            break;
        }
    }
    double point = -1.0;
    double comma = -1.0;
    const OrvcStatus_t pointStatus = Parse("0.25", point);
    const OrvcStatus_t commaStatus = Parse("0,25", comma);
    std::setlocale(LC_NUMERIC, previous.c_str());
    if (!changed) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(pointStatus, OrvcOk);
    EXPECT_EQ(point, 0.25);
    EXPECT_EQ(commaStatus, OrvcErrNotANumber);
}

} // namespace
