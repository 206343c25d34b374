// orvi patches: a colord patch set measured on the virtual display into CTI3 that Little CMS
// reads back, each XYZ within the instrument's accuracy of the display's truth; interrupted runs
// kept intact and resumed.
#include <array>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lcms2.h>

#include "orvi_virtual.h"
#include "tool/tool_run.h"

namespace {

using orvi_test::ParseJsonLines;
using orvi_test::RunTool;

// Runs the patches command on the simulated display and reads its output with Little CMS, a parser
// independent of the tool. ColordSet or Write puts a patch set into the scratch folder, RunTool
// measures it, Load turns the resulting file into rows, and DisplayTruth supplies the exact XYZ
// for the same RGB. In the test of an interrupted run several commands share one output file, so
// each depends on what the one before left there. Two of the tests need the system's colord data
// in this folder.
const std::string kColordSets = "/usr/share/colord/ti1/";

// The handle is a void pointer, which the default deleter cannot delete, so the library's own
// function frees it. unique_ptr does not call this for null.
struct FreeIt8 {
    void operator()(void *it8) const { cmsIT8Free(it8); }
};
using It8 = std::unique_ptr<void, FreeIt8>;

struct Row {
    std::string id;
    // On the file's scale of 0 to 100, not 0 to 1.
    std::array<double, 3> rgb;
    std::array<double, 3> xyz;
};

// The file as Little CMS reads it: its rows, and null when it is not CGATS.
It8 Load(const std::string &path, std::vector<Row> *rows)
{
    It8 it8(cmsIT8LoadFromFile(nullptr, path.c_str()));
    if (!it8) {
        return it8;
    }
    const char *names[] = {"RGB_R", "RGB_G", "RGB_B", "XYZ_X", "XYZ_Y", "XYZ_Z"};
    const int sets = static_cast<int>(cmsIT8GetPropertyDbl(it8.get(), "NUMBER_OF_SETS"));
    for (int i = 0; i < sets; ++i) {
        // Column 0 is the sample's id. The cells below are looked up by that id and a column name,
        // so ids must be unique within a file. With c = 1 the second name is names[4], XYZ_Y.
        Row row{cmsIT8GetDataRowCol(it8.get(), i, 0), {}, {}};
        for (int c = 0; c < 3; ++c) {
            row.rgb[c] = cmsIT8GetDataDbl(it8.get(), row.id.c_str(), names[c]);
            row.xyz[c] = cmsIT8GetDataDbl(it8.get(), row.id.c_str(), names[3 + c]);
        }
        // The rows are copies and outlive the handle, so a caller who needs only them may drop the
        // result at once.
        rows->push_back(row);
    }
    return it8;
}

// The tool's virtual display is a default one: a display of the same defaults gives its truth.
class DisplayTruth {
public:
    // Members are initialised in the order of their declaration, so `bus` must stay declared
    // before `display`, which is added to it.
    DisplayTruth() : bus(OrviVirtualBusCreate()), display(OrviVirtualBusAddDisplay(bus)) {}
    // The object owns the bus and must not be copied, or the same bus would be destroyed twice.
    ~DisplayTruth() { OrviVirtualBusDestroy(bus); }
    std::array<double, 3> Of(const std::array<double, 3> &rgb100) const
    {
        std::array<double, 3> xyz{};
        // The simulation takes drive levels from 0 to 1, so 50 in the file is passed as 0.5.
        OrviVirtualDisplayTrueXYZ(display, rgb100[0] / 100, rgb100[1] / 100, rgb100[2] / 100, 0.5,
                                  0.5, xyz.data());
        return xyz;
    }

private:
    OrviVirtualBus_t *bus;
    OrviVirtualDisplay_t *display;
};

class PatchesTest : public orvi_test::ToolFileTest {
protected:
    // A colord patch set copied into the test's folder (a path the Windows build takes as one,
    // where "/usr/..." would read as an option).
    std::string ColordSet(const std::string &name) const
    {
        std::ifstream file(kColordSets + name, std::ios::binary);
        // Not fatal, since the function returns a value. If the set is missing, an empty file is
        // written and the test goes on, with this message to explain the failures that follow.
        EXPECT_TRUE(file) << kColordSets + name << " (Debian's colord-data)";
        std::stringstream text;
        text << file.rdbuf();
        return Write(name, text.str());
    }
};

TEST_F(PatchesTest, AColordPatchSetIsMeasuredIntoCti3WithinTheInstrumentsAccuracy)
{
    const std::string out = Path("out.ti3");
    const auto run = RunTool({"--simulate", "patches", ColordSet("display-normal.ti1"), "-o", out});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("128 patches measured"), std::string::npos) << run.out;
    std::vector<Row> rows;
    // Held to the end of the test, because the properties read below belong to the handle.
    const It8 it8 = Load(out, &rows);
    ASSERT_TRUE(it8);
    EXPECT_STREQ(cmsIT8GetSheetType(it8.get()), "CTI3");
    EXPECT_STREQ(cmsIT8GetProperty(it8.get(), "DEVICE_CLASS"), "DISPLAY");
    EXPECT_STREQ(cmsIT8GetProperty(it8.get(), "COLOR_REP"), "RGB_XYZ");
    EXPECT_STREQ(cmsIT8GetProperty(it8.get(), "NORMALIZED_TO_Y_100"), "NO");
    for (const char *keyword : {"INSTRUMENT_SERIAL", "CALIBRATION", "MEASUREMENT_MODE",
                                "INTEGRATION", "SETTLE_TIME_MS", "CREATED"}) {
        EXPECT_NE(cmsIT8GetProperty(it8.get(), keyword), nullptr) << keyword;
    }
    ASSERT_EQ(rows.size(), 128u);
    const DisplayTruth truth;
    double whiteY = 0.0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        // At 100 cd/m² the allowance in Y is 2.005. For black the 2 % vanish and the constant
        // 0.005 remains.
        const std::array<double, 3> exact = truth.Of(row.rgb);
        // The virtual instrument's accuracy on this display: 2 % in Y, 0.005 in x and y.
        EXPECT_NEAR(row.xyz[1], exact[1], 0.02 * exact[1] + 0.005);
        const double sum = row.xyz[0] + row.xyz[1] + row.xyz[2];
        const double exactSum = exact[0] + exact[1] + exact[2];
        // Below 1 cd/m² the sums are so small that slight errors would swing the ratios, so only Y
        // is compared there.
        if (exact[1] > 1.0) {
            EXPECT_NEAR(row.xyz[0] / sum, exact[0] / exactSum, 0.005);
            EXPECT_NEAR(row.xyz[1] / sum, exact[1] / exactSum, 0.005);
        }
        // A set may hold several white patches; whiteY is 0 until one is met, so the first one
        // counts.
        if (row.rgb == std::array<double, 3>{100, 100, 100} && whiteY == 0.0) {
            whiteY = row.xyz[1];
        }
    }
    // The absolute white: the first white patch's XYZ.
    const std::string white = cmsIT8GetProperty(it8.get(), "LUMINANCE_XYZ_CDM2");
    // The property lists X, Y and Z with spaces between. From "95 100 109" the text after the
    // first space is "100 109", and stod stops at the next space with 100.
    EXPECT_NEAR(std::stod(white.substr(white.find(' ') + 1)), whiteY, 1e-6 * whiteY);
}

TEST_F(PatchesTest, AnInterruptedRunLeavesAValidFileAndResumesWithoutMeasuringAgain)
{
    const std::string set = ColordSet("display-short.ti1");
    const std::string out = Path("short.ti3");
    // Thirty patches are measured and the 31st finds the instrument gone, which must leave 30
    // complete rows.
    const auto interrupted =
        RunTool({"--simulate", "patches", set, "-o", out, "--unplug-after", "30"});
    EXPECT_EQ(interrupted.exitCode, 1);
    EXPECT_NE(interrupted.err.find("patch 31 of 64"), std::string::npos) << interrupted.err;
    EXPECT_NE(interrupted.err.find("--resume"), std::string::npos) << interrupted.err;
    std::vector<Row> partial;
    ASSERT_TRUE(Load(out, &partial));
    ASSERT_EQ(partial.size(), 30u);

    // Without --resume the partial file is not overwritten, nor resumed in other conditions.
    EXPECT_EQ(RunTool({"--simulate", "patches", set, "-o", out}).exitCode, 2);
    // This refusal and the one before must leave the file untouched, as the resumed run needs its
    // 30 rows to have just 34 left to measure.
    const auto otherTime =
        RunTool({"--simulate", "patches", set, "-o", out, "--resume", "--integration", "0.1"});
    EXPECT_EQ(otherTime.exitCode, 2);
    EXPECT_NE(otherTime.err.find("INTEGRATION"), std::string::npos) << otherTime.err;
    const auto resumed =
        RunTool({"--simulate", "--format", "json", "patches", set, "-o", out, "--resume"});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.err;
    const auto progress = ParseJsonLines(resumed.out);
    ASSERT_EQ(progress.size(), 34u) << "only the patches not measured yet";
    EXPECT_EQ(progress.front().at("patch"), "31");
    EXPECT_EQ(progress.back().at("patch"), "64");
    EXPECT_EQ(progress.back().at("of"), "64");

    std::vector<Row> whole;
    ASSERT_TRUE(Load(out, &whole));
    ASSERT_EQ(whole.size(), 64u);
    for (size_t i = 0; i < partial.size(); ++i) {
        // Exact equality suits rows that were kept; a row measured again could differ slightly.
        EXPECT_EQ(whole[i].xyz, partial[i].xyz) << "row " << i + 1 << " was kept as it was";
    }
    // The same file as one uninterrupted run: the same patches in the same order.
    const std::string straight = Path("straight.ti3");
    ASSERT_EQ(RunTool({"--simulate", "patches", set, "-o", straight}).exitCode, 0);
    std::vector<Row> reference;
    ASSERT_TRUE(Load(straight, &reference));
    ASSERT_EQ(reference.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(whole[i].id, reference[i].id);
        EXPECT_EQ(whole[i].rgb, reference[i].rgb);
        // The two files come from separate measurements, so Y gets 1 % and a small constant for
        // dark patches.
        EXPECT_NEAR(whole[i].xyz[1], reference[i].xyz[1], 0.01 * reference[i].xyz[1] + 0.005);
    }
    // A file of another patch set is not resumed.
    const auto other =
        RunTool({"--simulate", "patches", ColordSet("display-normal.ti1"), "-o", out, "--resume"});
    // The output file is complete by now, so the refusal is due to its patches and not to missing
    // rows.
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_NE(other.err.find("another set"), std::string::npos) << other.err;
}

TEST_F(PatchesTest, SettlingAndPrecisionAreChosenAndRecorded)
{
    // White, a dark grey and a half red: the first two differ enough in light for one precision to
    // call for different integration times.
    const std::string set = Write("set.ti1", "CTI1\n"
                                             "NUMBER_OF_FIELDS 4\n"
                                             "BEGIN_DATA_FORMAT\nSAMPLE_ID RGB_R RGB_G RGB_B\n"
                                             "END_DATA_FORMAT\n"
                                             "NUMBER_OF_SETS 3\n"
                                             "BEGIN_DATA\n1 100 100 100\n2 5 5 5\n3 50 0 0\n"
                                             "END_DATA\n");
    const std::string out = Path("set.ti3");
    const auto run = RunTool(
        {"--simulate", "patches", set, "-o", out, "--settle", "auto", "--precision", "0.002"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<Row> rows;
    const It8 it8 = Load(out, &rows);
    ASSERT_TRUE(it8);
    // The default display responds in 20 ms, read in 20 ms steps.
    const int settle = std::stoi(cmsIT8GetProperty(it8.get(), "SETTLE_TIME_MS"));
    // One step of 20 ms is the least accepted, and three steps are the most.
    EXPECT_GE(settle, 20);
    EXPECT_LE(settle, 60);
    const double white = cmsIT8GetDataDbl(it8.get(), "1", "INTEGRATION_TIME");
    const double dark = cmsIT8GetDataDbl(it8.get(), "2", "INTEGRATION_TIME");
    // Less light needs a longer integration for the same precision; one fixed time for all patches
    // would fail here.
    EXPECT_GT(dark, 4 * white);

    // The first is a word where a time is expected. The second gives both a precision and a fixed
    // integration time, which are two ways of deciding how long to measure.
    for (const std::vector<std::string> &bad :
         {std::vector<std::string>{"--settle", "soon"},
          std::vector<std::string>{"--precision", "0.01", "--integration", "0.1"}}) {
        std::vector<std::string> arguments = {"--simulate", "patches", set, "-o", Path("x.ti3")};
        arguments.insert(arguments.end(), bad.begin(), bad.end());
        EXPECT_EQ(RunTool(arguments).exitCode, 2) << bad[0];
    }
    EXPECT_EQ(RunTool({"patches", set, "-o", Path("y.ti3")}).exitCode, 2)
        << "without --simulate a patch source must be named";
}

} // namespace
