// CCMX corrections: written and read back exactly, applied, and refused where unusable.
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "colourlib/file_test_support.h"

namespace orvc_test {
namespace {

// A correction with a repeatable random matrix and fixed texts is sent through the CCMX writer and
// reader, in memory and on disk, and must come back with the same matrix bits. The tests then
// apply it to a colour, feed the reader unusable texts and hand the writer unusable corrections.
// Most checks start from a fresh Correction() and spoil one thing, so a refusal has a single
// cause. SetText fills the fixed-size text fields, and CcmxText goes through the size query and
// the write that follows it.
void SetText(char (&field)[ORVC_CCMX_TEXT_SIZE], const std::string &text)
{
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), text.size());
}

OrvcCcmx_t Correction()
{
    OrvcCcmx_t ccmx{};
    // The seed is fixed, so a failure repeats from run to run. Drawn doubles need up to 17
    // significant digits, so a writer that rounds its numbers fails the comparison of the
    // matrices.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    for (double &m : ccmx.matrix) {
        m = value(random);
    }
    SetText(ccmx.descriptor, "Orvi correction fitted from patches.csv");
    SetText(ccmx.created, "2027-01-01T15:00:00Z");
    SetText(ccmx.instrument, "Orvi colorimeter: X, Y, Z");
    // The quote mark inside the text makes the writer deal with a quote within a quoted value.
    SetText(ccmx.display, "Office 27\"");
    SetText(ccmx.reference, "");
    return ccmx;
}

std::string CcmxText(const OrvcCcmx_t &ccmx)
{
    size_t needed = 0;
    // A null buffer asks only for the size: the call answers OrvcErrBufferTooSmall and sets
    // needed. EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_EQ(OrvcCcmxWrite(&ccmx, nullptr, 0, &needed, nullptr, 0), OrvcErrBufferTooSmall);
    std::string text(needed, '\0');
    EXPECT_EQ(OrvcCcmxWrite(&ccmx, text.data(), text.size(), &needed, nullptr, 0), OrvcOk);
    // The size counts the closing NUL, which is not part of the text, so the last byte is dropped.
    text.resize(needed - 1);
    return text;
}

TEST(Ccmx, WrittenCorrectionsReadBackExactlyAndApply)
{
    const OrvcCcmx_t written = Correction();
    const std::string text = CcmxText(written);
    OrvcCcmx_t read{};
    char why[256] = "";
    ASSERT_EQ(OrvcCcmxRead(text.data(), text.size(), "m.ccmx", &read, why, sizeof why), OrvcOk)
        << why << "\n"
        << text;
    // Comparing bytes is stricter than comparing numbers: 0.0 and -0.0 would differ here.
    EXPECT_EQ(std::memcmp(read.matrix, written.matrix, sizeof read.matrix), 0) << text;
    EXPECT_STREQ(read.display, "Office 27\"");
    EXPECT_STREQ(read.reference, "");
    EXPECT_STREQ(read.originator, "");
    EXPECT_STREQ(read.descriptor, written.descriptor);
    EXPECT_STREQ(read.created, written.created);

    const OrvcXYZ_t measured = {40.0, 50.0, 60.0};
    OrvcXYZ_t corrected{};
    ASSERT_EQ(OrvcCcmxApply(&read, &measured, &corrected), OrvcOk);
    const double *m = written.matrix;
    // The matrix lies row by row, so m[0] to m[2] give X and m[3] to m[5] give Y. There is no
    // tolerance: the library has to reach the very same doubles.
    EXPECT_EQ(corrected.X, m[0] * 40.0 + m[1] * 50.0 + m[2] * 60.0);
    EXPECT_EQ(corrected.Y, m[3] * 40.0 + m[4] * 50.0 + m[5] * 60.0);
    EXPECT_EQ(corrected.Z, m[6] * 40.0 + m[7] * 50.0 + m[8] * 60.0);
    // Input and output may be the same object. If X were stored before Y was worked out, Y would
    // be built from the corrected X and differ from the result above.
    OrvcXYZ_t inPlace = measured;
    ASSERT_EQ(OrvcCcmxApply(&read, &inPlace, &inPlace), OrvcOk);
    EXPECT_EQ(inPlace.Y, corrected.Y);
}

TEST(Ccmx, UnusableCorrectionsAreRefusedWithASentence)
{
    const std::string format =
        "NUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nXYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n";
    const std::string rows = "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 0 0\n0 1 0\n0 0 1\nEND_DATA\n";
    // The status tells the stage of the refusal: a wrong first word is a file type error, a broken
    // CGATS structure a syntax error, and a well-formed table that is no XYZ matrix a content
    // error.
    const struct {
        const char *name;
        std::string text;
        OrvcStatus_t status;
        const char *why;
    } cases[] = {
        {"another type", "CTI3\n" + format + rows, OrvcErrFileType,
         "m.ccmx is not a CCMX file (its CGATS type is 'CTI3')"},
        {"RGB", "CCMX\nCOLOR_REP \"RGB\"\n" + format + rows, OrvcErrFileContent,
         "m.ccmx: only XYZ corrections are supported, not RGB"},
        {"two rows",
         "CCMX\n" + format + "NUMBER_OF_SETS 2\nBEGIN_DATA\n1 0 0\n0 1 0\nEND_DATA\n",
         OrvcErrFileContent, "m.ccmx: a CCMX holds 3 matrix rows, found 2"},
        {"RGB fields",
         "CCMX\nNUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nRGB_R RGB_G RGB_B\nEND_DATA_FORMAT\n" +
             rows,
         OrvcErrFileContent, "m.ccmx: the CCMX has no XYZ_X field"},
        {"a word", "CCMX\n" + format + "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 0 0\n0 one 0\n0 0 1\nEND_DATA\n",
         OrvcErrFileContent, "m.ccmx: matrix row 2, XYZ_Y is not a number"},
        {"infinite", "CCMX\n" + format + "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 0 0\n0 1 0\n0 0 inf\nEND_DATA\n",
         OrvcErrFileContent, "m.ccmx: matrix row 3, XYZ_Z is not a number"},
        {"empty", "", OrvcErrFileSyntax, "m.ccmx is empty"},
        {"no data format", "CCMX\n" + rows, OrvcErrFileSyntax,
         "m.ccmx: line 3: BEGIN_DATA without a data format (no BEGIN_DATA_FORMAT section before it)"},
    };
    for (const auto &c : cases) {
        // The output starts as a filled correction, not zeros, so that a refused read that clears
        // or half fills it is noticed by the comparison below.
        OrvcCcmx_t ccmx = Correction();
        const OrvcCcmx_t before = ccmx;
        char why[256] = "";
        EXPECT_EQ(OrvcCcmxRead(c.text.data(), c.text.size(), "m.ccmx", &ccmx, why, sizeof why),
                  c.status)
            << c.name;
        EXPECT_STREQ(why, c.why) << c.name;
        EXPECT_EQ(std::memcmp(&ccmx, &before, sizeof ccmx), 0) << c.name << ": changed";
    }
}

TEST(Ccmx, CorrectionsThatCannotBeWrittenAreRefused)
{
    char why[256] = "";
    size_t needed = 0;
    OrvcCcmx_t ccmx = Correction();
    SetText(ccmx.display, "two\nlines");
    // Even the size query refuses: the answer is the text error, not OrvcErrBufferTooSmall.
    EXPECT_EQ(OrvcCcmxWrite(&ccmx, nullptr, 0, &needed, why, sizeof why), OrvcErrTextNotWritable);
    EXPECT_STREQ(why, "table 1: the value of DISPLAY cannot be written into a CGATS file: it "
                      "holds a line break or another control character");
    ccmx = Correction();
    ccmx.matrix[4] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(OrvcCcmxWrite(&ccmx, nullptr, 0, &needed, nullptr, 0), OrvcErrInvalidArgument);
    ccmx = Correction();
    // Every byte of the field is taken, so the writer has to look for the NUL within the field's
    // size and refuse when there is none.
    std::memset(ccmx.descriptor, 'x', sizeof ccmx.descriptor);
    EXPECT_EQ(OrvcCcmxWrite(&ccmx, nullptr, 0, &needed, nullptr, 0), OrvcErrInvalidArgument)
        << "a text without its NUL";
}

using CcmxFileTest = FolderTest;

TEST_F(CcmxFileTest, AFileWrittenIsTheFileRead)
{
    const OrvcCcmx_t written = Correction();
    char why[256] = "";
    ASSERT_EQ(OrvcCcmxWriteFile(&written, Path("m.ccmx").c_str(), why, sizeof why), OrvcOk) << why;
    OrvcCcmx_t read{};
    ASSERT_EQ(OrvcCcmxReadFile(Path("m.ccmx").c_str(), &read, why, sizeof why), OrvcOk) << why;
    EXPECT_EQ(std::memcmp(read.matrix, written.matrix, sizeof read.matrix), 0);
    // The parent folder does not exist, so the file cannot be created, and the reason names the
    // full path.
    EXPECT_EQ(OrvcCcmxWriteFile(&written, Path("no/such/folder.ccmx").c_str(), why, sizeof why),
              OrvcErrFileWrite);
    EXPECT_EQ(why, "cannot write " + Path("no/such/folder.ccmx"));
}

} // namespace
} // namespace orvc_test
