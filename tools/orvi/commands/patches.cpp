// orvi patches: a patch set measured on a display and written as CTI3, each patch saved as it
// is measured, so an interrupted run resumes where it stopped.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "orvi_colour.h"
#include "tools/orvi/files/cgats_readings.h"
#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/commands/commands.h"
#include "tools/orvi/files/file_writer.h"
#include "tools/orvi/commands/instrument_labels.h"
#include "tools/orvi/files/patch_set.h"
#include "tools/orvi/commands/patch_sources.h"
#include "tools/orvi/terminal.h"
#include "tools/orvi/files/text_fields.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

struct PatchesOptions {
    std::string input;
    std::string output;
    std::string settle = "200";
    double integration = 0.0;
    double precision = 0.0;
    bool resume = false;
    SourceChoice source;
    uint32_t unplugAfter = 0;
};

using Clock = std::chrono::steady_clock;

// "1:05" for 65 s.
std::string Duration(double seconds)
{
    const auto whole = static_cast<long>(std::lround(std::max(0.0, seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

// Everything one run keeps: the file so far, progress, and a failure of its own to report.
struct PatchRun {
    Session &session;
    const PatchesOptions &options;
    Keywords keywords;
    std::vector<PatchRow> set;
    std::vector<MeasuredPatch> measured;
    size_t resumedFrom = 0;
    Clock::time_point start = Clock::now();
    bool progressLine = false;
    std::unique_ptr<RecordWriter> records;
    std::exception_ptr failure;

    void Save() const { WriteFileAtomically(options.output, Ti3Text(keywords, measured)); }

    void Report(const MeasuredPatch &m)
    {
        const size_t done = measured.size();
        const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        const double perPatch = elapsed / static_cast<double>(done - resumedFrom);
        const double left = perPatch * static_cast<double>(set.size() - done);
        if (records) {
            records->Write({{"patch", static_cast<int64_t>(done), ""},
                            {"of", static_cast<int64_t>(set.size()), ""},
                            {"sample_id", m.patch.sampleId, ""},
                            {"R", m.patch.rgb[0], ""},
                            {"G", m.patch.rgb[1], ""},
                            {"B", m.patch.rgb[2], ""},
                            {"X", m.xyz[0], "cd/m²"},
                            {"Y", m.xyz[1], "cd/m²"},
                            {"Z", m.xyz[2], "cd/m²"},
                            {"integration", m.integrationSeconds, "s"},
                            {"elapsed", elapsed, "s"},
                            {"left", left, "s"}});
        }
        if (progressLine) {
            *session.Options().err << "\rpatch " << done << " of " << set.size() << ", elapsed "
                                   << Duration(elapsed) << ", about " << Duration(left)
                                   << " left   " << std::flush;
        }
    }

    static OrvcStatus_t Measured(void *context, const OrvcPatch_t *patch,
                                 const OrvcPatchReading_t *reading)
    {
        auto &run = *static_cast<PatchRun *>(context);
        try {
            MeasuredPatch m;
            m.patch = run.set[patch->index];
            m.xyz = {reading->xyz.X, reading->xyz.Y, reading->xyz.Z};
            m.integrationSeconds = reading->integrationSeconds;
            run.measured.push_back(m);
            run.Save();
            run.Report(m);
            if (run.options.unplugAfter != 0 &&
                run.measured.size() - run.resumedFrom == run.options.unplugAfter) {
                OrviVirtualUnplug(run.session.Virtual());
            }
        } catch (...) {
            run.failure = std::current_exception();
            return OrvcErrStopped;
        }
        return OrvcOk;
    }
};

OrvcPatchLoopOptions_t LoopOptions(Session &session, const PatchesOptions &options, void *handle,
                                   const OrvcPatchSource_t &source, uint32_t *settleMs)
{
    OrvcPatchLoopOptions_t loop{};
    if (session.Bus() != nullptr) {
        loop.wait = OrviVirtualBusWait;
        loop.waitContext = session.Bus();
    }
    if (options.settle == "auto") {
        char why[512] = "";
        const OrvcStatus_t status = OrvcMeasureSettleTime(
            handle, &source, 0.0, 0, loop.wait, loop.waitContext, settleMs, why, sizeof why);
        if (status != OrvcOk) {
            throw ToolFailure(std::string("measuring the display's settling time: ") + why);
        }
    } else {
        double ms = 0.0;
        if (!ParseNumber(options.settle, ms) || !(ms >= 0.0 && ms <= 600000.0)) {
            throw UsageError("--settle: '" + options.settle +
                             "' is neither a time in milliseconds (0 to 600000) nor auto");
        }
        *settleMs = static_cast<uint32_t>(std::lround(ms));
    }
    loop.settleMs = *settleMs;
    loop.integrationSeconds = options.integration;
    loop.precision = options.precision;
    return loop;
}

std::string ModeName(void *handle, const PatchesOptions &options)
{
    return options.precision > 0.0 ? "frequency" : MeasurementModeName(handle);
}

std::string IntegrationText(void *handle, const PatchesOptions &options)
{
    if (options.precision > 0.0) {
        return "per patch, for a repeatability of Y of " + CgatsNumber(options.precision) +
               " (relative standard deviation); each row's INTEGRATION_TIME";
    }
    double seconds = options.integration;
    if (!(seconds > 0.0)) {
        OrviGetIntegrationTime(handle, &seconds);
    }
    return CgatsNumber(seconds) + " s";
}

// A resumed file keeps one instrument, calibration, mode and integration for all its rows.
void RequireSameConditions(const std::string &path, const Keywords &before, const Keywords &now)
{
    const auto value = [](const Keywords &keywords, const std::string &name) {
        for (const auto &[key, text] : keywords) {
            if (key == name) {
                return std::optional<std::string>(text);
            }
        }
        return std::optional<std::string>();
    };
    for (const char *name :
         {"INSTRUMENT_SERIAL", "CALIBRATION", "MEASUREMENT_MODE", "INTEGRATION"}) {
        const std::optional<std::string> was = value(before, name);
        const std::optional<std::string> is = value(now, name);
        if (was && is && *was != *is) {
            throw UsageError(path + " was measured with " + name + " \"" + *was +
                             "\", this run would use \"" + *is + "\": resume it as it was started");
        }
    }
}

void RunPatches(Session &session, const PatchesOptions &options)
{
    if (options.unplugAfter != 0 && session.Virtual() == nullptr) {
        throw UsageError("--unplug-after needs --simulate");
    }
    PatchRun run{session, options, {},     ReadPatchSet(options.input), {}, 0, Clock::now(),
                 false,   nullptr, nullptr};
    Keywords startedWith;
    if (options.resume && std::filesystem::exists(options.output)) {
        PatchFile file = ReadMeasuredPatches(options.output, run.set);
        run.measured = std::move(file.measured);
        startedWith = std::move(file.keywords);
        run.resumedFrom = run.measured.size();
    } else if (!options.resume && std::filesystem::exists(options.output)) {
        throw UsageError(options.output + " exists: add --resume to go on with it, or remove it");
    }
    ChosenSource chosen(session, options.source);
    void *handle = session.OpenInstrument();
    uint32_t settleMs = 0;
    OrvcPatchLoopOptions_t loop = LoopOptions(session, options, handle, chosen.source, &settleMs);
    run.keywords = {{"DEVICE_CLASS", "DISPLAY"},
                    {"COLOR_REP", "RGB_XYZ"},
                    {"NORMALIZED_TO_Y_100", "NO"},
                    {"XYZ_UNITS", "cd/m2, absolute, as the instrument measured them"},
                    {"INSTRUMENT", "Orvi colorimeter"},
                    {"INSTRUMENT_SERIAL", SerialNumber(handle)},
                    {"CALIBRATION", CalibrationLabel(handle)},
                    {"MEASUREMENT_MODE", ModeName(handle, options)},
                    {"INTEGRATION", IntegrationText(handle, options)},
                    {"SETTLE_TIME_MS", std::to_string(settleMs)},
                    {"PATCH_SOURCE", chosen.name},
                    {"PATCH_SET", std::filesystem::path(options.input).filename().string()}};
    if (run.resumedFrom > 0) {
        RequireSameConditions(options.output, startedWith, run.keywords);
    }
    const OutputFormat format = session.Options().format;
    if (format == OutputFormat::Json || format == OutputFormat::Csv) {
        run.records = std::make_unique<RecordWriter>(format, *session.Options().out);
    }
    run.progressLine = format == OutputFormat::Text && StandardErrorIsTerminal();
    loop.measured = PatchRun::Measured;
    loop.measuredContext = &run;
    std::vector<OrvcPatch_t> patches;
    for (size_t i = run.resumedFrom; i < run.set.size(); ++i) {
        OrvcPatch_t patch{};
        patch.index = static_cast<uint32_t>(i);
        patch.count = static_cast<uint32_t>(run.set.size());
        for (int c = 0; c < 3; ++c) {
            patch.rgb[c] = run.set[i].rgb[c] / 100.0;
        }
        patches.push_back(patch);
    }
    char why[512] = "";
    const OrvcStatus_t status = OrvcMeasurePatches(handle, &chosen.source, patches.data(),
                                                   static_cast<uint32_t>(patches.size()), &loop,
                                                   nullptr, nullptr, why, sizeof why);
    if (run.progressLine) {
        *session.Options().err << "\n";
    }
    if (run.failure) {
        std::rethrow_exception(run.failure);
    }
    if (status != OrvcOk) {
        throw ToolFailure(std::string(why) + (run.measured.empty()
                                                  ? "; nothing was measured"
                                                  : "; the " + std::to_string(run.measured.size()) +
                                                        " patches measured so far are in " +
                                                        options.output + " (go on with --resume)"));
    }
    if (format == OutputFormat::Text) {
        *session.Options().out << run.set.size() << " patches measured into " << options.output
                               << "\n";
    }
}

} // namespace

void AddPatchCommands(CLI::App &app, GlobalOptions &options)
{
    auto patches = std::make_shared<PatchesOptions>();
    CLI::App *command = app.add_subcommand(
        "patches", "Measure a patch set on a display (CGATS with RGB_R, RGB_G, RGB_B in 0-100) "
                   "and write the measurements as CTI3, each patch as soon as it is measured; XYZ "
                   "are absolute, in cd/m²");
    command->add_option("input", patches->input, "The patch set, e.g. display-normal.ti1")
        ->required();
    command->add_option("-o,--output", patches->output, "The CTI3 file to write")->required();
    command
        ->add_option("--settle", patches->settle,
                     "Wait after each patch is shown, ms, or auto: measure the display's "
                     "response once (white to black and back) and wait that long")
        ->capture_default_str();
    CLI::Option *integration =
        command
            ->add_option("--integration", patches->integration,
                         "Integration time of every reading, s (default: the instrument's)")
            ->check(PositiveNumber("s"));
    command
        ->add_option("--precision", patches->precision,
                     "Pick each patch's integration time from a short first reading so that Y "
                     "repeats to this relative standard deviation (0.001 = 0.1 %)")
        ->check(PositiveNumber(""))
        ->excludes(integration);
    command->add_flag("--resume", patches->resume,
                      "Go on with an output file of an interrupted run: its patches are kept and "
                      "not measured again");
    AddSourceChoiceOptions(command, patches->source);
    command
        ->add_option("--unplug-after", patches->unplugAfter,
                     "Unplug the virtual instrument after this many patches of the run (with "
                     "--simulate), to try an interrupted run and --resume")
        ->check(WholeNumber(1, UINT32_MAX));
    OnRun(command, options, [patches](Session &session) { RunPatches(session, *patches); });
}

} // namespace orvi::tool
