// Reading CGATS: what a malformed or hostile text gets (a refusal naming the line, never an abort
// or a huge allocation) and what a good one gives (every value exactly as written).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colourlib/file_test_support.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace orvc_test {
namespace {

// Texts put together from small pieces go through the CGATS reader, which has to refuse the
// malformed ones with the line and reason and keep the cells of good ones character for character.
// The in-memory tests use ReadCgats and Cell from the shared test support or call the library
// directly; the file tests go through OrvcCgatsReadFile. Structure is checked on reading, while a
// cell is judged as a number only when OrvcCgatsCellNumber asks for it. One test reads the files
// of colord-data where they are installed.
const std::string kFormat =
    "NUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nXYZ_X XYZ_Y XYZ_Z\nEND_DATA_FORMAT\n";
// The cases below cut these pieces by length: kData.substr(17) drops "NUMBER_OF_SETS 3" and its
// line break, kFormat.substr(19) drops "NUMBER_OF_FIELDS 3" and its own. A change to either first
// line has to change those numbers.
const std::string kData = "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 0 0\n0 1 0\n0 0 1\nEND_DATA\n";

TEST(CgatsRead, MalformedTextsAreRefusedWithTheLineAndTheReason)
{
    const struct {
        const char *name;
        std::string text;
        const char *reason; // what the sentence must hold after "test.cgats"
    } cases[] = {
        {"empty", "", " is empty"},
        {"blank", " \n\t\r\n", " is empty"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16),
         " is not a CGATS file: line 1: the character 0x89"},
        {"three words first", "CCMX is here\n" + kFormat + kData,
         " is not a CGATS file: line 1: the first line must name"},
        {"no data format", "CCMX\nNUMBER_OF_SETS 3\n" + kData.substr(17),
         ": line 3: BEGIN_DATA without a data format"},
        {"fields twice", "CCMX\nNUMBER_OF_FIELDS 3\nNUMBER_OF_FIELDS 500\n" + kFormat.substr(19) +
                             kData,
         ": line 3: NUMBER_OF_FIELDS is given twice (first on line 2)"},
        {"sets twice", "CCMX\n" + kFormat + "NUMBER_OF_SETS 3\n" + kData,
         ": line 7: NUMBER_OF_SETS is given twice"},
        {"2e9 sets", "CCMX\n" + kFormat + "NUMBER_OF_SETS 2000000000\n" + kData.substr(17),
         ": line 6: NUMBER_OF_SETS '2000000000' is not a whole number from 1 to 32766"},
        {"1e23 sets", "CCMX\n" + kFormat + "NUMBER_OF_SETS 1e23\n" + kData.substr(17),
         ": line 6: NUMBER_OF_SETS '1e23' is not a whole number"},
        {"fewer sets than claimed", "CCMX\n" + kFormat + "NUMBER_OF_SETS 4\n" + kData.substr(17),
         ": line 11: NUMBER_OF_SETS says 4 (line 6) but the data holds 3 sets"},
        {"more sets than claimed", "CCMX\n" + kFormat + "NUMBER_OF_SETS 2\n" + kData.substr(17),
         ": line 10: more sets than NUMBER_OF_SETS says (2, line 6)"},
        {"fields contradict", "CCMX\nNUMBER_OF_FIELDS 4\n" + kFormat.substr(19) + kData,
         ": line 5: NUMBER_OF_FIELDS says 4 but the data format names 3 fields"},
        {"format before count", "CCMX\n" + kFormat.substr(19) + kData,
         ": line 2: BEGIN_DATA_FORMAT before NUMBER_OF_FIELDS"},
        {"data before count", "CCMX\n" + kFormat + kData.substr(17),
         ": line 6: BEGIN_DATA before NUMBER_OF_SETS"},
        {"unterminated quote", "CCMX\nDESCRIPTOR \"Office 27\n" + kFormat + kData,
         ": line 2: a quote that is not closed on its line"},
        {"text after a quote", "CCMX\nDESCRIPTOR \"Office\"27\n" + kFormat + kData,
         ": line 2: text right after the closing quote"},
        {"stray line", "CCMX\nthis is stray\n" + kFormat + kData,
         ": line 2: a stray line: expected a keyword and its value, found 3 words"},
        {"keyword without value", "CCMX\nDESCRIPTOR\n" + kFormat + kData,
         ": line 2: the keyword DESCRIPTOR has no value"},
        {"keyword twice", "CCMX\nDISPLAY \"a\"\nDISPLAY \"b\"\n" + kFormat + kData,
         ": line 3: DISPLAY is given twice (first on line 2)"},
        {"truncated set", "CCMX\n" + kFormat + "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 0 0\n0 1\n0 0 1\n",
         ": line 9: set 2 has 2 values for 3 fields"},
        {"long set", "CCMX\n" + kFormat + "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 0 0 0\n",
         ": line 8: set 1 has 4 values for 3 fields"},
        {"no END_DATA", "CCMX\n" + kFormat + "NUMBER_OF_SETS 3\nBEGIN_DATA\n1 0 0\n0 1 0\n0 0 1\n",
         ": line 10: the file ends inside the data (no END_DATA)"},
        {"no END_DATA_FORMAT", "CCMX\nNUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nXYZ_X XYZ_Y XYZ_Z\n",
         ": line 4: the file ends inside the data format"},
        {"header only", "CCMX\nDESCRIPTOR \"x\"\n", ": line 2: the file ends without a data format"},
        {"include", "CCMX\n.INCLUDE \"/etc/passwd\"\n" + kFormat + kData,
         ": line 2: an .INCLUDE of another file"},
        {"NUL byte", "CCMX\n" + kFormat + std::string("NUMBER_OF_SETS 3\nBEGIN_DATA\n1 0 \0 0\n", 33),
         ": line 8: the character 0x00 outside quotes"},
        {"control character", "CCMX\nDESCRIPTOR \"a\x01z\"\n" + kFormat + kData,
         ": line 2: the control character 0x01"},
        {"UTF-8 outside quotes", "CCMX\nDESCRIPTOR caf\xC3\xA9\n" + kFormat + kData,
         ": line 2: the character 0xC3 outside quotes"},
        {"field named twice", "CCMX\nNUMBER_OF_FIELDS 3\nBEGIN_DATA_FORMAT\nA B A\nEND_DATA_FORMAT\n" +
                                  kData,
         ": line 4: the field A is named twice"},
        {"value too long", "CCMX\nDESCRIPTOR \"" + std::string(1023, 'x') + "\"\n" + kFormat + kData,
         ": line 2: the value of DESCRIPTOR is longer than 1022 characters"},
        {"stray line after the data", "CCMX\n" + kFormat + kData + "a b c\n",
         ": line 12: a stray line after END_DATA"},
        {"second table without data", "CCMX\n" + kFormat + kData + "CCMX\nDESCRIPTOR \"x\"\n",
         ": line 13: the file ends without a data format"},
    };
    for (const auto &c : cases) {
        // ReadCgats names the text "test.cgats", which is why that name stands before each reason.
        const CgatsRead read = ReadCgats(c.text);
        EXPECT_EQ(read.status, OrvcErrFileSyntax) << c.name << ": " << read.why;
        EXPECT_EQ(read.cgats, nullptr) << c.name;
        // rfind with position 0 finds the text only at the very start, so the sentence must begin
        // with the reason and may go on after it.
        EXPECT_EQ(read.why.rfind(std::string("test.cgats") + c.reason, 0), 0u)
            << c.name << ": " << read.why;
    }
}

// Little CMS would re-print unquoted numbers with 10 digits and read 007 as 7; the reader keeps
// every cell and keyword value as it stands, over several tables, CR LF lines and comments.
TEST(CgatsRead, ValuesAreKeptExactlyAsWritten)
{
    // The text gathers what a reader could trip over: a byte order mark, blanks after the sheet
    // type, a quote inside a comment, a double quote within single quotes, a # within quotes, a
    // declaration by KEYWORD, field names spread over two lines, an empty cell, and a blank line
    // between two tables.
    const std::string text = "\xEF\xBB\xBF"
                             "CTI1   \r\n"
                             "# a comment \"with a quote\r\n"
                             "DESCRIPTOR 'Office 27\"'\r\n"
                             "SPECTRAL_START_NM 380.000000000000001\r\n"
                             "WEIGHTING_FUNCTION \"ILLUMINANT, D65;OBSERVER, 2\"\r\n"
                             "KEYWORD \"LABEL_NOTE\"\r\n"
                             "LABEL_NOTE \"caf\xC3\xA9 #1\"\r\n"
                             "NUMBER_OF_FIELDS 4\r\n"
                             "BEGIN_DATA_FORMAT\r\n"
                             "SAMPLE_ID\r\nXYZ_X XYZ_Y STRING\r\n"
                             "END_DATA_FORMAT\r\n"
                             "NUMBER_OF_SETS 2\r\n"
                             "BEGIN_DATA\r\n"
                             "007 0.12345678901234567 3.28e-310 \"a b\" # trailing comment\r\n"
                             "0x1F -0 1e308 ''\r\n"
                             "END_DATA\r\n"
                             "\r\n"
                             "CTI2\r\n"
                             "NUMBER_OF_FIELDS 2\r\nBEGIN_DATA_FORMAT\r\nINDEX LABEL\r\n"
                             "END_DATA_FORMAT\r\n"
                             "NUMBER_OF_SETS 1\r\nBEGIN_DATA\r\n1 DESCRIPTOR\r\nEND_DATA\r\n";
    const CgatsRead read = ReadCgats(text);
    ASSERT_EQ(read.status, OrvcOk) << read.why;
    OrvcCgats_t *cgats = read.cgats.get();
    ASSERT_EQ(OrvcCgatsTableCount(cgats), 2u);
    const OrvcCgatsTable_t *first = OrvcCgatsTableAt(cgats, 0);
    EXPECT_STREQ(OrvcCgatsSheetType(first), "CTI1");
    EXPECT_STREQ(OrvcCgatsSheetType(OrvcCgatsTableAt(cgats, 1)), "CTI2");
    // The keywords are expected in the order of the file. The KEYWORD line that declares
    // LABEL_NOTE is not in the list, and neither are NUMBER_OF_FIELDS and NUMBER_OF_SETS.
    const std::vector<std::pair<std::string, std::string>> keywords = {
        {"DESCRIPTOR", "Office 27\""},
        {"SPECTRAL_START_NM", "380.000000000000001"},
        {"WEIGHTING_FUNCTION", "ILLUMINANT, D65;OBSERVER, 2"},
        {"LABEL_NOTE", "caf\xC3\xA9 #1"}};
    // ASSERT, because the loop below asks for each keyword by its index.
    ASSERT_EQ(OrvcCgatsKeywordCount(first), keywords.size()) << "the counts are not keywords";
    for (uint32_t i = 0; i < keywords.size(); ++i) {
        const char *name = nullptr;
        const char *value = nullptr;
        ASSERT_EQ(OrvcCgatsKeywordAt(first, i, &name, &value), OrvcOk);
        // One side is a std::string, so the characters are compared and not the pointers.
        EXPECT_EQ(name, keywords[i].first);
        EXPECT_EQ(value, keywords[i].second);
    }
    // Keywords are found whatever the case of their letters, and so are fields, as the search for
    // "xyz_y" shows.
    EXPECT_STREQ(OrvcCgatsKeyword(first, "descriptor"), "Office 27\"");
    EXPECT_EQ(OrvcCgatsKeyword(first, "NUMBER_OF_SETS"), nullptr);
    EXPECT_EQ(OrvcCgatsFieldCount(first), 4u);
    // Fields count from 0, so XYZ_Y, the third, is 2; a name that is not there gives -1.
    EXPECT_EQ(OrvcCgatsFindField(first, "xyz_y"), 2);
    EXPECT_EQ(OrvcCgatsFindField(first, "XYZ_Z"), -1);
    const std::vector<std::vector<std::string>> cells = {
        {"007", "0.12345678901234567", "3.28e-310", "a b"}, {"0x1F", "-0", "1e308", ""}};
    ASSERT_EQ(OrvcCgatsSetCount(first), 2u);
    for (uint32_t set = 0; set < 2; ++set) {
        for (uint32_t field = 0; field < 4; ++field) {
            EXPECT_EQ(Cell(cgats, 0, set, field), cells[set][field]) << set << field;
        }
    }
    // The table holds sets 0 and 1, so index 2 is the first one past the end.
    EXPECT_EQ(Cell(cgats, 0, 2, 0), "<none>");
    EXPECT_EQ(Cell(cgats, 1, 0, 0), "1");
    EXPECT_EQ(Cell(cgats, 1, 0, 1), "DESCRIPTOR") << "a LABEL that names a keyword stays as it is";

    double value = 0.0;
    ASSERT_EQ(OrvcCgatsCellNumber(first, 0, 1, &value, nullptr, 0), OrvcOk);
    EXPECT_EQ(value, 0.12345678901234567);
    ASSERT_EQ(OrvcCgatsCellNumber(first, 0, 2, &value, nullptr, 0), OrvcOk);
    // The value lies below the smallest normal double, about 2.2e-308. The C library's strtod may
    // report a range error for such numbers, so a reader that took each range error as a failure
    // would refuse it.
    EXPECT_EQ(value, 3.28e-310) << "a subnormal number is a number";
    char why[128] = "";
    // strtod would accept 0x1F as 31, so the reader needs a stricter rule than "strtod took it
    // all".
    EXPECT_EQ(OrvcCgatsCellNumber(first, 1, 0, &value, why, sizeof why), OrvcErrFileContent);
    // The sentence counts sets from 1, the call from 0: index 1 is set 2.
    EXPECT_STREQ(why, "test.cgats: set 2, SAMPLE_ID: '0x1F' is not a number");
    EXPECT_EQ(OrvcCgatsCellNumber(first, 1, 3, &value, nullptr, 0), OrvcErrFileContent);
    // A set that does not exist is the caller's mistake and gets another status than a cell that
    // holds no number.
    EXPECT_EQ(OrvcCgatsCellNumber(first, 2, 0, &value, nullptr, 0), OrvcErrInvalidArgument);
}

TEST(CgatsRead, RealFilesOfColordDataAreRead)
{
    const std::filesystem::path root = "/usr/share/colord";
    // The files belong to a system package, so the test is skipped, not failed, where it is not
    // installed.
    if (!std::filesystem::exists(root)) {
        GTEST_SKIP() << "Debian's colord-data is not installed";
    }
    int files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        // Other files in the folder are passed over, as only these three kinds are read as CGATS
        // here.
        if (extension != ".sp" && extension != ".ti1" && extension != ".cmf") {
            continue;
        }
        OrvcCgats_t *cgats = nullptr;
        char why[512] = "";
        // EXPECT lets the loop go on to the other files, so one run names each file that fails.
        EXPECT_EQ(OrvcCgatsReadFile(entry.path().string().c_str(), &cgats, why, sizeof why),
                  OrvcOk)
            << why;
        const OrvcCgatsTable_t *table = OrvcCgatsTableAt(cgats, 0);
        EXPECT_GE(OrvcCgatsSetCount(table), 1u) << entry.path();
        // Every illuminant's spectrum reads, its field names in nanometres or (CIE A) in
        // thousandths of one; CIE A and D65 are 1 at 560 nm, a band of both.
        double spectrum[ORVC_SPECTRUM_SAMPLES] = {};
        // Only these files are asked for a spectrum; for the others it is enough that they hold at
        // least one set.
        if (entry.path().parent_path().filename() == "illuminant") {
            EXPECT_EQ(OrvcCgatsSpectrum(table, 0, spectrum, why, sizeof why), OrvcOk) << why;
            const std::string name = entry.path().filename().string();
            if (name == "CIE-A.sp" || name == "CIE-D65.sp") {
                // The index is the wavelength less the first one of the grid. As 560 nm is a band
                // of both files, its value is taken over without interpolation and can be compared
                // exactly.
                EXPECT_EQ(spectrum[560 - ORVC_SPECTRUM_FIRST_NM], 1.0) << name;
            }
        }
        // The raw pointer is freed in each round. The checks above are EXPECTs, which do not leave
        // the function, so this line is still reached when one fails.
        OrvcCgatsFree(cgats);
        ++files;
    }
    // Without a lower limit the test would pass having read nothing, for instance if the folder
    // were there but empty.
    EXPECT_GE(files, 20);
}

using CgatsFileTest = FolderTest;

TEST_F(CgatsFileTest, WhatIsNoFileOrTooLargeIsRefusedBeforeItIsRead)
{
    // The temporary stream is closed at the end of this statement, before the file is resized.
    std::ofstream(Path("big.cgats")).put('x');
    // One byte past the limit is the smallest size that must be refused. Growing the file by
    // resizing saves writing 16 MiB.
    std::filesystem::resize_file(Path("big.cgats"), ORVC_CGATS_MAX_SIZE + 1u);
    std::filesystem::create_directory(Path("folder.cgats"));
    struct Case {
        std::string path;
        OrvcStatus_t status;
        std::string why;
    };
    std::vector<Case> cases = {
        {Path("missing.cgats"), OrvcErrFileOpen,
         "cannot open " + Path("missing.cgats") + ": there is no such file"},
        {Path("folder.cgats"), OrvcErrFileNotRegular,
         "cannot read " + Path("folder.cgats") + ": it is a directory"},
        {Path("big.cgats"), OrvcErrFileTooLarge,
         Path("big.cgats") + " is larger than the 16 MiB a file of its kind may have"},
    };
#ifndef _WIN32
    // Opening a pipe would wait for a writer that never comes.
    ASSERT_EQ(mkfifo(Path("pipe.cgats").c_str(), 0600), 0);
    // This case exists only where mkfifo does. It must be added before the loop, which runs all
    // cases the same way.
    cases.push_back({Path("pipe.cgats"), OrvcErrFileNotRegular,
                     "cannot read " + Path("pipe.cgats") +
                         ": it is not a regular file (a pipe or a device)"});
#endif
    for (const Case &c : cases) {
        OrvcCgats_t *cgats = nullptr;
        char why[512] = "";
        EXPECT_EQ(OrvcCgatsReadFile(c.path.c_str(), &cgats, why, sizeof why), c.status) << c.path;
        EXPECT_EQ(why, c.why);
        // The pointer is set to null anew for each case, so this shows that a refused file hands
        // out nothing to free.
        EXPECT_EQ(cgats, nullptr);
    }
    // The limit holds for texts in memory too. This one is all blanks, which would be a syntax
    // error (" is empty") if it were read, so the status shows that the size is checked first.
    const std::string big(ORVC_CGATS_MAX_SIZE + 1u, ' ');
    EXPECT_EQ(ReadCgats(big).status, OrvcErrFileTooLarge);
}

TEST(CgatsRead, ArgumentsAreChecked)
{
    OrvcCgats_t *cgats = nullptr;
    // A null text is refused only because it claims 3 bytes. These calls also pass no buffer for
    // the reason, which is allowed.
    EXPECT_EQ(OrvcCgatsRead(nullptr, 3, "x", &cgats, nullptr, 0), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcCgatsRead("CCMX", 4, "x", nullptr, nullptr, 0), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcCgatsReadFile(nullptr, &cgats, nullptr, 0), OrvcErrInvalidArgument);
    // A null text of no bytes is an empty file; a reason is cut to fit its buffer.
    char why[8] = "";
    EXPECT_EQ(OrvcCgatsRead(nullptr, 0, "file.cgats", &cgats, why, sizeof why), OrvcErrFileSyntax);
    // The 8-byte buffer holds 7 characters of the sentence and the closing NUL. Cutting the reason
    // does not change the status.
    EXPECT_STREQ(why, "file.cg");
    EXPECT_EQ(cgats, nullptr);
}

} // namespace
} // namespace orvc_test
