// orvi verify: a patch set measured on a display and compared with the colours it should show
// (sRGB, BT.709 or an ICC display profile): CIEDE2000 per patch, average, maximum and 95th
// percentile, pass or fail against limits; text, CSV, JSON or CGATS, and a picture.
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "orvi_colour.h"
#include "tools/orvi/files/cgats_readings.h"
#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/commands/commands.h"
#include "tools/orvi/commands/display_measure.h"
#include "tools/orvi/commands/evaluation_range.h"
#include "tools/orvi/commands/reading_range.h"
#include "tools/orvi/pictures/evaluation_plots.h"
#include "tools/orvi/files/file_writer.h"
#include "tools/orvi/files/patch_set.h"
#include "tools/orvi/files/text_fields.h"
#include "tools/orvi/tool_error.h"
#include "tools/orvi/commands/verify_sets.h"

namespace orvi::tool {

namespace {

struct VerifyOptions {
    DisplayOptions display;
    std::string set;
    std::string expect = "srgb";
    std::string limits = "2,4";
    std::string plot;
};

struct Checked {
    PatchRow patch;
    OrvcXYZ_t measured{};
    OrvcXYZ_t expected{};
    double deltaE = 0.0; // NaN: left out, the patch or the white over range
    ReadingRange range = ReadingRange::Ok;
};

// What each RGB should show on this display (its measured white and black luminance).
class Expectation {
public:
    explicit Expectation(const std::string &expect)
    {
        if (expect == "srgb" || expect == "bt709") {
            OrvcBuiltInColourSpace(expect == "srgb" ? 0 : 1, &space);
        } else if (expect.size() > 4 && (expect.ends_with(".icc") || expect.ends_with(".icm"))) {
            std::ifstream file(expect, std::ios::binary);
            if (!file) {
                throw UsageError("--expect: cannot read " + expect);
            }
            profile.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        } else if (expect.size() > 4 && expect.ends_with(".ti3")) {
            ReadMeasured(expect);
        } else {
            throw UsageError("--expect: '" + expect + "' is none of srgb, bt709, FILE.icc, FILE.ti3");
        }
    }
    OrvcXYZ_t Of(const std::array<double, 3> &rgb, double whiteY, double blackY) const
    {
        OrvcXYZ_t xyz{};
        if (!measured.empty()) {
            return FromMeasured(rgb, whiteY);
        }
        char why[256] = "";
        const OrvcStatus_t status =
            profile.empty() ? OrvcColourSpaceXYZ(&space, rgb.data(), whiteY, blackY, &xyz)
                            : OrvcDisplayProfileXYZ(profile.data(), profile.size(), rgb.data(), 1,
                                                    whiteY, &xyz, why, sizeof why);
        if (status != OrvcOk) {
            throw ToolFailure(std::string("--expect: ") + (why[0] ? why : OrvcStatusText(status)));
        }
        return xyz;
    }

private:
    struct Row {
        std::array<double, 3> rgb; // 0..1
        OrvcXYZ_t xyz;
    };

    // The RGB and XYZ of each row of a CTI3 file (as orvi patches writes it).
    void ReadMeasured(const std::string &path)
    {
        OrvcCgats_t *cgats = nullptr;
        char why[512] = "";
        if (OrvcCgatsReadFile(path.c_str(), &cgats, why, sizeof why) != OrvcOk) {
            throw UsageError(std::string("--expect: ") + why);
        }
        const std::unique_ptr<OrvcCgats_t, void (*)(OrvcCgats_t *)> owned(cgats, OrvcCgatsFree);
        const OrvcCgatsTable_t *table = OrvcCgatsTableAt(cgats, 0);
        const char *names[] = {"RGB_R", "RGB_G", "RGB_B", "XYZ_X", "XYZ_Y", "XYZ_Z"};
        int32_t fields[6];
        for (int i = 0; i < 6; ++i) {
            fields[i] = table != nullptr ? OrvcCgatsFindField(table, names[i]) : -1;
            if (fields[i] < 0) {
                throw UsageError("--expect: " + path + " has no field " + names[i]);
            }
        }
        for (uint32_t set = 0; set < OrvcCgatsSetCount(table); ++set) {
            double v[6];
            for (int i = 0; i < 6; ++i) {
                if (OrvcCgatsCellNumber(table, set, static_cast<uint32_t>(fields[i]), &v[i], why,
                                        sizeof why) != OrvcOk) {
                    throw UsageError("--expect: " + path + ": " + why);
                }
            }
            measured.push_back({{v[0] / 100.0, v[1] / 100.0, v[2] / 100.0}, {v[3], v[4], v[5]}});
        }
    }

    // The file's XYZ of the same RGB, scaled from the file's white to this display's.
    OrvcXYZ_t FromMeasured(const std::array<double, 3> &rgb, double whiteY) const
    {
        const Row *found = Find(rgb);
        const Row *white = Find({1, 1, 1});
        if (found == nullptr || white == nullptr || !(white->xyz.Y > 0.0)) {
            throw UsageError("--expect: the file has no row of RGB " + Fixed(100 * rgb[0], 2) +
                             " " + Fixed(100 * rgb[1], 2) + " " + Fixed(100 * rgb[2], 2) +
                             (white == nullptr ? " (or no white)" : ""));
        }
        const double scale = whiteY / white->xyz.Y;
        return {found->xyz.X * scale, found->xyz.Y * scale, found->xyz.Z * scale};
    }

    const Row *Find(const std::array<double, 3> &rgb) const
    {
        for (const Row &row : measured) {
            if (std::fabs(row.rgb[0] - rgb[0]) < 1e-6 && std::fabs(row.rgb[1] - rgb[1]) < 1e-6 &&
                std::fabs(row.rgb[2] - rgb[2]) < 1e-6) {
                return &row;
            }
        }
        return nullptr;
    }

    OrvcColourSpace_t space{};
    std::vector<char> profile;
    std::vector<Row> measured;
};

void Report(Session &session, const std::vector<Checked> &checked, const OrvcDeltaESummary_t &s,
            const VerifyOptions &options, const Keywords &measured)
{
    // s.count is 0 when every patch was left out.
    const bool summed = s.count > 0;
    const OutputFormat format = session.Options().format;
    std::ostream &out = *session.Options().out;
    if (format == OutputFormat::Cgats) {
        std::vector<std::vector<std::string>> sets;
        for (const Checked &c : checked) {
            sets.push_back({c.patch.sampleId, CgatsNumber(c.patch.rgb[0]), CgatsNumber(c.patch.rgb[1]),
                            CgatsNumber(c.patch.rgb[2]), CgatsNumber(c.measured.X),
                            CgatsNumber(c.measured.Y), CgatsNumber(c.measured.Z),
                            CgatsNumber(c.expected.X), CgatsNumber(c.expected.Y),
                            CgatsNumber(c.expected.Z), CgatsDefined(!std::isnan(c.deltaE), c.deltaE),
                            RangeName(c.range)});
        }
        Keywords keywords = measured;
        keywords.insert(keywords.end(), {{"EXPECTED", options.expect},
                                         {"DE2000_AVERAGE", CgatsDefined(summed, s.average)},
                                         {"DE2000_MAXIMUM", CgatsDefined(summed, s.maximum)},
                                         {"DE2000_PERCENTILE_95", CgatsDefined(summed, s.percentile95)},
                                         {"LIMITS", options.limits},
                                         {"VERDICT", s.passed ? "pass" : "fail"}});
        out << ToolTable("Orvi display verification", keywords,
                         {"SAMPLE_ID", "RGB_R", "RGB_G", "RGB_B", "XYZ_X", "XYZ_Y", "XYZ_Z",
                          "EXPECTED_XYZ_X", "EXPECTED_XYZ_Y", "EXPECTED_XYZ_Z", "DE2000", "RANGE"},
                         sets)
            << "\n";
        return;
    }
    RecordWriter writer(format, out);
    std::vector<Record> rows;
    for (const Checked &c : checked) {
        rows.push_back({{"patch", c.patch.sampleId, ""},
                        {"R", c.patch.rgb[0], ""},
                        {"G", c.patch.rgb[1], ""},
                        {"B", c.patch.rgb[2], ""},
                        {"Y", c.measured.Y, "cd/m²"},
                        {"expected_Y", c.expected.Y, "cd/m²"},
                        {"delta_e2000", Maybe(true, c.deltaE), ""},
                        {"range", RangeName(c.range), ""}});
    }
    writer.WriteTable(rows);
    writer.StartTable();
    writer.Write({{"patches", static_cast<int64_t>(checked.size()), ""},
                  {"left_out", static_cast<int64_t>(checked.size() - s.count), ""},
                  {"average", Maybe(summed, s.average), ""},
                  {"maximum", Maybe(summed, s.maximum), ""},
                  {"worst", summed ? Field::Value(checked[s.worst].patch.sampleId) : Field::Value(NoValue{}), ""},
                  {"percentile_95", Maybe(summed, s.percentile95), ""},
                  {"verdict", std::string(s.passed ? "pass" : "fail"), ""}});
}

void RunVerify(Session &session, const VerifyOptions &options)
{
    const std::array<double, 2> limits = ParseLimits(options.limits);
    const Expectation expectation(options.expect);
    std::vector<PatchRow> set;
    if (auto builtIn = BuiltInPatchSet(options.set)) {
        set = *builtIn;
    } else {
        set = ReadPatchSet(options.set);
    }
    // White and black first: the expected colours are scaled to this display's.
    std::vector<std::array<double, 3>> rgb = {{1, 1, 1}, {0, 0, 0}};
    for (const PatchRow &row : set) {
        rgb.push_back({row.rgb[0] / 100.0, row.rgb[1] / 100.0, row.rgb[2] / 100.0});
    }
    ChosenSource chosen(session, options.display.source);
    const std::vector<DisplayReading> readings = MeasureOnDisplay(session, chosen, options.display, rgb);
    const double whiteY = readings[0].xyz.Y;
    const double blackY = std::max(0.0, std::min(readings[1].xyz.Y, 0.5 * whiteY));
    if (!(whiteY > 0.0)) {
        throw ToolFailure("the display's white gave no light");
    }
    const OrvcXYZ_t white = expectation.Of({1, 1, 1}, whiteY, blackY);
    if (set.empty()) {
        throw UsageError("the patch set has no patch");
    }
    std::vector<Checked> checked;
    std::vector<double> deltaE;
    std::vector<size_t> kept; // the patch of each of deltaE
    std::vector<std::string> over;
    for (size_t i = 0; i < set.size(); ++i) {
        const DisplayReading &reading = readings[i + 2];
        Checked c{set[i], reading.xyz, expectation.Of(rgb[i + 2], whiteY, blackY), 0.0,
                  RangeOf(reading.verdict)};
        if (OverRange(reading)) {
            over.push_back("patch " + c.patch.sampleId);
        }
        OrvcLab_t measured{}, expected{};
        if (OrvcXYZToLab(&c.measured, &white, &measured) != OrvcOk ||
            OrvcXYZToLab(&c.expected, &white, &expected) != OrvcOk ||
            OrvcDeltaE2000(&measured, &expected, &c.deltaE) != OrvcOk) {
            throw ToolFailure("patch " + c.patch.sampleId + " has no CIELAB value");
        }
        if (OverRange(reading) || OverRange(readings[0])) {
            c.deltaE = std::nan("");
        } else {
            deltaE.push_back(c.deltaE);
            kept.push_back(i);
        }
        checked.push_back(c);
    }
    if (OverRange(readings[0])) {
        over.insert(over.begin(), "the white");
    }
    OrvcDeltaESummary_t summary{};
    if (!deltaE.empty()) {
        OrvcSummariseDeltaE(deltaE.data(), static_cast<uint32_t>(deltaE.size()), limits[0],
                            limits[1], &summary);
        summary.worst = static_cast<uint32_t>(kept[summary.worst]);
    }
    summary.passed = summary.passed && over.empty() ? 1 : 0;
    // Only the CGATS table says how it was measured.
    const bool cgats = session.Options().format == OutputFormat::Cgats;
    Report(session, checked, summary, options,
           cgats ? MeasurementKeywords(session, chosen, options.display) : Keywords{});
    if (!options.plot.empty()) {
        std::vector<VerifiedPatch> patches;
        for (const Checked &c : checked) {
            patches.push_back({c.patch.sampleId, c.patch.rgb, c.deltaE});
        }
        WriteFileAtomically(options.plot, VerificationPlot(patches, limits[1]));
    }
    if (!over.empty()) {
        throw ToolFailure(OverRangeFailure(over));
    }
    if (!summary.passed) {
        throw ToolFailure("CIEDE2000 average " + Fixed(summary.average, 2) + ", maximum " +
                          Fixed(summary.maximum, 2) + " exceed the limits " + options.limits);
    }
}

} // namespace

void AddVerifyCommand(CLI::App &app, GlobalOptions &options)
{
    auto verify = std::make_shared<VerifyOptions>();
    CLI::App *command = app.add_subcommand(
        "verify", "Measure a patch set and compare each patch with the colour it should show: "
                  "CIEDE2000 and range per patch (ok, under or over, as orvi measure says; a "
                  "patch over range, or every patch when the white is, has no CIEDE2000, is "
                  "counted in left_out and fails), average, maximum and 95th percentile, pass "
                  "or fail");
    command
        ->add_option("set", verify->set,
                     "A CGATS patch set (RGB_R, RGB_G, RGB_B in 0-100) or a built-in set: greys, "
                     "primaries, secondaries, colorchecker (the 24-patch chart by its published "
                     "sRGB values)")
        ->required();
    AddSourceOptions(command, verify->display);
    command
        ->add_option("--expect", verify->expect,
                     "What the display should show: srgb, bt709 (BT.1886 with γ 2.4), an ICC "
                     "display profile FILE.icc, or the patches of a CTI3 file FILE.ti3 (by their "
                     "RGB), at the display's measured white")
        ->capture_default_str();
    command
        ->add_option("--limits", verify->limits,
                     "AVG,MAX: exit 1 when the average or the largest CIEDE2000 is above")
        ->capture_default_str();
    command->add_option("--plot", verify->plot, "Write an SVG picture of each patch's CIEDE2000");
    OnRun(command, options, [verify](Session &session) { RunVerify(session, *verify); });
}

} // namespace orvi::tool
