// The colour files in C++ (orvi_colour.hpp) against the C calls they wrap.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.hpp"

namespace {

const std::string kCcmx = "CCMX\nDESCRIPTOR \"fit\"\nDISPLAY 'Office 27\"'\n"
                          "NUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nXYZ_X XYZ_Y XYZ_Z\n"
                          "END_DATA_FORMAT\nNUMBER_OF_SETS 3\nBEGIN_DATA\n1.1 0.02 0\n"
                          "0 0.95 0.3333333333333333\n0.01 0 1.2\nEND_DATA\n";

TEST(ColourFilesWrapper, CorrectionsAreTheCStructuresAndRoundTrip)
{
    const orvi::colour::Ccmx ccmx = orvi::colour::read_ccmx(kCcmx, "m.ccmx");
    OrvcCcmx_t c{};
    ASSERT_EQ(OrvcCcmxRead(kCcmx.data(), kCcmx.size(), "m.ccmx", &c, nullptr, 0), OrvcOk);
    EXPECT_EQ(std::memcmp(ccmx.matrix.data(), c.matrix, sizeof c.matrix), 0);
    EXPECT_EQ(ccmx.display, "Office 27\"");
    const orvi::colour::Ccmx back = orvi::colour::read_ccmx(orvi::colour::write_ccmx(ccmx));
    EXPECT_EQ(back.matrix, ccmx.matrix);
    EXPECT_EQ(back.display, ccmx.display);
    const orvi::XYZ corrected = orvi::colour::apply(ccmx, orvi::XYZ{40.0, 50.0, 60.0});
    EXPECT_EQ(corrected.Y, 0.95 * 50.0 + 0.3333333333333333 * 60.0);
}

TEST(ColourFilesWrapper, ARefusalIsAFileErrorWithTheLibrarysSentence)
{
    try {
        orvi::colour::read_ccmx("CCMX\nDISPLAY \"Office\n", "m.ccmx");
        FAIL() << "no error";
    } catch (const orvi::colour::FileError &error) {
        EXPECT_EQ(error.status(), OrvcErrFileSyntax);
        EXPECT_STREQ(error.what(), "m.ccmx: line 2: a quote that is not closed on its line");
    }
    orvi::colour::Ccmx ccmx;
    ccmx.display = "two\nlines";
    EXPECT_THROW(orvi::colour::write_ccmx(ccmx), orvi::colour::FileError);
}

TEST(ColourFilesWrapper, TablesRoundTripCellForCell)
{
    orvi::colour::CgatsTable table;
    table.sheet_type = "CTI3";
    table.keywords = {{"DESCRIPTOR", "it's here"}, {"NOTE", ""}};
    table.fields = {"SAMPLE_ID", "XYZ_Y"};
    table.sets = {{"007", orvi::colour::format_number(0.1 + 0.2)}, {"2", "two words"}};
    const auto back = orvi::colour::read_cgats(orvi::colour::write_cgats({table}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].sheet_type, table.sheet_type);
    EXPECT_EQ(back[0].keywords, table.keywords);
    EXPECT_EQ(back[0].fields, table.fields);
    EXPECT_EQ(back[0].sets, table.sets);
    EXPECT_EQ(back[0].keyword("note"), "");
    EXPECT_EQ(back[0].field("xyz_y"), 1u);
    EXPECT_EQ(std::stod(back[0].sets[0][1]), 0.1 + 0.2);
}

} // namespace
