// Writing CGATS: what is written reads back cell for cell (here and through Little CMS's own
// reader), numbers round-trip exact, and a text that would break the file is refused.
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "colourlib/file_test_support.h"

namespace orvc_test {
namespace {

std::string Written(const OrvcCgats_t *cgats)
{
    size_t needed = 0;
    EXPECT_EQ(OrvcCgatsWrite(cgats, nullptr, 0, &needed, nullptr, 0), OrvcErrBufferTooSmall);
    std::string text(needed, '\0');
    char why[256] = "";
    EXPECT_EQ(OrvcCgatsWrite(cgats, text.data(), text.size(), &needed, why, sizeof why), OrvcOk)
        << why;
    text.resize(needed - 1);
    return text;
}

std::string Number(double value)
{
    char text[ORVC_NUMBER_TEXT_SIZE];
    EXPECT_EQ(OrvcCgatsFormatNumber(value, text, sizeof text), OrvcOk);
    return text;
}

TEST(CgatsWrite, WhatIsWrittenReadsBackCellForCell)
{
    OrvcCgats_t *created = nullptr;
    ASSERT_EQ(OrvcCgatsCreate(&created), OrvcOk);
    const Cgats cgats(created);
    const std::vector<std::pair<std::string, std::string>> keywords = {
        {"DISPLAY", "Office 27\""}, {"DESCRIPTOR", "it's here"},
        {"ORIGINATOR", ""},        {"NOTE", "caf\xC3\xA9\t# not a comment"}};
    const std::vector<std::string> fields = {"SAMPLE_ID", "XYZ_X", "STRING", "NAME"};
    const std::vector<std::vector<std::string>> sets = {
        {"1", Number(0.1 + 0.2), "two words", ""},
        {"007", Number(3.28e-310), "#hash", "27\""},
        {"3", Number(-std::numeric_limits<double>::infinity()), "it's", "caf\xC3\xA9"}};
    for (const char *type : {"CTI3", "CAL"}) {
        OrvcCgatsTable_t *table = nullptr;
        ASSERT_EQ(OrvcCgatsAddTable(cgats.get(), type, &table, nullptr, 0), OrvcOk);
        for (const auto &[name, value] : keywords) {
            ASSERT_EQ(OrvcCgatsSetKeyword(table, name.c_str(), value.c_str(), nullptr, 0), OrvcOk)
                << name;
        }
        std::vector<const char *> names;
        for (const std::string &field : fields) {
            names.push_back(field.c_str());
        }
        ASSERT_EQ(OrvcCgatsSetFields(table, 4, names.data(), nullptr, 0), OrvcOk);
        for (const auto &set : sets) {
            std::vector<const char *> cells;
            for (const std::string &cell : set) {
                cells.push_back(cell.c_str());
            }
            ASSERT_EQ(OrvcCgatsAddSet(table, cells.data(), nullptr, 0), OrvcOk);
        }
    }
    // Setting a keyword again replaces its value in place.
    ASSERT_EQ(OrvcCgatsSetKeyword(OrvcCgatsTableAt(cgats.get(), 1), "display", "Office 27\"",
                                  nullptr, 0),
              OrvcOk);

    const std::string text = Written(cgats.get());
    const CgatsRead read = ReadCgats(text);
    ASSERT_EQ(read.status, OrvcOk) << read.why << "\n" << text;
    ASSERT_EQ(OrvcCgatsTableCount(read.cgats.get()), 2u);
    for (uint32_t t = 0; t < 2; ++t) {
        const OrvcCgatsTable_t *table = OrvcCgatsTableAt(read.cgats.get(), t);
        ASSERT_EQ(OrvcCgatsKeywordCount(table), keywords.size());
        for (uint32_t i = 0; i < keywords.size(); ++i) {
            const char *name = nullptr;
            const char *value = nullptr;
            ASSERT_EQ(OrvcCgatsKeywordAt(table, i, &name, &value), OrvcOk);
            EXPECT_EQ(name, keywords[i].first);
            EXPECT_EQ(value, keywords[i].second) << text;
        }
        for (uint32_t set = 0; set < sets.size(); ++set) {
            for (uint32_t field = 0; field < fields.size(); ++field) {
                EXPECT_EQ(Cell(read.cgats.get(), t, set, field), sets[set][field])
                    << t << set << field << "\n"
                    << text;
            }
        }
    }
    // Another reader of CGATS sees the same display name and numbers: Little CMS itself.
    cmsHANDLE it8 = cmsIT8LoadFromMem(nullptr, text.data(), static_cast<cmsUInt32Number>(text.size()));
    ASSERT_NE(it8, nullptr) << text;
    EXPECT_STREQ(cmsIT8GetProperty(it8, "DISPLAY"), "Office 27\"");
    EXPECT_STREQ(cmsIT8GetDataRowCol(it8, 0, 2), "two words");
    cmsIT8Free(it8);
}

TEST(CgatsWrite, NumbersRoundTripExactly)
{
    std::mt19937_64 random(24);
    std::vector<double> values = {0.0, -0.0, 1.0 / 3.0, 683.002, 5e-324, 1.7976931348623157e308};
    for (int i = 0; i < 2000; ++i) {
        const uint64_t bits = random();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    for (double value : values) {
        const std::string text = Number(value);
        EXPECT_LE(text.size(), 24u);
        OrvcCgats_t *cgats = nullptr;
        const std::string file = "T\nNUMBER_OF_FIELDS 1\nBEGIN_DATA_FORMAT\nV\nEND_DATA_FORMAT\n"
                                 "NUMBER_OF_SETS 1\nBEGIN_DATA\n" +
                                 text + "\nEND_DATA\n";
        ASSERT_EQ(OrvcCgatsRead(file.data(), file.size(), "n", &cgats, nullptr, 0), OrvcOk) << text;
        double back = 1.0;
        ASSERT_EQ(OrvcCgatsCellNumber(OrvcCgatsTableAt(cgats, 0), 0, 0, &back, nullptr, 0), OrvcOk);
        OrvcCgatsFree(cgats);
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
    EXPECT_EQ(Number(std::nan("")), "nan");
    char small[4];
    EXPECT_EQ(OrvcCgatsFormatNumber(0.125, small, sizeof small), OrvcErrBufferTooSmall);
}

TEST(CgatsWrite, TextsThatWouldBreakTheFileAreRefused)
{
    OrvcCgats_t *created = nullptr;
    ASSERT_EQ(OrvcCgatsCreate(&created), OrvcOk);
    const Cgats cgats(created);
    char why[256] = "";
    const std::string longType(65, 'T');
    for (const char *type : {"", "1ST", "CCMX X", "CC\"MX", longType.c_str()}) {
        EXPECT_EQ(OrvcCgatsAddTable(cgats.get(), type, nullptr, why, sizeof why),
                  OrvcErrTextNotWritable)
            << type;
    }
    EXPECT_EQ(OrvcCgatsTableCount(cgats.get()), 0u);
    OrvcCgatsTable_t *table = nullptr;
    ASSERT_EQ(OrvcCgatsAddTable(cgats.get(), "CGATS.17", &table, nullptr, 0), OrvcOk);
    const struct {
        const char *name;
        std::string value;
        const char *why;
    } keywords[] = {
        {"DISPLAY", "two\nlines", "the value of DISPLAY cannot be written into a CGATS file: it "
                                  "holds a line break or another control character"},
        {"DISPLAY", "both \" and '", "the value of DISPLAY cannot be written into a CGATS file: "
                                     "it holds both a double and a single quote"},
        {"DISPLAY", std::string(1023, 'x'), "the value of DISPLAY cannot be written into a CGATS "
                                            "file: it is longer than 1022 bytes"},
        {"NUMBER_OF_SETS", "3", "the keyword 'NUMBER_OF_SETS' is not a CGATS name"},
        {"BEGIN_DATA", "x", "the keyword 'BEGIN_DATA' is not a CGATS name"},
        {"TWO WORDS", "x", "the keyword 'TWO WORDS' is not a CGATS name"},
        {"1ST", "x", "the keyword '1ST' is not a CGATS name"},
    };
    for (const auto &k : keywords) {
        EXPECT_EQ(OrvcCgatsSetKeyword(table, k.name, k.value.c_str(), why, sizeof why),
                  OrvcErrTextNotWritable)
            << k.name;
        EXPECT_EQ(std::string(why).rfind(k.why, 0), 0u) << why;
    }
    EXPECT_EQ(OrvcCgatsKeywordCount(table), 0u);
    const char *twice[] = {"A", "a"};
    EXPECT_EQ(OrvcCgatsSetFields(table, 2, twice, why, sizeof why), OrvcErrTextNotWritable);
    EXPECT_STREQ(why, "the data format: the field a is named twice");
    const char *fields[] = {"A", "B"};
    ASSERT_EQ(OrvcCgatsSetFields(table, 2, fields, nullptr, 0), OrvcOk);
    const char *quoteAndBlank[] = {"1", "27\" wide"};
    EXPECT_EQ(OrvcCgatsAddSet(table, quoteAndBlank, why, sizeof why), OrvcErrTextNotWritable);
    EXPECT_STREQ(why, "set 1, B cannot be written into a CGATS file: it holds both a double quote "
                      "and a blank");
    const char *lineBreak[] = {"1", "a\rb"};
    EXPECT_EQ(OrvcCgatsAddSet(table, lineBreak, nullptr, 0), OrvcErrTextNotWritable);
    EXPECT_EQ(OrvcCgatsSetCount(table), 0u);
    // A table without sets has nothing Little CMS could read back.
    size_t needed = 0;
    EXPECT_EQ(OrvcCgatsWrite(cgats.get(), nullptr, 0, &needed, why, sizeof why),
              OrvcErrTextNotWritable);
    EXPECT_STREQ(why, "table 1: a table holds 1 to 32766 sets, not 0");
}

} // namespace
} // namespace orvc_test
