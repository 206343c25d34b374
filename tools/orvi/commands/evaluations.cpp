// orvi contrast and orvi greyscale: a display judged from colours shown on it, with results as
// text, CSV or JSON, a picture, and exit 1 when a stated limit fails.
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "orvi_colour.h"
#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/commands/commands.h"
#include "tools/orvi/commands/display_measure.h"
#include "tools/orvi/commands/evaluation_range.h"
#include "tools/orvi/commands/reading_range.h"
#include "tools/orvi/pictures/evaluation_plots.h"
#include "tools/orvi/files/evaluation_cgats.h"
#include "tools/orvi/files/file_writer.h"
#include "tools/orvi/files/text_fields.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

// The black is read long, so that the low-light procedures (period timing of dim channels)
// have light enough to count.
constexpr double kBlackIntegrationSeconds = 2.0;

struct ContrastOptions {
    DisplayOptions display;
    double blackIntegration = kBlackIntegrationSeconds;
    double minimum = 0.0;
    std::string plot;
};

struct GreyscaleOptions {
    DisplayOptions display;
    uint32_t steps = 11;
    std::string target = "gamma:2.2";
    std::string limits;
    std::string plot;
};

OrvcLuminance_t Luminance(const DisplayReading &reading)
{
    const bool read = reading.verdict.kind != OrviReadingNone && reading.verdict.range == OrviRangeOk;
    return {std::max(reading.xyz.Y, 0.0), reading.verdict.uncertaintyOfY, read ? 1u : 0u};
}

void WriteContrast(Session &session, const OrvcContrast_t &contrast)
{
    const bool resolved = contrast.blackResolved != 0;
    std::ostream &out = *session.Options().out;
    if (session.Options().format == OutputFormat::Text) {
        out << "white     " << Fixed(contrast.whiteY, 2) << " cd/m² ± "
            << Fixed(contrast.whiteUncertainty, 2) << "\n";
        if (resolved) {
            out << "black     " << Fixed(contrast.blackY, 4) << " cd/m² ± "
                << Fixed(contrast.blackUncertainty, 4) << "\n"
                << "contrast  " << Fixed(contrast.ratio, 0) << ":1 (" << Fixed(contrast.ratioLow, 0)
                << " to " << Fixed(contrast.ratioHigh, 0) << ")\n";
        } else {
            out << "black     below " << Fixed(contrast.blackY, 4)
                << " cd/m² (too little light to read)\n"
                << "contrast  at least " << Fixed(contrast.ratio, 0) << ":1\n";
        }
        return;
    }
    RecordWriter writer(session.Options().format, out);
    writer.Write({{"white_Y", contrast.whiteY, "cd/m²"},
                  {"white_uncertainty", contrast.whiteUncertainty, "cd/m²"},
                  {"black_resolved", static_cast<int64_t>(resolved), ""},
                  {"black_Y", Maybe(resolved, contrast.blackY), "cd/m²"},
                  {"black_below", Maybe(!resolved, contrast.blackY), "cd/m²"},
                  {"black_uncertainty", Maybe(resolved, contrast.blackUncertainty), "cd/m²"},
                  {"ratio", Maybe(resolved, contrast.ratio), ""},
                  {"ratio_at_least", contrast.ratioLow, ""},
                  {"ratio_at_most", Maybe(resolved, contrast.ratioHigh), ""}});
}

void RunContrast(Session &session, const ContrastOptions &options)
{
    ChosenSource chosen(session, options.display.source);
    const std::array<DisplayReading, 2> readings = {
        MeasureOnDisplay(session, chosen, options.display, {{1, 1, 1}})[0],
        MeasureOnDisplay(session, chosen, options.display, {{0, 0, 0}},
                         options.blackIntegration)[0]};
    const OrvcLuminance_t whiteY = Luminance(readings[0]);
    const OrvcLuminance_t blackY = Luminance(readings[1]);
    OrvcContrast_t contrast{};
    const OrvcStatus_t status = OrvcEvaluateContrast(&whiteY, &blackY, &contrast);
    if (status != OrvcOk) {
        throw ToolFailure("the white of " + Fixed(readings[0].xyz.Y, 3) +
                          " cd/m² is not a reading to compare the black with");
    }
    const bool failed = options.minimum > 0.0 && contrast.ratio < options.minimum;
    if (session.Options().format == OutputFormat::Cgats) {
        const ContrastTable table{readings, contrast, options.blackIntegration, options.minimum};
        const Keywords measured = MeasurementKeywords(session, chosen, options.display);
        *session.Options().out << ContrastCgats(measured, table) << "\n";
    } else {
        WriteContrast(session, contrast);
    }
    if (!options.plot.empty()) {
        WriteFileAtomically(options.plot, ContrastPlot(contrast));
    }
    if (failed) {
        throw ToolFailure("the contrast " + Fixed(contrast.ratio, 0) + ":1 is below the limit " +
                          Fixed(options.minimum, 0) + ":1");
    }
}

OrvcToneTarget_t ParseTarget(const std::string &text)
{
    if (text == "srgb") {
        return {OrvcToneSrgb, 0.0};
    }
    if (text == "bt1886") {
        return {OrvcToneBt1886, 2.4};
    }
    if (text == "lstar") {
        return {OrvcToneLstar, 0.0};
    }
    double gamma = 0.0;
    if (text.rfind("gamma:", 0) == 0 && ParseNumber(text.substr(6), gamma) && gamma >= 0.1 &&
        gamma <= 10.0) {
        return {OrvcTonePower, gamma};
    }
    throw UsageError("--target: '" + text + "' is none of gamma:G (0.1 to 10), srgb, bt1886, lstar");
}

void WriteGreyscale(Session &session, const std::vector<OrvcGreyStep_t> &steps,
                    const std::vector<DisplayReading> &readings, const OrvcGreyscaleSummary_t &summary)
{
    RecordWriter writer(session.Options().format, *session.Options().out);
    std::vector<Record> rows;
    for (size_t i = 0; i < steps.size(); ++i) {
        const OrvcGreyStep_t &s = steps[i];
        rows.push_back({{"level", 100.0 * s.level, "%"},
                        {"Y", s.xyz.Y, "cd/m²"},
                        {"target_Y", s.targetY, "cd/m²"},
                        {"error", Maybe(s.luminanceErrorDefined, s.luminanceErrorPercent), "%"},
                        {"gamma", Maybe(s.gammaDefined, s.gamma), ""},
                        {"x", Maybe(s.chromaticityDefined, s.x), ""},
                        {"y", Maybe(s.chromaticityDefined, s.y), ""},
                        {"delta_uv", Maybe(s.chromaticityDefined, s.deltaUpVp), ""},
                        {"cct", Maybe(s.cctDefined, s.cct.kelvin), "K"},
                        {"delta_e2000", Maybe(s.deltaEDefined, s.deltaE2000), ""},
                        {"range", RangeName(RangeOf(readings[i].verdict)), ""}});
    }
    writer.WriteTable(rows);
    writer.StartTable();
    writer.Write({{"white_Y", summary.whiteY, "cd/m²"},
                  {"black_Y", summary.blackY, "cd/m²"},
                  {"average_gamma", Maybe(summary.gammaSteps > 0, summary.averageGamma), ""},
                  {"average_delta_e2000", Maybe(summary.deltaESteps > 0, summary.averageDeltaE2000), ""},
                  {"maximum_delta_e2000", Maybe(summary.deltaESteps > 0, summary.maximumDeltaE2000), ""},
                  {"maximum_delta_uv", Maybe(true, summary.maximumDeltaUpVp), ""},
                  {"left_out", static_cast<int64_t>(steps.size() - summary.deltaESteps), ""}});
}

void RunGreyscale(Session &session, const GreyscaleOptions &options)
{
    const OrvcToneTarget_t target = ParseTarget(options.target);
    const bool limited = !options.limits.empty();
    const std::array<double, 2> limits = limited ? ParseLimits(options.limits)
                                                 : std::array<double, 2>{};
    std::vector<double> levels;
    std::vector<std::array<double, 3>> rgb;
    for (uint32_t i = 0; i < options.steps; ++i) {
        const double level = static_cast<double>(i) / (options.steps - 1);
        levels.push_back(level);
        rgb.push_back({level, level, level});
    }
    ChosenSource chosen(session, options.display.source);
    const std::vector<DisplayReading> readings = MeasureOnDisplay(session, chosen, options.display, rgb);
    std::vector<OrvcXYZ_t> xyz;
    for (const DisplayReading &reading : readings) {
        xyz.push_back(reading.xyz);
    }
    std::vector<OrvcGreyStep_t> steps(levels.size());
    OrvcGreyscaleSummary_t summary{};
    char why[256] = "";
    if (OrvcEvaluateGreyscale(levels.data(), xyz.data(), static_cast<uint32_t>(levels.size()),
                              &target, nullptr, steps.data(), &summary, why, sizeof why) != OrvcOk) {
        throw ToolFailure(std::string("the greyscale: ") + why);
    }
    LeaveOutUnread(steps, readings, summary);
    std::vector<std::string> over;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (OverRange(readings[i])) {
            over.push_back("step " + std::to_string(i + 1) + " (" + Fixed(100.0 * levels[i], 0) + " %)");
        }
    }
    const bool failed = limited && (!over.empty() || summary.averageDeltaE2000 > limits[0] ||
                                    summary.maximumDeltaE2000 > limits[1]);
    if (session.Options().format == OutputFormat::Cgats) {
        const GreyscaleTable table{options.target, options.limits, failed,
                                   readings,       steps,          summary};
        const Keywords measured = MeasurementKeywords(session, chosen, options.display);
        *session.Options().out << GreyscaleCgats(measured, table) << "\n";
    } else {
        WriteGreyscale(session, steps, readings, summary);
    }
    if (!options.plot.empty()) {
        WriteFileAtomically(options.plot, GreyscalePlot(steps, summary, target));
    }
    if (failed && !over.empty()) {
        throw ToolFailure(OverRangeFailure(over));
    }
    if (failed) {
        throw ToolFailure("CIEDE2000 average " + Fixed(summary.averageDeltaE2000, 2) + ", maximum " +
                          Fixed(summary.maximumDeltaE2000, 2) + " exceed the limits " +
                          options.limits);
    }
}

} // namespace

void AddSourceOptions(CLI::App *command, DisplayOptions &display)
{
    AddSourceChoiceOptions(command, display.source);
    command->add_option("--settle", display.settleMs, "Wait after each colour is shown, ms")
        ->check(WholeNumber(0, 600000))
        ->capture_default_str();
    command
        ->add_option("--integration", display.integration,
                     "Integration time of the readings, s (default: the instrument's)")
        ->check(PositiveNumber("s"));
}

void AddEvaluationCommands(CLI::App &app, GlobalOptions &options)
{
    auto contrast = std::make_shared<ContrastOptions>();
    CLI::App *contrastCommand = app.add_subcommand(
        "contrast", "Full-white and full-black luminance and their ratio; a black too dark to "
                    "read is given as the bound it lies below, never as a number");
    AddSourceOptions(contrastCommand, contrast->display);
    contrastCommand
        ->add_option("--black-integration", contrast->blackIntegration,
                     "Integration time of the black reading, s")
        ->check(PositiveNumber("s"))
        ->capture_default_str();
    contrastCommand
        ->add_option("--min", contrast->minimum,
                     "Exit 1 when the contrast (for a black below what can be read: its least "
                     "value) is below this ratio")
        ->check(PositiveNumber(""));
    contrastCommand->add_option("--plot", contrast->plot,
                                "Write an SVG picture: white and black luminance on a log scale "
                                "with their uncertainty (an unread black as the bound it lies "
                                "below) and the ratio");
    OnRun(contrastCommand, options, [contrast](Session &session) { RunContrast(session, *contrast); });

    auto grey = std::make_shared<GreyscaleOptions>();
    CLI::App *greyCommand = app.add_subcommand(
        "greyscale", "Measure a grey ramp: per step Y, the error against the target's luminance, "
                     "the effective gamma, x, y, Δu′v′ from the white, CCT, CIEDE2000 against "
                     "the target and the range (ok, under or over, as orvi measure says; what a "
                     "reading over range or without chromaticity cannot give is left out, counted "
                     "in left_out, and fails --limits)");
    AddSourceOptions(greyCommand, grey->display);
    greyCommand->add_option("--steps", grey->steps, "Steps from black to white, evenly spaced")
        ->check(WholeNumber(2, 1024))
        ->capture_default_str();
    greyCommand
        ->add_option("--target", grey->target,
                     "Tone response target: gamma:G (a power law above the black), srgb, bt1886 "
                     "(γ 2.4 with the display's black) or lstar")
        ->capture_default_str();
    greyCommand->add_option("--limits", grey->limits,
                            "AVG,MAX: exit 1 when the average or the largest CIEDE2000 is above");
    greyCommand->add_option("--plot", grey->plot,
                            "Write an SVG picture: the response against the target and the "
                            "greys' chromaticity drift");
    OnRun(greyCommand, options, [grey](Session &session) { RunGreyscale(session, *grey); });
}

} // namespace orvi::tool
