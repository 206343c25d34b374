// CCSS files to display data: the samples' spectra on the 380-730 nm grid in the format liborvi
// reads, the wavelengths of the field names held against the keywords, and cut texts reported.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi.h"
#include "orvi_colour.h"
#include "support/virtual_instrument_fixture.h"

namespace orvc_test {
namespace {

// Synthetic CCSS texts are built from a CcssShape, read through ReadCcss, and checked as display
// data or as a refusal with its exact sentence. Shape and Names give a consistent file by default;
// a test changes one part of the shape, and Text prints it without checking it, so that names,
// keywords and cells can contradict each other. Read owns the result and frees it through
// FreeCcss. The first test also hands the finished bytes to liborvi through the open instrument of
// its fixture.
struct FreeCcss {
    void operator()(OrvcCcss_t *ccss) const { OrvcCcssFree(ccss); }
};
using Ccss = std::unique_ptr<OrvcCcss_t, FreeCcss>;

// A smooth spectrum of sample s (0..) at nm.
double Radiance(int sample, double nm)
{
    // Samples 0 to 3 peak at 450, 510, 570 and 630 nm, so samples in the wrong order show. The
    // floor of 0.002 keeps each value above zero, as the reader refuses negative ones; the top is
    // 0.006.
    const double peak = 450.0 + 60.0 * sample;
    return 0.002 + 0.004 * std::exp(-0.5 * std::pow((nm - peak) / 25.0, 2));
}

// The keyword values are kept as text apart from the field names, so a test can make the two
// disagree.
struct CcssShape {
    std::vector<std::string> fields; // the SPEC_ names
    // An empty bands means that Text writes the true number of fields.
    std::string start = "380", end = "730", bands;
    // Four lies within the 3 to 100 samples that a display calibration takes.
    int samples = 4;
    std::string header; // more keyword lines
    // When set, it supplies the raw text of each cell, so a cell need not be a number; when empty,
    // Text prints Radiance.
    std::function<std::string(int, int)> cell; // sample, band -> cell
};

// Fields SPEC_<first + i * step> for i from 0 to count - 1, the names scaled by `unit`.
std::vector<std::string> Names(double first, double step, int count, double unit = 1.0)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // Rounding to a whole number gives the name no decimals: 390 nm becomes SPEC_390, and with
        // a unit of 1000 SPEC_390000.
        names.push_back("SPEC_" + std::to_string(std::lround((first + i * step) * unit)));
    }
    return names;
}

// Only the names are taken over. The keywords stay at 380 and 730, so for names that cover another
// range the caller sets start and end as well, unless the contradiction is wanted.
CcssShape Shape(std::vector<std::string> fields)
{
    CcssShape shape;
    shape.fields = std::move(fields);
    return shape;
}

std::string Text(const CcssShape &shape, const char *type = "CCSS")
{
    const int bands = static_cast<int>(shape.fields.size());
    const double start = std::stod(shape.start);
    // The step comes from the keywords, not from the names: 36 fields from 380 to 730 give 350 /
    // 35 = 10 nm. At least two fields are needed, as the division is by bands - 1.
    const double step = (std::stod(shape.end) - start) / (bands - 1);
    std::ostringstream text;
    // With 17 significant digits a double survives the way through text unchanged, which the exact
    // comparisons of the spectra rely on.
    text.precision(17);
    // The table has one field more than there are bands, because SAMPLE_ID stands in front of
    // them.
    text << type << "\nDESCRIPTOR \"Test panel\"\nTECHNOLOGY \"LCD\"\nDISPLAY \"Panel 1\"\n"
         << shape.header << "SPECTRAL_BANDS \"" << (shape.bands.empty() ? std::to_string(bands) : shape.bands)
         << "\"\nSPECTRAL_START_NM \"" << shape.start << "\"\nSPECTRAL_END_NM \"" << shape.end
         << "\"\nNUMBER_OF_FIELDS " << bands + 1 << "\nBEGIN_DATA_FORMAT\nSAMPLE_ID";
    for (const std::string &field : shape.fields) {
        text << " " << field;
    }
    text << "\nEND_DATA_FORMAT\nNUMBER_OF_SETS " << shape.samples << "\nBEGIN_DATA\n";
    for (int s = 0; s < shape.samples; ++s) {
        text << "S" << s + 1;
        for (int b = 0; b < bands; ++b) {
            if (shape.cell) {
                text << " " << shape.cell(s, b);
            } else {
                text << " " << Radiance(s, start + b * step);
            }
        }
        text << "\n";
    }
    text << "END_DATA\n";
    return text.str();
}

// Holding a unique_ptr, it can be moved but not copied, and the CCSS lives as long as the Read
// does.
struct Read {
    OrvcStatus_t status;
    Ccss ccss;
    std::string why;
};

Read ReadCcss(const std::string &text)
{
    // It starts as null, so a refusal that leaves it alone gives an empty Ccss, which the refusal
    // test checks for.
    OrvcCcss_t *ccss = nullptr;
    char why[512] = "";
    const OrvcStatus_t status = OrvcCcssRead(text.data(), text.size(), "panel.ccss", &ccss, why,
                                             sizeof why);
    return {status, Ccss(ccss), why};
}

// The bytes are copied out because the numbers need not be aligned for their type: the spectrum of
// sample 0 starts at byte 600 + 156 = 756, which is no multiple of 8.
template <typename Value>
Value Little(const uint8_t *bytes)
{
    Value value;
    std::memcpy(&value, bytes, sizeof value); // the test hosts are little-endian
    return value;
}

using CcssBufferTest = orvi_test::OpenInstrumentTest;

// Every sample is one display record with its spectrum; liborvi makes a calibration of it.
TEST_F(CcssBufferTest, OneNanometreSamplesBecomeTheDisplayDataLiborviReads)
{
    // With 351 fields 1 nm apart each band lies on a grid wavelength, so nothing is interpolated
    // and the values can be compared exactly.
    const Read read = ReadCcss(Text(Shape(Names(380, 1, 351))));
    ASSERT_EQ(read.status, OrvcOk) << read.why;
    const uint8_t *data = nullptr;
    size_t size = 0;
    ASSERT_EQ(OrvcCcssDisplayData(read.ccss.get(), &data, &size), OrvcOk);
    // A sample takes 128 + 28 + 2808 = 2964 bytes, so four of them after the first 600 bytes make
    // 12456.
    constexpr size_t kSample = 128 + 28 + 351 * 8;
    // ASSERT stops the test here, since the offsets read below would be meaningless in data of
    // another size.
    ASSERT_EQ(size, 600 + 4 * kSample);
    EXPECT_STREQ(reinterpret_cast<const char *>(data), "EDR DATA1");
    EXPECT_EQ(Little<int32_t>(data + 356), 4);
    EXPECT_STREQ(reinterpret_cast<const char *>(data + 360), "Test panel");
    // The prefix is the TECHNOLOGY value with a space after it, ready to be put before the display
    // name.
    EXPECT_STREQ(reinterpret_cast<const char *>(data + 424), "LCD ");
    EXPECT_STREQ(reinterpret_cast<const char *>(data + 488), "Panel 1");
    EXPECT_EQ(Little<int16_t>(data + 558), 1);
    EXPECT_EQ(Little<double>(data + 560), 380.0);
    EXPECT_EQ(Little<double>(data + 568), 730.0);
    EXPECT_EQ(Little<double>(data + 576), 1.0);
    for (int s = 0; s < 4; ++s) {
        // Within a record the spectral part begins at byte 128 and its values at 128 + 28 = 156.
        const uint8_t *record = data + 600 + s * kSample;
        EXPECT_STREQ(reinterpret_cast<const char *>(record), "DISPLAY DATA");
        EXPECT_EQ(std::string(reinterpret_cast<const char *>(record + 16)), "S" + std::to_string(s + 1));
        EXPECT_STREQ(reinterpret_cast<const char *>(record + 128), "SPECTRAL DATA");
        EXPECT_EQ(Little<int32_t>(record + 128 + 16), 351);
        double spectrum[351];
        ASSERT_EQ(OrvcCcssSample(read.ccss.get(), s, nullptr, spectrum), OrvcOk);
        // Steps of 50 touch both ends of the grid, 380 nm at k = 0 and 730 nm at k = 350.
        for (int k = 0; k < 351; k += 50) {
            EXPECT_EQ(Little<double>(record + 156 + 8 * k), Radiance(s, 380 + k)) << s << " " << k;
            EXPECT_EQ(spectrum[k], Radiance(s, 380 + k));
        }
    }
    EXPECT_STREQ(OrvcCcssWarnings(read.ccss.get()), "");
    // The layout checks above hold only chosen fields; this one shows that liborvi itself takes
    // the whole block, answering 0.
    ASSERT_EQ(OrviSetCalibrationFromBuffer(handle, data, static_cast<uint32_t>(size)), 0);
}

TEST(CcssRead, ThousandthsOfANanometreInTheNamesAreTheSameBands)
{
    const Read nm = ReadCcss(Text(Shape(Names(380, 10, 36))));
    const Read thousandths = ReadCcss(Text(Shape(Names(380, 10, 36, 1000.0))));
    ASSERT_EQ(nm.status, OrvcOk) << nm.why;
    ASSERT_EQ(thousandths.status, OrvcOk) << thousandths.why;
    const uint8_t *a = nullptr, *b = nullptr;
    size_t aSize = 0, bSize = 0;
    OrvcCcssDisplayData(nm.ccss.get(), &a, &aSize);
    OrvcCcssDisplayData(thousandths.ccss.get(), &b, &bSize);
    ASSERT_EQ(aSize, bSize);
    // Equal bytes show that the unit of the field names leaves no trace in the display data.
    EXPECT_EQ(std::memcmp(a, b, aSize), 0);
}

TEST(CcssRead, SamplesThatAreNotUsableSpectraAreRefusedWithASentence)
{
    // 80 names from 355 in steps of 5 end at 355 + 79 * 5 = 750, so the end agrees with the
    // keyword and only the start does not.
    CcssShape trulux = Shape(Names(355, 5, 80));
    trulux.start = "380";
    trulux.end = "750";
    CcssShape swapped = Shape(Names(380, 10, 36));
    // Index 2 is the place of 380 + 2 * 10 = 400 nm; the sentence counts bands from 1 and calls it
    // band 3.
    swapped.fields[2] = "SPEC_405";
    CcssShape negative = Shape(Names(380, 10, 36));
    // Sample 1 and band 7, counted from 0, are reported as set 2 and SPEC_450.
    negative.cell = [](int s, int b) { return s == 1 && b == 7 ? std::string("-0.001") : std::string("0.5"); };
    CcssShape text = Shape(Names(380, 10, 36));
    text.cell = [](int s, int b) { return s == 2 && b == 0 ? std::string("0,5") : std::string("0.5"); };
    CcssShape bands = Shape(Names(380, 10, 36));
    bands.bands = "35";
    // Names and keywords agree on 400 to 730 nm (400 + 33 * 10), so the only thing left to refuse
    // is that the bands do not reach down to 380.
    CcssShape narrow = Shape(Names(400, 10, 34));
    narrow.start = "400";
    CcssShape name = Shape(Names(380, 10, 36));
    name.fields[4] = "SPEC_X";
    CcssShape two = Shape(Names(380, 10, 36));
    // Two and 101 samples lie just outside the two ends of the permitted range of 3 to 100.
    two.samples = 2;
    CcssShape many = Shape(Names(380, 10, 36));
    many.samples = 101;
    // The whole sentence is compared, so a change of wording in the reader has to be made here
    // too.
    const struct {
        const char *name;
        std::string text;
        OrvcStatus_t status;
        const char *why;
    } cases[] = {
        {"names end at 780, keywords at 730", Text(Shape(Names(380, 10, 41))), OrvcErrFileContent,
         "panel.ccss: the fields run SPEC_380 to SPEC_780 (380 to 780 nm) but SPECTRAL_START_NM "
         "and SPECTRAL_END_NM say 380 to 730 nm"},
        {"names start at 355, keywords at 380", Text(trulux), OrvcErrFileContent,
         "panel.ccss: the fields run SPEC_355 to SPEC_750 (355 to 750 nm) but SPECTRAL_START_NM "
         "and SPECTRAL_END_NM say 380 to 750 nm"},
        {"a name out of its place", Text(swapped), OrvcErrFileContent,
         "panel.ccss: the field SPEC_405 is band 3, which SPECTRAL_START_NM, SPECTRAL_END_NM and "
         "SPECTRAL_BANDS put at 400 nm"},
        {"a negative value", Text(negative), OrvcErrFileContent,
         "panel.ccss: set 2, SPEC_450 is -0.001: a spectral value cannot be negative"},
        {"a decimal comma", Text(text), OrvcErrFileContent,
         "panel.ccss: set 3, SPEC_380 is not a number ('0,5')"},
        {"a band count", Text(bands), OrvcErrFileContent,
         "panel.ccss: SPECTRAL_BANDS is 35 but the table has 36 SPEC_ fields"},
        {"bands from 400 nm", Text(narrow), OrvcErrFileContent,
         "panel.ccss: the spectral bands run from 400 to 730 nm and must cover 380 to 730 nm"},
        {"a name without a wavelength", Text(name), OrvcErrFileContent,
         "panel.ccss: the field SPEC_X does not name a wavelength"},
        {"two samples", Text(two), OrvcErrFileContent,
         "panel.ccss: a display calibration takes 3 to 100 spectral samples, found 2"},
        {"101 samples", Text(many), OrvcErrFileContent,
         "panel.ccss: a display calibration takes 3 to 100 spectral samples, found 101"},
        {"a CCMX", Text(Shape(Names(380, 10, 36)), "CCMX"), OrvcErrFileType,
         "panel.ccss is not a CCSS file (its CGATS type is 'CCMX')"},
        {"no end keyword",
         "CCSS\nSPECTRAL_BANDS 2\nSPECTRAL_START_NM 380\nNUMBER_OF_FIELDS 2\nBEGIN_DATA_FORMAT\n"
         "SPEC_380 SPEC_730\nEND_DATA_FORMAT\nNUMBER_OF_SETS 1\nBEGIN_DATA\n1 1\nEND_DATA\n",
         OrvcErrFileContent, "panel.ccss holds no spectral data (no SPECTRAL_END_NM keyword)"},
        {"no spectra", "CCSS\nNUMBER_OF_FIELDS 1\nBEGIN_DATA_FORMAT\nSAMPLE_ID\nEND_DATA_FORMAT\n"
                       "NUMBER_OF_SETS 1\nBEGIN_DATA\n1\nEND_DATA\n",
         OrvcErrFileContent, "panel.ccss holds no spectral data (no SPEC_ fields)"},
        {"a syntax error", "CCSS\nDESCRIPTOR \"x\n", OrvcErrFileSyntax,
         "panel.ccss: line 2: a quote that is not closed on its line"},
    };
    for (const auto &c : cases) {
        const Read read = ReadCcss(c.text);
        EXPECT_EQ(read.status, c.status) << c.name;
        EXPECT_EQ(read.why, c.why) << c.name;
        EXPECT_EQ(read.ccss, nullptr) << c.name;
    }
}

// A text cut to its field is cut at a character boundary and said, so the user can see why the
// catalogue shows less.
TEST(CcssRead, TextsTheDisplayDataCutsAreReported)
{
    // 61 ASCII bytes then a two-byte character across the 63-byte limit.
    const std::string longName = std::string(62, 'N') + "\xC3\xA9" + "nd";
    CcssShape shape = Shape(Names(380, 10, 36));
    // This extra keyword brings no warning of its own: the text expected at the end holds two
    // lines, one for each cut.
    shape.header = "DISPLAY_NAME_NOTE \"x\"\n";
    std::string text = Text(shape);
    const size_t at = text.find("Test panel");
    // The descriptor is swapped in the finished text, 10 being the length of "Test panel". The new
    // name has 62 + 2 + 2 = 66 bytes.
    text.replace(at, 10, longName);
    const size_t display = text.find("Panel 1");
    text.replace(display, 7, "Panel with a long name of 40 characters");
    const Read read = ReadCcss(text);
    ASSERT_EQ(read.status, OrvcOk) << read.why;
    // The text getter gives the name in full; only the display data holds the cut one.
    EXPECT_EQ(OrvcCcssText(read.ccss.get(), OrvcCcssDisplayName), longName);
    EXPECT_STREQ(OrvcCcssText(read.ccss.get(), OrvcCcssLabelPrefix), "LCD ");
    const uint8_t *data = nullptr;
    size_t size = 0;
    ASSERT_EQ(OrvcCcssDisplayData(read.ccss.get(), &data, &size), OrvcOk);
    // The two-byte character fills bytes 63 and 64, so a cut at 63 would split it. The cut falls
    // back to the 62 bytes before it.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(data + 360)), std::string(62, 'N'));
    // Each cut has its own line with a line break at its end. The label is cut after joining: "LCD
    // " takes 4 of the 31 characters and leaves 27 for the display name.
    EXPECT_EQ(std::string(OrvcCcssWarnings(read.ccss.get())),
              "panel.ccss: the display name '" + longName +
                  "' is cut to 63 bytes in the display data: '" + std::string(62, 'N') +
                  "'\n"
                  "panel.ccss: the label 'LCD Panel with a long name of 40 characters' is cut "
                  "to 31 characters in the catalogue: 'LCD Panel with a long name of 4'\n");
}

} // namespace
} // namespace orvc_test
