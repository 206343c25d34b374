#include "tools/orvi/app.h"

#include <cstdint>
#include <map>

#include "tools/orvi/command_line.h"
#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/commands/commands.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

constexpr const char *kToolExamples =
    "  orvi --simulate measure                 a reading from the virtual instrument\n"
    "  orvi list                               the instruments attached\n"
    "  orvi measure --count 10 --format csv    ten readings as CSV, then their summary\n"
    "  orvi --version                          the tool's and the library's versions";

constexpr const char *kFooterNotes = R"(
Exit status: 0 success, 1 instrument or measurement failure, 2 usage error.
Run 'orvi COMMAND --help' for the options of a command.
Examples:
)";

// Examples for each command's --help, by command name.
const std::map<std::string, std::string> kExamples = {
    {"list", "  orvi list\n  orvi --simulate --format json list"},
    {"info", "  orvi info --device 1\n  orvi --simulate --format json info"},
    {"measure", "  orvi measure\n"
                "  orvi measure --count 10 --interval 1 --format csv > readings.csv\n"
                "  orvi measure --mode adaptive --target 0.5      dark scenes, more precision\n"
                "  orvi measure --calibration 2                   entry 2 of orvi calibrations\n"
                "  orvi measure --display-file oled.edr           display-type calibration\n"
                "  orvi measure --ccss oled.ccss --plot xy.svg    from CCSS spectra, drawn\n"
                "  orvi measure --ccmx meter.ccmx --format cgats  corrected, as CGATS\n"
                "  orvi --simulate --light blackbody:2856:100 measure"},
    {"ambient", "  orvi ambient\n  orvi --simulate --light d65:250 ambient"},
    {"flicker", "  orvi flicker\n  orvi --simulate --flicker 240 flicker --samples\n"
                "  orvi flicker --plot flicker.svg"},
    {"calibrations", "  orvi calibrations\n  orvi measure --calibration __IDENTITY__\n"
                     "  orvi calibrations --ccss oled.ccss"},
    {"fit", "  orvi fit patches.csv          rows: Y,x,y,R,G,B[,weight]\n"
            "  orvi --format csv fit patches.csv > matrix.csv\n"
            "  orvi measure --matrix matrix.csv\n"
            "  orvi fit xyz.csv --ccmx meter.ccmx --display \"lab OLED\"   rows: Y,x,y,X,Y,Z"},
    {"memory", "  orvi memory dump --memory external backup.bin\n"
               "  orvi memory restore --memory external backup.bin --yes"},
    {"dump", "  orvi memory dump --memory internal internal.bin --force"},
    {"restore", "  orvi memory restore --memory external backup.bin --yes"},
    {"reset", "  orvi memory reset --memory external --yes"},
    {"led", "  orvi led --mode blink --time1 0.2 --time2 0.2 --count 5"},
    {"selftest", "  orvi selftest\n  orvi --simulate selftest"},
    {"patches", "  orvi --simulate patches /usr/share/colord/ti1/display-normal.ti1 -o out.ti3\n"
                "  orvi patches set.ti1 -o set.ti3 --patch-command 'gen --rgb {r8} {g8} {b8}'\n"
                "  orvi patches set.ti1 -o set.ti3 --manual --settle auto --precision 0.002\n"
                "  orvi patches set.ti1 -o set.ti3 --manual --resume      after an interruption"},
    {"contrast", "  orvi --simulate contrast --plot contrast.svg\n"
                 "  orvi contrast --window --min 1000 --format cgats > contrast.cgats"},
    {"greyscale", "  orvi --simulate --display-gamma 2.4 greyscale --steps 21 --target gamma:2.4\n"
                  "  orvi greyscale --window --target bt1886 --limits 1,3 --plot grey.svg"},
    {"verify", "  orvi --simulate verify colorchecker --expect srgb --limits 2,5\n"
               "  orvi verify display-normal.ti1 --window --expect display.icc --format cgats\n"
               "  orvi --simulate verify set.ti1 --expect last-week.ti3 --limits 1,2"},
    {"profile", "  orvi --simulate profile -o display.icc\n"
                "  orvi profile -o display.icc --window --icc-version 2 --description \"Lab LCD\""},
    {"uniformity", "  orvi --simulate uniformity --grid 5x5 --grey 50 --plot grid.svg\n"
                   "  orvi uniformity --window --grid 3x3       asks to place the instrument"},
    {"whitepoint", "  orvi --simulate whitepoint --target d65 --plot white.svg\n"
                   "  orvi --simulate --format cgats whitepoint --target 6500 > white.cgats\n"
                   "  orvi whitepoint --window --target 6500 --tolerance 0.002 --readings 3\n"
                   "  orvi whitepoint --window --target 0.3127,0.3290 --primaries bt709"},
};

// What --format cgats writes, for the display evaluations: the sets, fields and keywords.
constexpr const char *kEvaluationKeywords =
    "Also INSTRUMENT_SERIAL, CALIBRATION, MEASUREMENT_MODE, INTEGRATION, SETTLE_TIME_MS, "
    "PATCH_SOURCE, VERDICT (pass, fail; none without a limit); luminance in cd/m², nan where a "
    "value is not defined.";
const std::map<std::string, std::string> kCgatsTables = {
    {"verify", "a set per patch: SAMPLE_ID, RGB_R, RGB_G, RGB_B, XYZ_X, XYZ_Y, XYZ_Z (measured), "
               "EXPECTED_XYZ_X, EXPECTED_XYZ_Y, EXPECTED_XYZ_Z, DE2000, RANGE; keywords EXPECTED, "
               "DE2000_AVERAGE, DE2000_MAXIMUM, DE2000_PERCENTILE_95, LIMITS."},
    {"contrast", "sets white and black: SAMPLE_ID, RGB_R, RGB_G, RGB_B (0-100), XYZ_X, XYZ_Y, "
                 "XYZ_Z, XYZ_Y_UNCERTAINTY, XYZ_Y_BELOW, RANGE; keywords WHITE_Y, BLACK_Y, "
                 "BLACK_IS_BOUND (YES: the black was too dark to read, its XYZ is nan and "
                 "XYZ_Y_BELOW and BLACK_Y_BELOW hold the bound), CONTRAST_RATIO, "
                 "CONTRAST_RATIO_AT_LEAST, CONTRAST_RATIO_AT_MOST, LIMIT_MIN_RATIO."},
    {"greyscale", "a set per step: SAMPLE_ID, RGB_R, RGB_G, RGB_B, XYZ_X, XYZ_Y, XYZ_Z, "
                  "TARGET_Y, Y_ERROR_PERCENT, GAMMA, XYY_X, XYY_Y, DELTA_UPVP (from the white), "
                  "CCT, DUV, DE2000, RANGE; keywords TONE_TARGET, WHITE_Y, BLACK_Y, "
                  "GAMMA_AVERAGE, DE2000_AVERAGE, DE2000_MAXIMUM, DE2000_WORST_SAMPLE, "
                  "DELTA_UPVP_MAXIMUM, Y_ERROR_PERCENT_MAXIMUM, LIMITS."},
    {"uniformity", "a table per level (white, then the grey), a set per cell: SAMPLE_ID, COLUMN, "
                   "ROW, RGB_R, RGB_G, RGB_B, XYZ_X, XYZ_Y, XYZ_Z, DEVIATION_PERCENT, DELTA_UPVP "
                   "(from the centre), VERDICT, RANGE; keywords GRID, LEVEL_PERCENT, "
                   "LIMIT_DEVIATION_PERCENT, LIMIT_DELTA_UPVP, WORST_DEVIATION_PERCENT, "
                   "WORST_DELTA_UPVP, FAILED_CELLS."},
    {"whitepoint", "written when the readings end, a set per reading: SAMPLE_ID, XYZ_X, XYZ_Y, "
                   "XYZ_Z, XYY_X, XYY_Y, DELTA_UPVP, DE2000, R_CHANGE_PERCENT, G_CHANGE_PERCENT, "
                   "B_CHANGE_PERCENT, WITHIN_IN_A_ROW, RANGE; keywords TARGET, TARGET_XYY_X, "
                   "TARGET_XYY_Y, PRIMARIES, TOLERANCE_DELTA_UPVP, READINGS_IN_A_ROW, "
                   "MAXIMUM_READINGS."},
};

constexpr const char *kCommandFooter =
    "\nGlobal options, before or after the command: --device N, --format text|csv|json|cgats, "
    "--simulate, --light, --flicker (see 'orvi --help').\n"
    "Exit status: 0 success, 1 instrument or measurement failure, 2 usage error.";

// Gives every command (and subcommand) its own examples and the common notes in its --help.
void DescribeCommands(CLI::App &parent)
{
    for (CLI::App *command : parent.get_subcommands([](CLI::App *) { return true; })) {
        const std::string examples = CommandExamples(command->get_name());
        std::string text = examples.empty() ? "" : "\nExamples:\n" + examples + "\n";
        const std::string table = CommandCgatsTable(command->get_name());
        if (!table.empty()) {
            text += "\nCGATS table (--format cgats): " + table + "\n";
        }
        command->footer(text + kCommandFooter);
        DescribeCommands(*command);
    }
}

// "orvi 1.4.0" and the library's own version text.
std::string VersionText()
{
    return std::string("orvi ") + ORVI_PROJECT_VERSION +
           "\nlibrary: " + OrviGetToolkitVersion(nullptr);
}

void AddGlobalOptions(CLI::App &app, GlobalOptions &options)
{
    static const std::map<std::string, OutputFormat> kFormats = {{"text", OutputFormat::Text},
                                                                 {"csv", OutputFormat::Csv},
                                                                 {"json", OutputFormat::Json},
                                                                 {"cgats", OutputFormat::Cgats}};
    app.set_version_flag("--version", VersionText(), "Show the tool's and the library's versions");
    app.add_option("--device", options.device,
                   "Index of the instrument to use, from 0 in the order 'orvi list' shows")
        ->check(WholeNumber(0, UINT32_MAX))
        ->capture_default_str();
    app.add_option_function<std::string>(
           "--format", [&options](const std::string &name) { options.format = kFormats.at(name); },
           "Output format: text (for people), csv (a header row, then one row per "
           "reading), json (one JSON object per line) or cgats (a CGATS table: measure, "
           "flicker --samples, contrast, greyscale, verify, uniformity, whitepoint)")
        ->check(OneOf({"text", "csv", "json", "cgats"}));
    CLI::Option *simulate = app.add_flag("--simulate", options.simulate,
                                         "Use the virtual instrument instead of attached hardware");
    app.add_option("--light", options.light,
                   "What the virtual instrument sees (needs --simulate): blackbody:K:cd, d65:cd, "
                   "display:white|red|green|blue|black:cd, spectrum:FILE[:cd] (lines 'nm value', "
                   "W/(sr·m²·nm), or a CGATS spectral file named *.sp; scaled to the luminance cd "
                   "when it is given) or dark")
        ->needs(simulate)
        ->capture_default_str();
    app.add_option("--flicker", options.flickerHz,
                   "Backlight flicker of the virtual instrument's light, Hz (square wave; needs "
                   "--simulate)")
        ->needs(simulate)
        ->check(NonNegativeNumber("Hz"));
    app.add_option("--display-gamma", options.displayGamma,
                   "Give the virtual display a power-law tone response of this gamma on every "
                   "channel, 0.1 to 10 (default: the sRGB curve; needs --simulate)")
        ->needs(simulate)
        ->check(CLI::Range(0.1, 10.0));
    app.add_option("--display-white", options.displayWhite,
                   "Give the virtual display this white luminance, cd/m², its black in the same "
                   "proportion (default: about 120; above about 18000 its sensors reach their "
                   "ceiling; needs --simulate)")
        ->needs(simulate)
        ->check(CLI::Range(0.01, 1e6));
}

} // namespace

std::string ToolExamples()
{
    return kToolExamples;
}

std::string CommandExamples(const std::string &name)
{
    const auto examples = kExamples.find(name);
    return examples == kExamples.end() ? "" : examples->second;
}

std::string CommandCgatsTable(const std::string &name)
{
    const auto table = kCgatsTables.find(name);
    return table == kCgatsTables.end() ? "" : table->second + " " + kEvaluationKeywords;
}

void DefineOrvi(CLI::App &app, GlobalOptions &options)
{
    app.description("orvi: measure displays and room light with the Orvi colorimeter.");
    app.footer(std::string(kFooterNotes) + kToolExamples);
    app.require_subcommand(1);
    app.fallthrough();
    AddGlobalOptions(app, options);
    AddDeviceCommands(app, options);
    AddMeasureCommands(app, options);
    AddCalibrationCommands(app, options);
    AddMemoryCommands(app, options);
    AddPatchCommands(app, options);
    AddEvaluationCommands(app, options);
    AddVerifyCommand(app, options);
    AddProfileCommand(app, options);
    AddUniformityCommand(app, options);
    AddWhitePointCommand(app, options);
    DescribeCommands(app);
}

int RunOrvi(int argc, const char *const *argv, std::ostream &out, std::ostream &err)
{
    CLI::App app;
    GlobalOptions options;
    options.out = &out;
    options.err = &err;
    DefineOrvi(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError &error) {
        if (error.get_exit_code() == 0) {
            return app.exit(error, out, err); // --help, --version
        }
        err << "orvi: " << ParseErrorMessage(app, error) << "\n";
        return 2;
    } catch (const UsageError &error) {
        err << "orvi: " << error.what() << "\n";
        return 2;
    } catch (const ToolError &error) {
        err << "orvi: " << error.what() << ": " << DescribeStatus(error.status) << "\n";
        return 1;
    } catch (const std::exception &error) {
        err << "orvi: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace orvi::tool
