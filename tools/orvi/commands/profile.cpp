// orvi profile: white, black, the primaries and a ramp of each channel measured on a display,
// written as a matrix/shaper ICC display profile.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "orvi_colour.h"
#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/commands/commands.h"
#include "tools/orvi/commands/display_measure.h"
#include "tools/orvi/files/file_writer.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

struct ProfileOptions {
    DisplayOptions display;
    std::string output;
    uint32_t steps = 17;
    uint32_t version = 4;
    std::string description = "Orvi display profile";
};

void RunProfile(Session &session, const ProfileOptions &options)
{
    // The three primaries, then white, black and each channel's ramp between 0 and 1.
    std::vector<std::array<double, 3>> rgb = {{1, 1, 1}, {0, 0, 0}};
    std::vector<double> levels;
    for (uint32_t i = 0; i < options.steps; ++i) {
        levels.push_back(static_cast<double>(i) / (options.steps - 1));
    }
    for (int c = 0; c < 3; ++c) {
        for (uint32_t i = 1; i + 1 < options.steps; ++i) {
            std::array<double, 3> colour{};
            colour[c] = levels[i];
            rgb.push_back(colour);
        }
    }
    ChosenSource chosen(session, options.display.source);
    OrvcDisplayMeasurements_t m{};
    const std::array<OrvcXYZ_t, 3> primaries = MeasurePrimaries(session, chosen, options.display);
    const std::vector<DisplayReading> readings =
        MeasureOnDisplay(session, chosen, options.display, rgb);
    RefuseOverRange(readings[0], "the white"); // the brightest patch: the rest are not over
    m.white = readings[0].xyz;
    m.black = readings[1].xyz;
    std::array<std::vector<OrvcXYZ_t>, 3> ramps;
    size_t next = 2;
    for (int c = 0; c < 3; ++c) {
        m.primaries[c] = primaries[c];
        ramps[c].push_back(m.black);
        for (uint32_t i = 1; i + 1 < options.steps; ++i) {
            ramps[c].push_back(readings[next++].xyz);
        }
        ramps[c].push_back(m.primaries[c]);
        m.ramps[c] = ramps[c].data();
    }
    m.rampCount = options.steps;
    m.rampLevels = levels.data();
    const OrvcProfileOptions_t profileOptions{options.version, options.description.c_str()};
    size_t length = 0;
    char why[512] = "";
    OrvcStatus_t status =
        OrvcBuildDisplayProfile(&m, &profileOptions, nullptr, 0, &length, why, sizeof why);
    std::vector<uint8_t> bytes(length);
    if (status == OrvcOk) {
        status = OrvcBuildDisplayProfile(&m, &profileOptions, bytes.data(), bytes.size(), &length,
                                         why, sizeof why);
    }
    if (status != OrvcOk) {
        throw ToolFailure(std::string("the profile: ") + why);
    }
    WriteFileAtomically(options.output, bytes);
    if (session.Options().format == OutputFormat::Text) {
        *session.Options().out << "ICC v" << options.version << " display profile of "
                               << primaries.size() + rgb.size() << " readings written to "
                               << options.output << "\n";
    } else {
        RecordWriter(session.Options().format, *session.Options().out)
            .Write({{"profile", options.output, ""},
                    {"icc_version", static_cast<int64_t>(options.version), ""},
                    {"readings", static_cast<int64_t>(primaries.size() + rgb.size()), ""},
                    {"white_Y", m.white.Y, "cd/m²"},
                    {"black_Y", m.black.Y, "cd/m²"}});
    }
}

} // namespace

void AddProfileCommand(CLI::App &app, GlobalOptions &options)
{
    auto profile = std::make_shared<ProfileOptions>();
    CLI::App *command = app.add_subcommand(
        "profile", "Measure white, black, the primaries and a ramp of each channel, and write a "
                   "matrix/shaper ICC display profile (luminance tag, adaptation to D50, tone "
                   "curves from the ramps)");
    command->add_option("-o,--output", profile->output, "The profile to write, e.g. display.icc")
        ->required();
    AddSourceOptions(command, profile->display);
    command->add_option("--steps", profile->steps, "Levels of each channel's ramp, 0 and 1 included")
        ->check(WholeNumber(3, 256))
        ->capture_default_str();
    command->add_option("--icc-version", profile->version, "ICC version: 4 or 2")
        ->check(CLI::IsMember({4, 2}))
        ->capture_default_str();
    command->add_option("--description", profile->description, "The profile's description")
        ->capture_default_str();
    OnRun(command, options, [profile](Session &session) { RunProfile(session, *profile); });
}

} // namespace orvi::tool
