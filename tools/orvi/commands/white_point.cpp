// orvi whitepoint: continuous readings of the white against a target, with which channel to
// raise or lower by the display's measured primaries.
#include <array>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "orvi_colour.h"
#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/commands/commands.h"
#include "tools/orvi/commands/display_measure.h"
#include "tools/orvi/commands/evaluation_range.h"
#include "tools/orvi/commands/reading_range.h"
#include "tools/orvi/pictures/white_point_plot.h"
#include "tools/orvi/files/cgats_readings.h"
#include "tools/orvi/files/evaluation_cgats.h"
#include "tools/orvi/files/file_writer.h"
#include "tools/orvi/terminal.h"
#include "tools/orvi/files/text_fields.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

struct WhitePointOptions {
    DisplayOptions display;
    std::string target = "d65";
    double tolerance = 0.002;
    uint32_t within = 3;
    uint32_t maximum = 100;
    std::string plot;
    std::string primaries = "measured";
};

OrvcxyY_t ParseWhiteTarget(const std::string &text)
{
    OrvcxyY_t target{0.3127, 0.3290, 1.0};
    if (text == "d65") {
        return target;
    }
    const size_t comma = text.find(',');
    double a = 0.0, b = 0.0;
    if (comma != std::string::npos && ParseNumber(text.substr(0, comma), a) &&
        ParseNumber(text.substr(comma + 1), b) && a > 0.0 && b > 0.0 && a + b < 1.0) {
        return {a, b, 1.0};
    }
    if (comma == std::string::npos && ParseNumber(text, a) && OrvcDaylightLocus(a, &target) == OrvcOk) {
        return target;
    }
    throw UsageError("--target: '" + text + "' is none of d65, a temperature 4000 to 25000 (K) "
                     "and x,y");
}

std::string Advice(const OrvcWhiteGuidance_t &g)
{
    std::string text;
    const char *names[] = {"R", "G", "B"};
    for (int c = 0; c < 3; ++c) {
        const double change = g.channelChangePercent[c];
        if (std::fabs(change) >= 0.5) {
            text += std::string(" ") + names[c] + (change > 0 ? " +" : " ") + Fixed(change, 0) + " %";
        }
    }
    return text.empty() ? " on target" : text;
}

std::string FigureText(double value, int decimals)
{
    return std::isnan(value) ? "—" : Fixed(value, decimals);
}

void ShowWhiteReading(Session &session, RecordWriter *records, uint32_t number,
                      const WhiteReading &white)
{
    const OrvcWhiteGuidance_t &g = white.guidance;
    const std::string range = RangeName(RangeOf(white.reading.verdict));
    if (records == nullptr) {
        // A reading without chromaticity gives no advice.
        const std::string advice = std::isnan(g.deltaUpVp) ? " —" : Advice(g);
        *session.Options().err << "\r" << number << ": Y " << Fixed(g.measured.Y, 2) << " x "
                               << FigureText(g.measured.x, 4) << " y "
                               << FigureText(g.measured.y, 4) << " Δu′v′ "
                               << FigureText(g.deltaUpVp, 4) << " ΔE00 "
                               << FigureText(g.deltaE2000, 2) << "  " << advice << "  range "
                               << range << "      " << std::flush;
        return;
    }
    records->Write({{"reading", static_cast<int64_t>(number), ""},
                    {"Y", g.measured.Y, "cd/m²"},
                    {"x", Maybe(true, g.measured.x), ""},
                    {"y", Maybe(true, g.measured.y), ""},
                    {"delta_uv", Maybe(true, g.deltaUpVp), ""},
                    {"delta_e2000", Maybe(true, g.deltaE2000), ""},
                    {"R_change", Maybe(true, g.channelChangePercent[0]), "%"},
                    {"G_change", Maybe(true, g.channelChangePercent[1]), "%"},
                    {"B_change", Maybe(true, g.channelChangePercent[2]), "%"},
                    {"within", static_cast<int64_t>(white.inRow), ""},
                    {"range", range, ""}});
}

// The chromaticities the guidance splits the white among: the display's own, measured once
// before the readings and named on the error stream, or BT.709's (null).
std::optional<std::array<OrvcxyY_t, 3>> GuidancePrimaries(Session &session, ChosenSource &chosen,
                                                          const WhitePointOptions &options)
{
    if (options.primaries == "bt709") {
        return std::nullopt;
    }
    const std::array<OrvcXYZ_t, 3> xyz = MeasurePrimaries(session, chosen, options.display);
    const char *names[] = {"red", "green", "blue"};
    std::array<OrvcxyY_t, 3> primaries{};
    std::string line = "display primaries:";
    for (int c = 0; c < 3; ++c) {
        if (!(xyz[c].Y > 0.0) || OrvcXYZToxyY(&xyz[c], &primaries[c]) != OrvcOk) {
            throw ToolFailure(std::string("the display's ") + names[c] +
                              " gave no light to measure (--primaries bt709 assumes BT.709's)");
        }
        line += std::string(" ") + names[c] + " " + Fixed(primaries[c].x, 4) + "," +
                Fixed(primaries[c].y, 4);
    }
    *session.Options().err << line << "\n";
    return primaries;
}

// The primaries the guidance used, for the CGATS table.
std::string PrimariesText(const std::optional<std::array<OrvcxyY_t, 3>> &primaries)
{
    if (!primaries) {
        return "BT.709 (assumed)";
    }
    std::string text = "measured";
    const char *names[] = {"red", "green", "blue"};
    for (int c = 0; c < 3; ++c) {
        text += std::string(" ") + names[c] + " " + CgatsNumber((*primaries)[c].x) + "," +
                CgatsNumber((*primaries)[c].y);
    }
    return text;
}

// Why the last reading cannot end a run, when it is not a reading: "" when it is one.
std::string LastReadingFailure(const WhiteReading &last)
{
    switch (RangeOf(last.reading.verdict)) {
    case ReadingRange::Over:
        return ": " + OverRangeFailure({"the last reading"});
    case ReadingRange::Under:
        return ": the last reading is under range (too little light for its Y within 5 % and "
               "x, y within 0.01), so it cannot count: raise the display's luminance or "
               "--integration";
    case ReadingRange::Ok:
        break;
    }
    return "";
}

void RunWhitePoint(Session &session, const WhitePointOptions &options)
{
    const OrvcxyY_t target = ParseWhiteTarget(options.target);
    ChosenSource chosen(session, options.display.source);
    const OutputFormat format = session.Options().format;
    const std::optional<std::array<OrvcxyY_t, 3>> primaries =
        GuidancePrimaries(session, chosen, options);
    const bool line = format == OutputFormat::Text && StandardErrorIsTerminal();
    std::unique_ptr<RecordWriter> records;
    if (!line && format != OutputFormat::Cgats) {
        records = std::make_unique<RecordWriter>(format, *session.Options().out);
    }
    WhitePointTable table{
        options.target,           target, options.tolerance, options.within, options.maximum,
        PrimariesText(primaries), {}};
    std::vector<WhiteReading> &readings = table.readings;
    const OrvcxyY_t *split = primaries ? primaries->data() : nullptr;
    while (readings.size() < options.maximum &&
           (readings.empty() || readings.back().inRow < options.within)) {
        WhiteReading white;
        white.reading = MeasureOnDisplay(session, chosen, options.display, {{1, 1, 1}})[0];
        if (OrvcWhitePointGuidance(&white.reading.xyz, &target, split, &white.guidance) != OrvcOk &&
            ChromaticityDefined(white.reading.verdict)) {
            throw ToolFailure("the white of this reading cannot be compared with the target");
        }
        LeaveOutUnread(white);
        const uint32_t before = readings.empty() ? 0 : readings.back().inRow;
        white.inRow = CountsTowardRun(white, options.tolerance) ? before + 1 : 0;
        readings.push_back(white);
        if (line || records) {
            ShowWhiteReading(session, records.get(), static_cast<uint32_t>(readings.size()), white);
        }
    }
    const bool passed = readings.back().inRow >= options.within;
    if (line) {
        *session.Options().err << "\n";
        if (passed) {
            *session.Options().err << "within Δu′v′ " << Fixed(options.tolerance, 4) << " for "
                                   << readings.back().inRow << " readings\n";
        }
    }
    if (format == OutputFormat::Cgats) {
        const Keywords measured = MeasurementKeywords(session, chosen, options.display);
        *session.Options().out << WhitePointCgats(measured, table) << "\n";
    }
    if (!options.plot.empty()) {
        std::vector<OrvcxyY_t> path;
        for (const WhiteReading &white : readings) {
            if (!std::isnan(white.guidance.measured.x)) {
                path.push_back(white.guidance.measured);
            }
        }
        WriteFileAtomically(options.plot,
                            WhitePointPlot(path, target, options.tolerance, options.target));
    }
    if (!passed) {
        throw ToolFailure("the white was not within Δu′v′ " + Fixed(options.tolerance, 4) +
                          " for " + std::to_string(options.within) + " readings in a row in " +
                          std::to_string(options.maximum) + " readings" +
                          LastReadingFailure(readings.back()));
    }
}

} // namespace

void AddWhitePointCommand(CLI::App &app, GlobalOptions &options)
{
    auto white = std::make_shared<WhitePointOptions>();
    CLI::App *whiteCommand = app.add_subcommand(
        "whitepoint", "Read the white again and again against a target, with which of R, G, B to "
                      "raise or lower and by about how much, until it is within the tolerance; each "
                      "reading shows its range, only an ok one counts toward the run, and one "
                      "without chromaticity (over range) has no x, y, Δu′v′, ΔE2000 nor advice");
    AddSourceOptions(whiteCommand, white->display);
    whiteCommand->add_option("--target", white->target, "d65, a temperature K (daylight), or x,y")
        ->capture_default_str();
    whiteCommand->add_option("--tolerance", white->tolerance, "Δu′v′ that counts as on target")
        ->check(PositiveNumber(""))
        ->capture_default_str();
    whiteCommand
        ->add_option("--readings", white->within,
                     "Readings in a row within the tolerance, each of them ok")
        ->check(WholeNumber(1, 1000))
        ->capture_default_str();
    whiteCommand
        ->add_option("--primaries", white->primaries,
                     "Split the white among the display's primaries, measured first "
                     "(measured), or assume BT.709's (bt709)")
        ->check(CLI::IsMember({"measured", "bt709"}))
        ->capture_default_str();
    whiteCommand->add_option("--max", white->maximum, "Give up (exit 1) after this many readings")
        ->check(WholeNumber(1, 100000))
        ->capture_default_str();
    whiteCommand->add_option("--plot", white->plot,
                             "Write an SVG picture: the readings' path in u′v′ around the target, "
                             "with the tolerance circle and the daylight and Planckian loci");
    OnRun(whiteCommand, options, [white](Session &session) { RunWhitePoint(session, *white); });
}

} // namespace orvi::tool
