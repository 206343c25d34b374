// measure, ambient and flicker.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "orvi_colour.h"
#include "tools/orvi/commands/catalogue_view.h"
#include "tools/orvi/files/cgats_readings.h"
#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/commands/commands.h"
#include "tools/orvi/commands/flicker_report.h"
#include "tools/orvi/files/file_writer.h"
#include "tools/orvi/pictures/flicker_plot.h"
#include "tools/orvi/files/matrix_file.h"
#include "tools/orvi/files/measure_files.h"
#include "tools/orvi/commands/reading_range.h"
#include "tools/orvi/commands/reading_summary.h"
#include "tools/orvi/commands/record_state.h"
#include "tools/orvi/terminal.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

constexpr double kMaxIntervalSeconds = 86400.0;

struct MeasureOptions {
    std::string mode = "auto";
    double integrationTime = 0.0;
    double targetTime = 0.0;
    std::string calibration;
    std::string displayFile;
    std::string cmfFile;
    std::string matrixFile;
    unsigned count = 1;
    double interval = 0.0;
    bool sync = false;
    bool strict = false;
    MeasureFileOptions files;
};

const std::map<std::string, OrviMeasurementMode_t> kModes = {
    {"auto", OrviMeasurementModeAutomatic},
    {"adaptive", OrviMeasurementModeAdaptivePeriod},
    {"frequency", OrviMeasurementModeFrequency},
    {"fixed", OrviMeasurementModeFixedPeriod},
    {"estimated", OrviMeasurementModeEstimatedPeriod},
    {"aio", OrviMeasurementModeAIO}};

OrviMeasurementStateBlock_t &Block(void *handle)
{
    OrviMeasurementStateBlock_t *block = nullptr;
    Check(OrviFuncGetCalDataBlock(handle, &block), "reading the state block");
    return *block;
}

// Sum of the Y row of the current matrix: it scales with the colour-matching functions' ȳ.
double LuminanceRowSum(void *handle)
{
    const double *m = Block(handle).currentMatrix;
    return std::fabs(m[3]) + std::fabs(m[4]) + std::fabs(m[5]);
}

// "about 683 times too small"; the factor is printed as a number only while it is one that
// converts safely (a Y row of zeros would make it infinite).
std::string HowMuchTooSmall(double before, double after)
{
    const double factor = before / after;
    if (!(factor < 1e9)) {
        return "next to 0";
    }
    return "about " + std::to_string(std::lround(factor)) + " times too small";
}

// The built-in table has ȳ(555 nm) = 683.002 so that Y is in cd/m²; a file of the CIE's own
// values (ȳ peak 1) gives readings 683 times too small, which the matrix shows at once.
void LoadCMFFile(void *handle, const std::string &path, std::ostream &err)
{
    const double before = LuminanceRowSum(handle);
    Check(OrviLoadCMFDataFile(handle, path.c_str(), OrviCMFTargetEmissive), "loading " + path);
    const double after = LuminanceRowSum(handle);
    if (!(after >= 0.01 * before)) {
        err << "orvi: warning: the colour-matching functions of " << path
            << " peak near 1, not near 683: Y comes out " << HowMuchTooSmall(before, after)
            << "; scale the file's values by 683.002 (lm/W) as the built-in table is\n";
    }
}

void ApplyMatrixFile(void *handle, const std::string &path)
{
    const CalibrationMatrix matrix = ReadMatrixFile(path);
    double *current = nullptr;
    Check(OrviFuncGetCurrentMatrix(handle, &current), "reading the current matrix");
    std::copy(matrix.begin(), matrix.end(), current);
}

void ApplyCalibration(void *handle, const MeasureOptions &measure, std::ostream &err)
{
    if (!measure.cmfFile.empty()) {
        LoadCMFFile(handle, measure.cmfFile, err);
    }
    if (!measure.displayFile.empty()) {
        Check(OrviSetCalibrationFromFile(handle, measure.displayFile.c_str()),
              "loading " + measure.displayFile);
    }
    if (!measure.calibration.empty()) {
        ChooseCalibration(handle, measure.calibration);
    }
    if (!measure.matrixFile.empty()) {
        ApplyMatrixFile(handle, measure.matrixFile);
    }
}

// --sync: the backlight frequency measured and stored with synchronisation on, for the
// all-in-one procedure to count whole backlight periods. No flicker seen: none to follow.
void SynchroniseWithBacklight(void *handle, std::ostream &err)
{
    uint16_t frequency = 0;
    Check(OrviMeasureBacklightFrequency(handle, &frequency), "measuring the backlight frequency");
    if (frequency <= 1) {
        err << "orvi: no backlight flicker seen: measuring without synchronisation\n";
        Check(OrviSetBacklightFreqSync(handle, 0), "turning backlight synchronisation off");
        return;
    }
    Check(OrviSetBacklightFreq(handle, frequency), "storing the backlight frequency");
    Check(OrviSetBacklightFreqSync(handle, 1), "turning backlight synchronisation on");
}

void ApplySettings(void *handle, const MeasureOptions &measure)
{
    if (measure.integrationTime > 0.0) {
        Check(OrviSetIntegrationTime(handle, measure.integrationTime),
              "setting the integration time");
    }
    if (measure.targetTime > 0.0) {
        Check(OrviSetTargetLCDTime(handle, measure.targetTime), "setting the target time");
    }
    const OrviMeasurementMode_t mode = kModes.at(measure.mode);
    if (mode == OrviMeasurementModeFixedPeriod) {
        // Fixed-period readings repeat the edge counts of the last reading, and an open leaves
        // none: one adaptive reading, not shown, learns them for this light.
        double unused[4];
        Check(OrviMeasure(handle, 1, OrviMeasurementModeAdaptivePeriod, unused),
              "learning the edge counts");
    }
    Check(OrviSetMeasurementMode(handle, mode), "setting the measurement mode");
}

// x, y are a chromaticity only when X + Y + Z is not 0, so x + y + z = 1 (the library's record
// of no light, Y 0, x = y = 1/3, z 0, is not one), and when the verdict finds them the light's.
bool ChromaticityDefined(const double yxyz[4], bool verdictDefined)
{
    return verdictDefined && std::fabs(yxyz[1] + yxyz[2] + yxyz[3] - 1.0) < 1e-9;
}

// Y, x, y, u', v' and the colour temperature of one reading, each only where it is defined: the
// temperature needs light (Y > 0) and a point near the Planckian locus.
Record ChromaticityRecord(const double yxyz[4], bool verdictDefined,
                          const std::string &luminanceUnit)
{
    const OrvcxyY_t xyY = {yxyz[1], yxyz[2], yxyz[0]};
    OrvcUpVp_t upvp = {};
    const bool chromatic =
        ChromaticityDefined(yxyz, verdictDefined) && OrvcxyYToUpVp(&xyY, &upvp) == OrvcOk;
    OrvcCCT_t cct = {};
    const bool hasCct =
        chromatic && yxyz[0] > 0.0 && OrvcCorrelatedColourTemperature(&xyY, &cct) == OrvcOk;
    auto value = [](bool defined, double v) {
        return defined ? Field::Value{v} : Field::Value{NoValue{}};
    };
    return {{"Y", yxyz[0], luminanceUnit},
            {"x", value(chromatic, yxyz[1]), ""},
            {"y", value(chromatic, yxyz[2]), ""},
            {"u_prime", value(chromatic, upvp.u), ""},
            {"v_prime", value(chromatic, upvp.v), ""},
            {"cct", value(hasCct, cct.kelvin), "K"},
            {"duv", value(hasCct, cct.duv), ""}};
}

Record Reading(void *handle, unsigned index, ReadingRange &range, const MeasureFiles &files)
{
    double yxyz[4] = {};
    Check(OrviMeasureYxy(handle, yxyz), "measuring");
    double xyz[3] = {};
    double rgb[3] = {};
    Check(OrviGetLastMeasurement(handle, OrviResultXYZ, 0, xyz), "reading the result");
    files.Correct(yxyz, xyz);
    Check(OrviGetLastMeasurement(handle, OrviResultRGB, 0, rgb), "reading the result");
    range = LastReadingRange(handle);
    Record record = {{"reading", int64_t{index}, ""}};
    for (Field &field : ChromaticityRecord(yxyz, LastChromaticityDefined(handle), "cd/m²")) {
        record.push_back(std::move(field));
    }
    record.insert(record.end(), {{"X", xyz[0], ""},
                                 {"Z", xyz[2], ""},
                                 {"R", rgb[0], "Hz"},
                                 {"G", rgb[1], "Hz"},
                                 {"B", rgb[2], "Hz"},
                                 {"range", RangeName(range), ""}});
    return record;
}

// With --strict, readings out of range fail the command once they are all shown.
void CheckRange(ReadingRange range, bool strict, const std::string &what)
{
    if (strict && range != ReadingRange::Ok) {
        throw std::runtime_error(what + " " + RangeName(range) + " range (--strict): " +
                                 (range == ReadingRange::Under
                                      ? "too little light for a meaningful value"
                                      : "a sensor is at its ceiling"));
    }
}

void RunMeasure(Session &session, const MeasureOptions &measure)
{
    MeasureFiles files(measure.files, session.Options().format, *session.Options().err);
    const OutputFormat format = session.Options().format;
    std::unique_ptr<RecordWriter> writer;
    if (format != OutputFormat::Cgats) {
        writer = std::make_unique<RecordWriter>(format, *session.Options().out);
    }
    void *handle = session.OpenInstrument();
    RequireCalibration(handle);
    ApplyCalibration(handle, measure, *session.Options().err);
    files.Calibrate(handle);
    if (measure.sync) {
        SynchroniseWithBacklight(handle, *session.Options().err);
    }
    ApplySettings(handle, measure);
    const bool progress = measure.count > 1 && StandardErrorIsTerminal();
    ReadingSummary summary;
    for (unsigned i = 1; i <= measure.count; ++i) {
        if (progress) {
            *session.Options().err << "\rreading " << i << " of " << measure.count << std::flush;
        }
        ReadingRange range = ReadingRange::Ok;
        const Record reading = Reading(handle, i, range, files);
        if (!files.Keep(reading)) {
            writer->Write(reading);
        }
        summary.Add(reading, range);
        if (i < measure.count && measure.interval > 0.0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(measure.interval));
        }
    }
    if (progress) {
        *session.Options().err << "\r" << std::string(32, ' ') << "\r" << std::flush;
    }
    files.Finish(*session.Options().out);
    if (measure.count > 1 && writer) {
        writer->StartTable();
        writer->Write(summary.ToRecord());
    }
    CheckRange(summary.Worst(), measure.strict, measure.count > 1 ? "readings" : "reading");
}

void RunAmbient(Session &session, bool strict)
{
    if (OrviVirtualInstrument_t *virtualInstrument = session.Virtual()) {
        OrviVirtualSetDiffuserInPlace(virtualInstrument, 1);
    }
    void *handle = session.OpenInstrument();
    RequireCalibration(handle);
    double yxyz[4] = {};
    Check(OrviMeasureAmbient(handle, yxyz), "measuring ambient light");
    uint8_t diffuser = 0;
    Check(OrviReadDiffuserPosition(handle, &diffuser), "reading the diffuser position");
    const ReadingRange range = LastReadingRange(handle);
    Record record = ChromaticityRecord(yxyz, LastChromaticityDefined(handle), "lx");
    record.push_back({"diffuser", int64_t{diffuser}, ""});
    record.push_back({"range", RangeName(range), ""});
    RecordWriter(session.Options().format, *session.Options().out).Write(record);
    CheckRange(range, strict, "reading");
}

// One raw 256-sample capture at the interval given.
std::vector<uint8_t> CaptureSamples(void *handle, uint8_t interval)
{
    std::vector<uint8_t> samples(256);
    Check(OrviCaptureBacklight(handle, interval, samples.data()), "capturing the light");
    return samples;
}

std::string SampleText(const std::vector<uint8_t> &samples)
{
    std::string text;
    for (uint8_t sample : samples) {
        text += (text.empty() ? "" : " ") + std::to_string(sample);
    }
    return text;
}

OrvcFlickerResult_t MeasureFlicker(void *handle)
{
    OrvcFlickerResult_t result{};
    char why[256] = "";
    const OrvcStatus_t status = OrvcMeasureFlicker(handle, &result, why, sizeof why);
    if (status != OrvcOk) {
        throw ToolError("measuring the flicker: " + std::string(why),
                        result.instrumentStatus != 0 ? result.instrumentStatus : status);
    }
    return result;
}

void SayWhatTheCapturesCouldNotTell(std::ostream &err, const OrvcFlickerResult_t &result)
{
    switch (result.verdict) {
    case OrvcFlickerSaturated:
        err << "orvi: the capture saturated: the light is too bright to see flicker in it, so "
               "'steady' cannot be told\n";
        break;
    case OrvcFlickerTooDim:
        err << "orvi: the light is too dim to analyse for flicker: the captures would not show "
               "one below "
            << ExactNumber(std::round(result.detectablePercent * 10.0) / 10.0) << " %\n";
        break;
    case OrvcFlickerBeyondRange:
        err << "orvi: the light flickers, but its fundamental was not found between 4 Hz and "
               "5 kHz consistently at every sampling rate\n";
        break;
    case OrvcFlickerMeasured:
        if (const std::string unshown = UnshownMetricsSentence(result); !unshown.empty()) {
            err << "orvi: " << unshown << "\n";
        }
        break;
    default:
        break;
    }
}

struct FlickerOptions {
    bool samples = false;
    std::string plot;
    bool strict = false;
};

void RunFlicker(Session &session, const FlickerOptions &flicker)
{
    const bool withSamples = flicker.samples;
    const bool cgats = session.Options().format == OutputFormat::Cgats;
    if (cgats && !withSamples) {
        throw UsageError("--format cgats writes the capture: add --samples");
    }
    void *handle = session.OpenInstrument();
    const OrvcFlickerResult_t result = MeasureFlicker(handle);
    const ReadingRange range = FlickerRange(result);
    SayWhatTheCapturesCouldNotTell(*session.Options().err, result);
    const uint8_t interval = ShownInterval(result);
    const bool capture = withSamples || !flicker.plot.empty();
    const std::vector<uint8_t> samples =
        capture ? CaptureSamples(handle, interval) : std::vector<uint8_t>{};
    if (!flicker.plot.empty()) {
        WriteFileAtomically(flicker.plot, FlickerPlot(samples, interval, result));
    }
    if (cgats) {
        *session.Options().out << FlickerCgats(result, samples, interval) << std::flush;
        CheckRange(range, flicker.strict, "flicker capture");
        return;
    }
    Record record = FlickerRecord(result);
    if (withSamples) {
        record.push_back({"sample_rate", 10000.0 / interval, "Hz"});
        record.push_back({"samples", SampleText(samples), ""});
    }
    RecordWriter(session.Options().format, *session.Options().out).Write(record);
    CheckRange(range, flicker.strict, "flicker capture");
}

void AddStrict(CLI::App *command, bool &strict)
{
    command->add_flag("--strict", strict,
                      "Exit with status 1 when a reading is out of range (range 'under' or "
                      "'over'); it is still shown");
}

void AddMeasure(CLI::App &app, GlobalOptions &options)
{
    auto measure = std::make_shared<MeasureOptions>();
    CLI::App *command = app.add_subcommand(
        "measure", "Measure the display in front of the instrument: Y (cd/m²), x, y, u', v', X, "
                   "Z, the sensor values R, G, B (Hz) and the correlated colour temperature with "
                   "its distance Duv from the Planckian locus (only for Y > 0 and |Duv| <= "
                   "0.05). Every reading carries its range: ok; under (Y not above 0 or "
                   "uncertain by more than 5 %, or x or y by more than 0.01, each channel's "
                   "quantisation and dark signal carried through the matrix); over (a sensor "
                   "at 95 % of its 1 MHz full scale or above; no x, y, u', v' or cct). With "
                   "--count above 1 a summary follows: mean, standard deviation, minimum and "
                   "maximum of Y, x, y and cct.");
    command
        ->add_option("--mode", measure->mode,
                     "auto (frequency, low light by period), adaptive (period), frequency, "
                     "fixed (period with the edge counts one adaptive reading learns first), "
                     "estimated, aio (firmware 538+)")
        ->check(OneOf({"auto", "adaptive", "frequency", "fixed", "estimated", "aio"}))
        ->capture_default_str();
    command
        ->add_option("--integration", measure->integrationTime,
                     "Integration time of frequency measurements, s (default 0.2; at most "
                     "357.9 s, 2^32 - 1 ticks of the instrument's 12 MHz clock)")
        ->check(PositiveNumberUpTo(357.9, "s",
                                   "the instrument counts at most 2^32 - 1 ticks of 12 MHz"));
    command
        ->add_option("--target", measure->targetTime,
                     "Time a period measurement should last, s (default 0.2)")
        ->check(PositiveNumber("s"));
    command->add_option("--calibration", measure->calibration,
                        "Calibration to use: its index or label in 'orvi calibrations'");
    command
        ->add_option("--display-file", measure->displayFile,
                     "Calibrate for the display type in this display-data (EDR) file")
        ->check(CLI::ExistingFile);
    command
        ->add_option("--cmf-file", measure->cmfFile,
                     "Colour-matching functions from this <CMFDATA> file, in the built-in "
                     "table's scale: ȳ(555 nm) = 683.002, so that Y is in cd/m² (a warning "
                     "says when the file's ȳ peaks near 1)")
        ->check(CLI::ExistingFile);
    command
        ->add_option("--matrix", measure->matrixFile,
                     "Use this matrix from sensor values to XYZ, as 'orvi --format csv fit' "
                     "writes it")
        ->check(CLI::ExistingFile);
    command->add_option("--count", measure->count, "Number of readings")
        ->check(WholeNumber(1, UINT32_MAX))
        ->capture_default_str();
    // A day at most: a far longer pause would overflow in nanoseconds to no pause at all.
    command
        ->add_option("--interval", measure->interval, "Pause between readings, s (at most a day)")
        ->check(NonNegativeNumberUpTo(kMaxIntervalSeconds, "s", "a day"));
    command->add_flag("--sync", measure->sync,
                      "Measure the backlight frequency first, store it with synchronisation on "
                      "and measure with the all-in-one procedure, whose window then spans whole "
                      "backlight periods (implies --mode aio; firmware 538+)");
    AddMeasureFileOptions(command, measure->files);
    AddStrict(command, measure->strict);
    OnRun(command, options, [measure](Session &session) {
        if (measure->sync && measure->mode != "auto" && measure->mode != "aio") {
            throw UsageError("--sync measures with the all-in-one procedure: leave out --mode or "
                             "give --mode aio");
        }
        MeasureOptions effective = *measure;
        if (effective.sync) {
            effective.mode = "aio";
        }
        RunMeasure(session, effective);
    });
}

} // namespace

void AddMeasureCommands(CLI::App &app, GlobalOptions &options)
{
    AddMeasure(app, options);
    auto ambientStrict = std::make_shared<bool>(false);
    CLI::App *ambient = app.add_subcommand(
        "ambient", "Measure the light falling on the instrument (turn it towards the room, "
                   "diffuser in place): the illuminance Y in lux, x, y, u', v', colour "
                   "temperature, the diffuser position and the range of the reading (as for "
                   "measure). With --simulate the virtual diffuser is in place and the light "
                   "fills the half-space in front of it, so d65:100 gives about 314 lx (pi times "
                   "the luminance).");
    AddStrict(ambient, *ambientStrict);
    OnRun(ambient, options,
          [ambientStrict](Session &session) { RunAmbient(session, *ambientStrict); });
    auto flickerOptions = std::make_shared<FlickerOptions>();
    CLI::App *flicker = app.add_subcommand(
        "flicker", "Measure the display's backlight flicker with liborvi-colour's analysis: the "
                   "frequency with its fraction, percent flicker (modulation depth), the "
                   "contrast-method percentage (peak to peak over mean), RMS flicker, flicker "
                   "index, the IEEE 1789-2015 class and a verdict (measured, steady, too-dim, "
                   "saturated, beyond-range). Too dim captures (range under) and saturated ones "
                   "(range over) give no metrics, and say so on standard error; so does a "
                   "measured flicker whose captures meet too few phases of its period for a "
                   "metric (2000 Hz is 5 whole sampling intervals), which then has no value.");
    flicker->add_flag("--samples", flickerOptions->samples,
                      "Also show a raw 256-sample capture (about eight periods of the flicker, "
                      "1 kHz without one) and its sample rate");
    flicker
        ->add_option("--plot", flickerOptions->plot,
                     "Also draw that capture over time and its spectrum, with the fundamental "
                     "and any harmonic folded below the sample rate's half marked, into this "
                     "SVG file")
        ->check(OutputFile());
    AddStrict(flicker, flickerOptions->strict);
    OnRun(flicker, options,
          [flickerOptions](Session &session) { RunFlicker(session, *flickerOptions); });
}

} // namespace orvi::tool
