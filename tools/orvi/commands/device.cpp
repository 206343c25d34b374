// list, info, led and selftest.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "tools/orvi/commands/catalogue_view.h"
#include "tools/orvi/commands/cli_checks.h"
#include "tools/orvi/commands/commands.h"
#include "tools/orvi/commands/instrument_labels.h"
#include "tools/orvi/commands/record_state.h"
#include "tools/orvi/tool_error.h"

namespace orvi::tool {

namespace {

std::string Text(const char *field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

std::string HardwareRevision(void *handle)
{
    uint8_t major = 0;
    uint8_t minor = 0;
    Check(OrviFuncGetHardwareInformation(handle, &major, &minor), "reading the hardware revision");
    return std::to_string(major) + "." + std::to_string(minor);
}

int64_t FirmwareVersion(void *handle)
{
    uint16_t version = 0;
    Check(OrviFuncGetFWVersion(handle, &version), "reading the firmware version");
    return version;
}

std::string DevicePath(void *handle)
{
    char path[1204] = {};
    Check(OrviFuncGetDevicePath(handle, path, sizeof path), "reading the device path");
    return path;
}

void RunList(Session &session)
{
    if (!session.FindInstruments()) {
        throw ToolError(NoInstrumentAdvice(), OrviErrNoDeviceFound);
    }
    std::vector<Record> rows;
    for (uint32_t i = 0; i < session.Count(); ++i) {
        void *handle = session.Instrument(i);
        Check(OrviDeviceQuickOpen(handle), "identifying instrument " + std::to_string(i));
        rows.push_back({{"device", int64_t{i}, ""},
                        {"serial", SerialNumber(handle), ""},
                        {"firmware", FirmwareVersion(handle), ""},
                        {"hardware", HardwareRevision(handle), ""},
                        {"path", DevicePath(handle), ""}});
        OrviDeviceClose(handle);
    }
    RecordWriter(session.Options().format, *session.Options().out).WriteTable(rows);
    const std::string unopenable = InitializeError();
    if (!unopenable.empty()) {
        *session.Options().err << "orvi: " << unopenable << "\n";
    }
}

std::string Capabilities(uint8_t flags)
{
    const std::pair<OrviCapability_t, const char *> names[] = {
        {OrviCapabilityEmissive, "emissive"},
        {OrviCapabilityAmbient, "ambient"},
        {OrviCapabilityAnalog, "analog"},
    };
    std::string text;
    for (const auto &[bit, name] : names) {
        if ((flags & bit) != 0) {
            text += text.empty() ? name : std::string(" ") + name;
        }
    }
    return text.empty() ? "none" : text;
}

std::string FirstUseTime(void *handle)
{
    uint64_t time = 0;
    Check(OrviFuncGetFirstUseTime(handle, &time), "reading the first-use time");
    return time == UINT64_MAX ? "not set" : std::to_string(time);
}

void RunInfo(Session &session, const std::string &section)
{
    void *handle = session.OpenInstrument();
    OrviDeviceInfo_t info{};
    Check(OrviGetDeviceInfo(handle, &info), "reading the identity");
    char version[64] = {};
    Check(OrviFuncGetVersionString(handle, version), "reading the version string");
    OrviMeasurementStateBlock_t *block = nullptr;
    Check(OrviFuncGetCalDataBlock(handle, &block), "reading the state block");
    ExternalEEStruct record{};
    Check(OrviFuncReadExternalEEStruct(handle, &record), "reading the calibration record");
    uint32_t deviceNumber = 0;
    Check(OrviFuncGetDeviceNumber(handle, &deviceNumber), "reading the device number");
    // Erased bytes read as every capability set: an erased record offers none.
    const RecordState state = ExternalRecordState(handle);
    const std::string capabilities =
        state == RecordState::Erased ? "none" : Capabilities(record.capabilityFlags);

    RecordWriter writer(session.Options().format, *session.Options().out);
    if (section != "catalogue") {
        writer.Write({{"device", int64_t{session.Options().device}, ""},
                      {"version", std::string(version), ""},
                      {"identity", Text(info.identityText10, sizeof info.identityText10), ""},
                      {"model", Text(info.identityText12, sizeof info.identityText12), ""},
                      {"variant", Text(info.identityText13, sizeof info.identityText13), ""},
                      {"serial", SerialNumber(handle), ""},
                      {"hardware", HardwareRevision(handle), ""},
                      {"firmware", FirmwareVersion(handle), ""},
                      {"protocol", int64_t{block->protocolLevel}, ""},
                      {"locked", int64_t{info.lockFlag}, ""},
                      {"capabilities", capabilities, ""},
                      {"calibration_record", RecordStateText(state), ""},
                      {"device_number", int64_t{deviceNumber}, ""},
                      {"first_use", FirstUseTime(handle), ""}});
        writer.StartTable();
    }
    if (section != "identity") {
        WriteCatalogue(handle, writer);
    }
}

struct LedOptions {
    std::string mode = "blink";
    double time1 = 0.5;
    double time2 = 0.5;
    unsigned count = 3;
};

// The instrument takes each time as a count of 0 to 255 units, rounded to the nearest unit.
void CheckLedTime(const char *option, double seconds, double unit)
{
    constexpr int kMaxUnits = 255;
    if (seconds / unit + 0.5 >= kMaxUnits + 1) {
        char limit[64];
        std::snprintf(limit, sizeof limit, "%.2f s (%d units of %.4f s)", kMaxUnits * unit,
                      kMaxUnits, unit);
        char given[32];
        std::snprintf(given, sizeof given, "%g s", seconds);
        throw UsageError(std::string(option) + ": " + given + " is too long: at most " + limit);
    }
}

void RunLed(Session &session, const LedOptions &led)
{
    static const std::map<std::string, OrviLEDMode_t> kModes = {
        {"single", OrviLEDModeSingle}, {"blink", OrviLEDModeBlink}, {"slow", OrviLEDModeSlowBlink}};
    constexpr double kShortUnit = 0.043690667;
    constexpr double kLongUnit = 0.699050667;
    CheckLedTime("--time1", led.time1, kShortUnit);
    if (led.mode != "single") {
        CheckLedTime("--time2", led.time2, led.mode == "slow" ? kLongUnit : kShortUnit);
    }
    void *handle = session.OpenInstrument();
    Check(OrviSetLEDControl(handle, kModes.at(led.mode), led.time1, led.time2,
                            static_cast<uint8_t>(led.count)),
          "driving the LED");
}

struct SelfTest {
    const char *name;
    int32_t (*run)();
    bool (*passed)(int32_t result);
};

void RunSelfTest(Session &session)
{
    static const SelfTest kTests[] = {
        {"memory", OrviFCTTestEEPROM, [](int32_t r) { return r == 0; }},
        {"colour sensors", OrviFCTTestRGBSensors, [](int32_t r) { return r == 0; }},
        {"analog sensor", OrviFCTTestAnalogSensor, [](int32_t r) { return r == 0; }},
        {"diffuser position", OrviFCTReadDiffuserPosition, [](int32_t) { return true; }},
        {"LED", [] { return static_cast<int32_t>(OrviFCTTestLEDs()); },
         [](int32_t r) { return r == 0; }},
    };
    const int32_t found = OrviFCTInitialize();
    if (found != 0) {
        const char *reasons[] = {"", "no instrument found", "more than one instrument attached",
                                 "the instrument could not be taken",
                                 "the instrument did not open"};
        throw ToolError(std::string("self-test: ") + reasons[found > 0 && found < 5 ? found : 0],
                        found == 1 ? OrviErrNoDeviceFound : OrviErrFailure);
    }
    std::vector<Record> rows;
    bool allPassed = true;
    for (const SelfTest &test : kTests) {
        const int32_t result = test.run();
        const bool passed = test.passed(result);
        allPassed = allPassed && passed;
        rows.push_back({{"test", std::string(test.name), ""},
                        {"result", int64_t{result}, ""},
                        {"verdict", std::string(passed ? "pass" : "FAIL"), ""}});
    }
    const int32_t closed = OrviFCTClose();
    RecordWriter(session.Options().format, *session.Options().out).WriteTable(rows);
    if (closed != 0 || !allPassed) {
        throw ToolError(closed != 0 ? "self-test: closing the instrument failed"
                                    : "self-test: the instrument failed",
                        OrviErrFailure);
    }
}

} // namespace

void AddDeviceCommands(CLI::App &app, GlobalOptions &options)
{
    OnRun(app.add_subcommand("list",
                             "List the instruments found: index, device path, serial number, "
                             "firmware version and hardware revision."),
          options, [](Session &session) { RunList(session); });

    auto section = std::make_shared<std::string>("all");
    CLI::App *info = app.add_subcommand(
        "info", "Show one instrument's identity, protocol level, lock state, capabilities, the "
                "state of its calibration record (intact, erased or its checksum does not hold), "
                "device number, first-use time and its calibration catalogue (the current "
                "calibration marked). In CSV each section is a table of its own with its header "
                "row, after a blank line; --section prints one.");
    info->add_option("--section", *section, "identity, catalogue or all")
        ->check(OneOf({"identity", "catalogue", "all"}))
        ->capture_default_str();
    OnRun(info, options, [section](Session &session) { RunInfo(session, *section); });

    auto led = std::make_shared<LedOptions>();
    CLI::App *ledCommand = app.add_subcommand(
        "led", "Drive the instrument's LED: a mode, two times in seconds and a count.");
    ledCommand->add_option("--mode", led->mode, "single, blink or slow (long second time)")
        ->check(OneOf({"single", "blink", "slow"}))
        ->capture_default_str();
    ledCommand
        ->add_option("--time1", led->time1, "First time, s (units of 0.0437 s, at most 11.14 s)")
        ->check(NonNegativeNumber("s"))
        ->capture_default_str();
    ledCommand
        ->add_option("--time2", led->time2,
                     "Second time, s (blink: as time1; slow: units of 0.699 s, at most 178.26 s)")
        ->check(NonNegativeNumber("s"))
        ->capture_default_str();
    ledCommand->add_option("--count", led->count, "Repetitions, 0 to 255")
        ->check(WholeNumber(0, 255))
        ->capture_default_str();
    OnRun(ledCommand, options, [led](Session &session) { RunLed(session, *led); });

    OnRun(app.add_subcommand("selftest",
                             "Run the factory test sequence on the one attached instrument "
                             "(memory, colour sensors, analog sensor, diffuser, LED) and show "
                             "a pass/fail table. Exactly one instrument must be attached."),
          options, [](Session &session) { RunSelfTest(session); });
}

} // namespace orvi::tool
