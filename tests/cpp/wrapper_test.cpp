// The C++ layer against the virtual instrument: each wrapper gives what the C call gives on an
// identical instrument, failures become orvi::Error / orvi::Result with the C status, and the
// owning types close and destroy exactly once.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi.hpp"
#include "orvi_virtual.hpp"

namespace {

using namespace std::chrono_literals;

constexpr std::uint8_t kCloseCommand = 0x9B;

// Two identical instruments (noise off, the same white): the first is used through the C++ layer,
// the second through the C calls, so each pair of readings must agree exactly.
class WrapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 2; ++i) {
            bus.add().set_noise(0.0).set_light_display(1.0, 1.0, 1.0, 100.0);
        }
        registry.emplace();
        ASSERT_EQ(registry->size(), 2u);
        cxx.emplace(registry->instrument(0));
        ASSERT_EQ(OrviGetDeviceHandle(1, &c), OrviSuccess);
    }

    void OpenBoth()
    {
        cxx->open();
        ASSERT_EQ(OrviDeviceOpen(c), OrviSuccess);
    }

    std::uint32_t CloseRequests(std::uint32_t index) const
    {
        const auto log = bus[index].requests();
        return static_cast<std::uint32_t>(std::count_if(
            log.begin(), log.end(), [](const auto &report) { return report[1] == kCloseCommand; }));
    }

    orvi::VirtualBus bus;
    std::optional<orvi::Registry> registry;
    std::optional<orvi::Instrument> cxx;
    void *c = nullptr;
};

TEST_F(WrapperTest, ReadingsEqualTheCCallsOnAnIdenticalInstrument)
{
    OpenBoth();
    double yxyz[4];
    const orvi::Yxy yxy = cxx->measure_yxy();
    ASSERT_EQ(OrviMeasureYxy(c, yxyz), OrviSuccess);
    EXPECT_EQ(yxy.Y, yxyz[0]);
    EXPECT_EQ(yxy.x, yxyz[1]);
    EXPECT_EQ(yxy.y, yxyz[2]);
    EXPECT_EQ(yxy.z, yxyz[3]);
    EXPECT_NEAR(yxy.Y, 100.0, 2.0);

    double xyz[3];
    const orvi::XYZ tristimulus = cxx->measure_xyz();
    ASSERT_EQ(OrviMeasureXYZ(c, xyz), OrviSuccess);
    EXPECT_EQ(tristimulus.X, xyz[0]);
    EXPECT_EQ(tristimulus.Y, xyz[1]);
    EXPECT_EQ(tristimulus.Z, xyz[2]);

    double rgb[3];
    const orvi::RGB sensors = cxx->measure_rgb();
    ASSERT_EQ(OrviMeasureRGB(c, rgb), OrviSuccess);
    EXPECT_EQ(sensors.R, rgb[0]);
    EXPECT_EQ(sensors.G, rgb[1]);
    EXPECT_EQ(sensors.B, rgb[2]);

    double last[3];
    ASSERT_EQ(OrviGetLastMeasurement(c, OrviResultXYZ, 0, last), OrviSuccess);
    EXPECT_EQ(cxx->last_xyz().X, last[0]);
    ASSERT_EQ(OrviGetLastMeasurement(c, OrviResultRGB, 0, last), OrviSuccess);
    EXPECT_EQ(cxx->last_rgb().B, last[2]);
    ASSERT_EQ(OrviGetLastMeasurement(c, OrviResultYxy, 0, last), OrviSuccess);
    const orvi::Yxy lastYxy = cxx->last_yxy();
    EXPECT_EQ(lastYxy.y, last[2]);
    EXPECT_DOUBLE_EQ(lastYxy.z, 1.0 - last[1] - last[2]);

    const double in[3] = {sensors.R, sensors.G, sensors.B};
    double converted[3];
    ASSERT_EQ(OrviFuncRGBToXYZ(c, in, converted), OrviSuccess);
    EXPECT_EQ(cxx->rgb_to_xyz(sensors).Z, converted[2]);

    ASSERT_EQ(
        OrviMeasure(c, OrviLuminanceUnitsCandelaPerSquareMetre, OrviMeasurementModeFrequency, yxyz),
        OrviSuccess);
    EXPECT_EQ(cxx->measure(orvi::MeasurementMode::Frequency).Y, yxyz[0]);

    ASSERT_EQ(OrviMeasureAmbient(c, yxyz), OrviSuccess);
    EXPECT_EQ(cxx->measure_ambient().x, yxyz[1]);

    bus[0].set_flicker(OrviVirtualSquare, 240.0);
    bus[1].set_flicker(OrviVirtualSquare, 240.0);
    std::uint16_t frequency = 0;
    ASSERT_EQ(OrviMeasureBacklightFrequency(c, &frequency), OrviSuccess);
    EXPECT_EQ(cxx->measure_backlight_frequency(), frequency);

    bus[0].set_flicker(OrviVirtualSteady, 0.0);
    bus[1].set_flicker(OrviVirtualSteady, 0.0);
    std::uint8_t samples[256] = {};
    ASSERT_EQ(OrviCaptureBacklight(c, 10, samples), OrviSuccess);
    const std::array<std::uint8_t, 256> captured = cxx->capture_backlight(10);
    EXPECT_TRUE(std::equal(captured.begin(), captured.end(), samples));
}

TEST_F(WrapperTest, VerdictsAreTypedWithNoValueWhereTheCCallDefinesNone)
{
    OpenBoth();
    EXPECT_FALSE(cxx->reading_verdict().has_value()) << "nothing measured yet";
    (void)cxx->measure_yxy();
    double yxyz[4];
    ASSERT_EQ(OrviMeasureYxy(c, yxyz), OrviSuccess);
    OrviReadingVerdict_t v{};
    ASSERT_EQ(OrviGetReadingVerdict(c, &v), OrviSuccess);
    const std::optional<orvi::ReadingVerdict> verdict = cxx->reading_verdict();
    ASSERT_TRUE(verdict.has_value());
    EXPECT_EQ(verdict->kind, orvi::ReadingKind::Emissive);
    EXPECT_EQ(verdict->range, orvi::Range::Ok);
    EXPECT_EQ(verdict->Y.value, v.Y);
    EXPECT_EQ(verdict->Y.uncertainty, v.uncertaintyOfY);
    ASSERT_TRUE(verdict->x && verdict->y);
    EXPECT_EQ(verdict->x->uncertainty, v.uncertaintyOfx);
    EXPECT_EQ(verdict->y->value, v.y);
    EXPECT_EQ(verdict->channels[2].light.uncertainty, v.channelUncertainty[2]);

    (void)cxx->measure_ambient();
    EXPECT_EQ(cxx->reading_verdict()->kind, orvi::ReadingKind::Ambient);

    // Darkness: a verdict (under) without a chromaticity.
    bus[0].set_dark();
    (void)cxx->measure_yxy();
    const auto dark = cxx->reading_verdict();
    ASSERT_TRUE(dark.has_value());
    EXPECT_EQ(dark->range, orvi::Range::Under);
    EXPECT_FALSE(dark->x.has_value());
}

TEST_F(WrapperTest, SettingsAreTypedAndReachTheCInterface)
{
    OpenBoth();
    void *h = cxx->handle();
    cxx->set_integration_time(250ms);
    double seconds = 0;
    ASSERT_EQ(OrviGetIntegrationTime(h, &seconds), OrviSuccess);
    EXPECT_DOUBLE_EQ(seconds, 0.25);
    EXPECT_EQ(cxx->integration_time(), orvi::Seconds(seconds));

    cxx->set_target_lcd_time(orvi::Seconds(0.5));
    ASSERT_EQ(OrviGetTargetLCDTime(h, &seconds), OrviSuccess);
    EXPECT_EQ(cxx->target_lcd_time().count(), seconds);

    cxx->set_measurement_mode(orvi::MeasurementMode::EstimatedPeriod);
    OrviMeasurementMode_t mode = 0;
    ASSERT_EQ(OrviGetMeasurementMode(h, &mode), OrviSuccess);
    EXPECT_EQ(mode, OrviMeasurementModeEstimatedPeriod);
    EXPECT_EQ(cxx->measurement_mode(), orvi::MeasurementMode::EstimatedPeriod);

    cxx->set_luminance_units(orvi::LuminanceUnits::FootLambert);
    EXPECT_EQ(cxx->luminance_units(), orvi::LuminanceUnits::FootLambert);

    cxx->set_backlight_frequency(120);
    cxx->set_backlight_sync(1);
    std::uint16_t backlight = 0;
    ASSERT_EQ(OrviGetBacklightFreq(h, &backlight), OrviSuccess);
    EXPECT_EQ(cxx->backlight_frequency_setting(), backlight);
    EXPECT_EQ(cxx->backlight_sync(), 1);

    cxx->set_led({orvi::LEDMode::Blink, orvi::Seconds(0.5), orvi::Seconds(0.25), 3});
    OrviLEDMode_t ledMode = 0;
    double time1 = 0;
    double time2 = 0;
    std::uint8_t count = 0;
    ASSERT_EQ(OrviGetLEDControlSettings(h, &ledMode, &time1, &time2, &count), OrviSuccess);
    const orvi::LEDSettings led = cxx->led();
    EXPECT_EQ(led.mode, orvi::LEDMode::Blink);
    EXPECT_EQ(led.time1.count(), time1);
    EXPECT_EQ(led.time2.count(), time2);
    EXPECT_EQ(led.count, count);

    // A value the C call refuses is refused here with its status, and nothing changes.
    try {
        cxx->set_integration_time(orvi::Seconds(-1.0));
        FAIL() << "a negative integration time was taken";
    } catch (const orvi::Error &error) {
        EXPECT_EQ(error.status(), OrviSetIntegrationTime(h, -1.0));
    }
    EXPECT_EQ(cxx->integration_time(), 250ms);
}

TEST_F(WrapperTest, IdentityEqualsTheCCalls)
{
    OpenBoth();
    void *h = cxx->handle();
    OrviDeviceInfo_t info;
    ASSERT_EQ(OrviGetDeviceInfo(h, &info), OrviSuccess);
    const orvi::DeviceInfo identity = cxx->device_info();
    EXPECT_EQ(identity.identity_text10, info.identityText10);
    EXPECT_EQ(identity.identity_text13, info.identityText13);
    EXPECT_EQ(identity.identity_bytes11[1], info.identityBytes11[1]);
    EXPECT_EQ(identity.locked, info.lockFlag != 0);

    char serial[21];
    ASSERT_EQ(OrviGetSerialNumber(h, serial), OrviSuccess);
    EXPECT_EQ(cxx->serial_number(), serial);
    char version[63];
    ASSERT_EQ(OrviFuncGetVersionString(h, version), OrviSuccess);
    EXPECT_EQ(cxx->version_string(), version);
    std::uint16_t firmware = 0;
    ASSERT_EQ(OrviFuncGetFWVersion(h, &firmware), OrviSuccess);
    EXPECT_EQ(cxx->firmware_version(), firmware);
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    ASSERT_EQ(OrviFuncGetHardwareInformation(h, &major, &minor), OrviSuccess);
    EXPECT_EQ(cxx->hardware_revision().major, major);
    EXPECT_EQ(cxx->hardware_revision().minor, minor);
    std::uint32_t number = 0;
    ASSERT_EQ(OrviFuncGetDeviceNumber(h, &number), OrviSuccess);
    EXPECT_EQ(cxx->device_number(), number);
    EXPECT_EQ(orvi::NothrowInstrument(h).supports_aio().status(), OrviSupportsAIOMode(h));

    const auto described = registry->instruments();
    ASSERT_EQ(described.size(), 2u);
    EXPECT_EQ(described[0].index, 0u);
    EXPECT_EQ(described[0].device_path, cxx->device_path());
    EXPECT_NE(described[0].device_path, described[1].device_path);
}

// Display data of three distinct spectra, with the display's name and label parts.
std::vector<std::uint8_t> DisplayData(const std::string &name, const std::string &prefix,
                                      const std::string &suffix)
{
    std::vector<std::uint8_t> bytes(600, 0);
    const auto put = [&](std::size_t at, const void *data, std::size_t size) {
        std::memcpy(bytes.data() + at, data, size);
    };
    const auto append = [&](const void *data, std::size_t size) {
        const auto *first = static_cast<const std::uint8_t *>(data);
        bytes.insert(bytes.end(), first, first + size);
    };
    const std::uint32_t count = 3;
    const std::uint16_t spectralFlag = 1;
    const double grid[3] = {380.0, 730.0, 1.0};
    put(0, "EDR DATA1", 9);
    put(356, &count, 4);
    put(360, name.data(), name.size());
    put(424, prefix.data(), prefix.size());
    put(488, suffix.data(), suffix.size());
    put(558, &spectralFlag, 2);
    put(560, grid, sizeof grid);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t record[128] = {};
        std::memcpy(record, "DISPLAY DATA", 12);
        append(record, sizeof record);
        std::uint8_t spectral[28] = {};
        const std::uint32_t samples = 351;
        std::memcpy(spectral, "SPECTRAL DATA", 13);
        std::memcpy(spectral + 16, &samples, 4);
        append(spectral, sizeof spectral);
        for (std::uint32_t k = 0; k < samples; ++k) {
            const double value = 1.5 + std::sin(0.02 * (i + 1) * k + i);
            append(&value, sizeof value);
        }
    }
    return bytes;
}

TEST_F(WrapperTest, CatalogueIsARangeOfEntriesToChooseFrom)
{
    OpenBoth();
    void *h = cxx->handle();
    std::uint32_t count = 0;
    CalibrationEntry **list = nullptr;
    ASSERT_EQ(OrviGetCalibrationList(h, &count, &list), OrviSuccess);
    const std::vector<orvi::Calibration> catalogue = cxx->catalogue();
    ASSERT_EQ(catalogue.size(), count);
    for (const orvi::Calibration &entry : catalogue) {
        SCOPED_TRACE(entry.position);
        EXPECT_EQ(entry.label, list[entry.position]->label);
        EXPECT_EQ(entry.name, list[entry.position]->name);
        EXPECT_EQ(static_cast<std::uint32_t>(entry.kind), list[entry.position]->type);
        EXPECT_EQ(entry.index, list[entry.position]->index);
    }
    EXPECT_EQ(std::count_if(catalogue.begin(), catalogue.end(),
                            [](const orvi::Calibration &entry) { return entry.current; }),
              1);

    const orvi::Calibration identity = catalogue.front();
    cxx->choose(identity);
    CalibrationEntry *current = nullptr;
    ASSERT_EQ(OrviGetCalibration(h, &current), OrviSuccess);
    EXPECT_EQ(current, list[0]);
    EXPECT_EQ(cxx->current_calibration().position, 0u);

    // A display type's entry is labelled "PrePost" and named "Panel": the label chooses it, the
    // name chooses nothing.
    cxx->calibrate_from_buffer(DisplayData("Panel", "Pre", "Post"));
    const std::vector<orvi::Calibration> withDisplay = cxx->catalogue();
    const auto display = std::find_if(withDisplay.begin(), withDisplay.end(),
                                      [](const orvi::Calibration &e) { return e.name == "Panel"; });
    ASSERT_NE(display, withDisplay.end());
    ASSERT_EQ(display->label, "PrePost");
    cxx->choose(identity);
    cxx->choose("PrePost");
    EXPECT_EQ(cxx->current_calibration().position, display->position);
    cxx->choose(identity);
    orvi::NothrowInstrument unchecked(h);
    EXPECT_EQ(unchecked.choose("Panel").status(), OrviErrInvalidArgument);
    EXPECT_EQ(cxx->current_calibration().position, 0u);

    cxx->choose(catalogue.back().label);
    EXPECT_EQ(cxx->current_calibration().position, catalogue.size() - 1);

    // An entry that no longer stands where it stood is refused, and the choice stays.
    orvi::Calibration moved = identity;
    moved.label = "no such label";
    try {
        cxx->choose(moved);
        FAIL() << "a stale entry was chosen";
    } catch (const orvi::Error &error) {
        EXPECT_EQ(error.status(), OrviErrInvalidArgument);
        EXPECT_STREQ(error.function(), "OrviSetCalibration");
    }
    EXPECT_EQ(cxx->current_calibration().position, catalogue.size() - 1);
}

TEST_F(WrapperTest, FileAndBufferCallsGiveTheCStatuses)
{
    OpenBoth();
    const std::vector<std::uint8_t> junk = {'n', 'o', 't', ' ', 'E', 'D', 'R'};
    const OrviStatus_t bufferStatus =
        OrviSetCalibrationFromBuffer(c, junk.data(), static_cast<std::uint32_t>(junk.size()));
    ASSERT_NE(bufferStatus, OrviSuccess);
    try {
        cxx->calibrate_from_buffer(junk);
        FAIL();
    } catch (const orvi::Error &error) {
        EXPECT_EQ(error.status(), bufferStatus);
    }

    const std::filesystem::path missing = "no-such-folder/no-such-file.cmf";
    const OrviStatus_t cmfStatus =
        OrviLoadCMFDataFile(c, missing.string().c_str(), OrviCMFTargetBoth);
    EXPECT_EQ(cmfStatus, OrviErrCMFFileOpen);
    orvi::NothrowInstrument unchecked(cxx->handle());
    EXPECT_EQ(unchecked.load_cmf_file(missing).status(), cmfStatus);
    EXPECT_EQ(unchecked.calibrate_from_file(missing).status(),
              OrviSetCalibrationFromFile(c, missing.string().c_str()));
}

TEST_F(WrapperTest, FitEqualsTheCCall)
{
    OpenBoth();
    const std::vector<orvi::FitSample> samples = {
        {{100.0, 0.64, 0.33, 0.03}, {500.0, 100.0, 20.0}, 1.0},
        {{100.0, 0.30, 0.60, 0.10}, {100.0, 600.0, 50.0}, 1.0},
        {{100.0, 0.15, 0.06, 0.79}, {30.0, 80.0, 700.0}, 2.0},
        {{100.0, 0.3127, 0.3290, 0.3583}, {300.0, 300.0, 300.0}, 1.0}};
    std::vector<double> reference;
    std::vector<double> measured;
    std::vector<double> weights;
    for (const orvi::FitSample &sample : samples) {
        reference.insert(reference.end(), {sample.reference.Y, sample.reference.x,
                                           sample.reference.y, sample.reference.z});
        measured.insert(measured.end(), {sample.measured.R, sample.measured.G, sample.measured.B});
        weights.push_back(sample.weight);
    }
    double matrix[9];
    ASSERT_EQ(OrviFuncCalculateCalibrationMatrix(c, reference.data(), 0, measured.data(),
                                                 weights.data(), 4, matrix),
              OrviSuccess);
    const orvi::Matrix fitted = cxx->fit_matrix(samples);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(fitted[i], matrix[i]) << i;
    }
    orvi::NothrowInstrument unchecked(cxx->handle());
    const std::vector<orvi::FitSample> two(samples.begin(), samples.begin() + 2);
    EXPECT_EQ(unchecked.fit_matrix(two).status(),
              OrviFuncCalculateCalibrationMatrix(c, reference.data(), 0, measured.data(),
                                                 weights.data(), 2, matrix));
}

// The external record's checksum, as a test writes it into an image: the sum of bytes 4..6029.
void StoreRecordSum(std::vector<std::uint8_t> &image, std::uint16_t extra = 0)
{
    std::uint32_t sum = extra;
    for (std::size_t i = 4; i < 6030; ++i) {
        sum += image[i];
    }
    image[2] = static_cast<std::uint8_t>(sum & 0xFF);
    image[3] = static_cast<std::uint8_t>((sum >> 8) & 0xFF);
}

// Memory images: the checks come before any write, and a write is read back.
TEST_F(WrapperTest, MemoryImageWritesAreCheckedAndReadBack)
{
    OpenBoth();
    const std::vector<std::uint8_t> external = cxx->read_memory(orvi::Memory::External);
    EXPECT_EQ(external, bus[0].memory(orvi::Memory::External));
    const std::vector<std::uint8_t> internal = cxx->read_memory(orvi::Memory::Internal);
    EXPECT_EQ(internal, bus[0].memory(orvi::Memory::Internal));

    struct Case {
        const char *what;
        orvi::Memory memory;
        std::vector<std::uint8_t> image;
        OrviStatus_t status;
    };
    std::vector<std::uint8_t> damaged = external;
    damaged[100] ^= 0x01;
    const std::vector<std::uint8_t> foreign = bus[1].memory(orvi::Memory::Internal);
    std::vector<std::uint8_t> otherCurves = external;
    otherCurves[40] ^= 0x01;
    StoreRecordSum(otherCurves);
    const Case cases[] = {
        {"external image of the wrong size", orvi::Memory::External, internal,
         OrviErrInvalidArgument},
        {"internal image of the wrong size", orvi::Memory::Internal, external,
         OrviErrInvalidArgument},
        {"external image with a damaged record", orvi::Memory::External, damaged,
         OrviErrCalibrationChecksum},
        {"internal image of another instrument", orvi::Memory::Internal, foreign,
         OrviErrInvalidArgument},
        {"external image with other sensor sensitivities", orvi::Memory::External, otherCurves,
         OrviErrInvalidArgument},
    };
    orvi::NothrowInstrument unchecked(cxx->handle());
    for (const Case &refused : cases) {
        SCOPED_TRACE(refused.what);
        bus[0].clear_log();
        EXPECT_EQ(unchecked.write_memory(refused.memory, refused.image).status(), refused.status);
        for (const auto &request : bus[0].requests()) {
            EXPECT_NE(request[1], 0x13) << "a write was sent";
            EXPECT_NE(request[1], 0x07) << "a write was sent";
        }
        EXPECT_EQ(bus[0].memory(orvi::Memory::External), external);
        EXPECT_EQ(bus[0].memory(orvi::Memory::Internal), internal);
    }

    // The check alone gives the rule and what it compared, without an error.
    EXPECT_TRUE(cxx->check_memory_image(orvi::Memory::External, external).fits());
    const orvi::ImageCheck damagedCheck = cxx->check_memory_image(orvi::Memory::External, damaged);
    EXPECT_EQ(damagedCheck.rule, orvi::ImageRule::Checksum);
    EXPECT_EQ(damagedCheck.stored_checksum,
              static_cast<std::uint16_t>(external[2] | external[3] << 8));
    const orvi::ImageCheck foreignCheck = cxx->check_memory_image(orvi::Memory::Internal, foreign);
    EXPECT_EQ(foreignCheck.rule, orvi::ImageRule::SerialNumber);
    EXPECT_EQ(foreignCheck.instrument_serial, cxx->serial_number());
    EXPECT_NE(foreignCheck.image_serial_number, foreignCheck.instrument_serial);

    // The older revisions' +3060 checksum is taken only from an instrument of such a revision.
    std::vector<std::uint8_t> legacy = external;
    StoreRecordSum(legacy, 3060);
    EXPECT_EQ(unchecked.write_memory(orvi::Memory::External, legacy).status(),
              OrviErrCalibrationChecksum);
    cxx->close();
    OrviVirtualSetHardwareRevision(bus[0].get(), 1, 0);
    cxx->open();
    cxx->write_memory(orvi::Memory::External, legacy);
    EXPECT_EQ(bus[0].memory(orvi::Memory::External), legacy);
    cxx->write_memory(orvi::Memory::External, external);

    // With the size check alone the foreign image is written, and read back.
    cxx->write_memory(orvi::Memory::Internal, foreign, orvi::ImageChecks::Size);
    EXPECT_EQ(bus[0].memory(orvi::Memory::Internal), foreign);
    cxx->write_memory(orvi::Memory::Internal, internal, orvi::ImageChecks::Size);

    // A memory that acknowledges writes but keeps its bytes is caught by the read-back.
    std::vector<std::uint8_t> renamed = external;
    renamed[5] = static_cast<std::uint8_t>(renamed[5] + 1);
    StoreRecordSum(renamed);
    OrviVirtualIgnoreWrites(bus[0].get(), OrviVirtualExternalMemory, 0, 31);
    EXPECT_EQ(unchecked.write_memory(orvi::Memory::External, renamed).status(),
              OrviErrMemoryResetVerify);
    OrviVirtualClearFaults(bus[0].get());
    cxx->write_memory(orvi::Memory::External, renamed);
    EXPECT_EQ(bus[0].memory(orvi::Memory::External), renamed);
}

TEST_F(WrapperTest, FailuresCarryTheStatusItsNameAndTheFunction)
{
    OpenBoth();
    bus[0].inject_fault(-1, OrviVirtualFaultStatus, 1, 0, 0x42);
    try {
        (void)cxx->measure_xyz();
        FAIL() << "the status byte was not reported";
    } catch (const orvi::Error &error) {
        EXPECT_EQ(error.status(), 0x42);
        EXPECT_STREQ(error.name(), OrviGetStatusName(static_cast<OrviStatus_t>(0x42)));
        EXPECT_STREQ(error.function(), "OrviMeasureXYZ");
        EXPECT_NE(
            std::string(error.what()).find(OrviGetStatusText(static_cast<OrviStatus_t>(0x42))),
            std::string::npos);
    }

    // A status byte is a failure for a call without a value too, in both forms.
    orvi::NothrowInstrument unchecked(cxx->handle());
    const orvi::LEDSettings blink{orvi::LEDMode::Blink, orvi::Seconds(0.5), orvi::Seconds(0.25), 3};
    bus[0].inject_fault(-1, OrviVirtualFaultStatus, 1, 0, 0x42);
    const orvi::Result<void> refused = unchecked.set_led(blink);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.status(), 0x42);
    EXPECT_STREQ(refused.function(), "OrviSetLEDControl");
    bus[0].inject_fault(-1, OrviVirtualFaultStatus, 1, 0, 0x42);
    EXPECT_THROW(cxx->set_led(blink), orvi::Error);
    bus[0].inject_fault(-1, OrviVirtualFaultStatus, 1, 0, 0x42);
    EXPECT_EQ(unchecked.measure_xyz().status(), 0x42);

    // The non-throwing form holds the same status, and throws only when asked for the value.
    bus[0].inject_fault(-1, OrviVirtualFaultTimeout, 1);
    const orvi::Result<orvi::XYZ> timedOut = unchecked.measure_xyz();
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(timedOut.status(), OrviErrCommandTimeout);
    EXPECT_EQ(timedOut.value_or(orvi::XYZ{-1, -1, -1}).Y, -1);
    EXPECT_THROW((void)timedOut.value(), orvi::Error);
    EXPECT_EQ(unchecked.measure_xyz().status(), OrviErrCommandFailed) << "the link stays closed";
}

TEST_F(WrapperTest, ARefusedUnlockIsInstrumentLocked)
{
    const std::uint8_t otherKey[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    OrviVirtualSetUnlockKey(bus[0].get(), otherKey);
    try {
        cxx->open();
        FAIL();
    } catch (const orvi::Error &error) {
        EXPECT_EQ(error.status(), OrviErrInstrumentLocked);
        EXPECT_STREQ(error.name(), "OrviErrInstrumentLocked");
        EXPECT_STREQ(error.function(), "OrviDeviceOpen");
    }
}

TEST_F(WrapperTest, AnInstrumentClosesOnceWhateverWasMoved)
{
    OpenBoth();
    bus[0].clear_log();
    {
        orvi::Instrument moved = std::move(*cxx);
        cxx.reset();
        EXPECT_EQ(CloseRequests(0), 0u) << "the moved-from object closed";
        orvi::Instrument assigned(nullptr);
        assigned = std::move(moved);
        EXPECT_EQ(CloseRequests(0), 0u);
    }
    EXPECT_EQ(CloseRequests(0), 1u);

    // An explicit close leaves nothing for the destructor; a quick open closes again.
    {
        orvi::Instrument again = registry->instrument(0);
        again.quick_open();
        again.close();
    }
    EXPECT_EQ(CloseRequests(0), 2u);
    {
        orvi::Instrument neverOpened = registry->instrument(0);
    }
    EXPECT_EQ(CloseRequests(0), 2u);
}

TEST_F(WrapperTest, OutOfRangeAndStaleHandlesAreErrorsNotCrashes)
{
    EXPECT_EQ(orvi::NothrowRegistry::Instrument(nullptr).measure_yxy().status(),
              OrviErrInvalidDeviceHandle);
    try {
        (void)registry->instrument(7);
        FAIL();
    } catch (const orvi::Error &error) {
        EXPECT_EQ(error.status(), OrviErrNoDeviceFound);
    }

    OpenBoth();
    // After a reset the registry holds the instruments again, under new handles.
    EXPECT_EQ(registry->reset(), 2u);
    orvi::Instrument renewed = registry->instrument(0);
    renewed.open();
    EXPECT_NEAR(renewed.measure_yxy().Y, 100.0, 2.0);

    // Once the library's registry is gone every handle is stale; destructors close nothing.
    void *handle = renewed.handle();
    OrviDestroy();
    orvi::NothrowInstrument stale(handle);
    EXPECT_EQ(stale.serial_number().status(), OrviErrInvalidDeviceHandle);
    EXPECT_EQ(stale.close().status(), OrviErrInvalidDeviceHandle);
}

TEST(RegistryLifetime, OnlyTheOwnerDestroysAndTheBusOutlivesNoHandle)
{
    // Held by pointer: GCC 12 takes a disengaged std::optional's destructor for a read of the
    // instrument's fields (-Wmaybe-uninitialized under ThreadSanitizer).
    std::unique_ptr<orvi::Instrument> survivor;
    {
        orvi::VirtualBus bus;
        bus.add().set_light_d65(50.0);
        {
            orvi::Registry first;
            orvi::Registry second = std::move(first);
            // first is gone here: moved from, it destroyed nothing.
            (void)second;
        }
        EXPECT_EQ(OrviGetNumberOfDevices(), 0u) << "the owning registry destroyed";
        orvi::Registry registry;
        survivor = std::make_unique<orvi::Instrument>(registry.instrument(0));
        survivor->open();
        EXPECT_NEAR(survivor->measure_yxy().Y, 50.0, 2.0);
        registry.refresh();
        EXPECT_EQ(registry.size(), 1u);
    }
    // The bus destroyed the registry before it went; the instrument left behind is stale.
    orvi::NothrowInstrument stale(survivor->handle());
    EXPECT_EQ(stale.measure_yxy().status(), OrviErrInvalidDeviceHandle);
    survivor.reset();
}

TEST(NothrowRegistry, NoInstrumentIsAnEmptyRegistry)
{
    orvi::VirtualBus bus;
    orvi::NothrowRegistry registry;
    EXPECT_TRUE(registry.initialization());
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_EQ(registry.instrument(0).status(), OrviErrNoDeviceFound);
    EXPECT_TRUE(registry.instruments().value().empty());
}

TEST(Chromaticity, HelpersFollowTheCIEFormulaeAndRefuseUndefinedPoints)
{
    const orvi::XYZ d65{95.047, 100.0, 108.883};
    const auto xy = d65.chromaticity();
    ASSERT_TRUE(xy);
    EXPECT_NEAR(xy->x, 0.31273, 1e-5);
    EXPECT_NEAR(xy->y, 0.32902, 1e-5);
    const auto uv = xy->uv();
    ASSERT_TRUE(uv);
    EXPECT_NEAR(uv->u, 0.19784, 1e-5);
    EXPECT_NEAR(uv->v, 0.46834, 1e-5);
    const auto back = orvi::Yxy{100.0, xy->x, xy->y, 1.0 - xy->x - xy->y}.xyz();
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->Z, d65.Z, 1e-9);

    EXPECT_FALSE((orvi::XYZ{0, 0, 0}.chromaticity()));
    EXPECT_FALSE((orvi::XYZ{1, std::nan(""), 1}.chromaticity()));
    EXPECT_FALSE((orvi::Yxy{0, 1.0 / 3, 0, 0}.xyz()));
    EXPECT_FALSE((orvi::Chromaticity{-1.0, -1.0}.uv()));
}

TEST(VirtualDisplayWrapper, AnInstrumentOnTheDisplayReadsWhatItShows)
{
    orvi::VirtualBus bus;
    orvi::VirtualDisplay display = bus.add_display();
    display.set_luminance(150.0, 0.15).set_response_time(std::chrono::milliseconds(30));
    bus.add().set_noise(0.0).place_on(display);
    orvi::Registry registry;
    orvi::Instrument instrument = registry.instrument(0);
    instrument.open();
    display.show(1.0, 1.0, 1.0);
    bus.advance(std::chrono::milliseconds(30));
    EXPECT_NEAR(instrument.measure_yxy().Y, display.true_xyz(1.0, 1.0, 1.0)[1], 3.0);
    EXPECT_NEAR(display.true_xyz(1.0, 1.0, 1.0)[1], 150.0, 1e-9);
    // Outside a small window, and outside the lit cell, the instrument sees black.
    display.set_response_time(std::chrono::milliseconds(0)).show_window(1.0, 1.0, 1.0, 1.0);
    EXPECT_LT(instrument.measure_yxy().Y, 150.0);
    bus[0].place_on(display, 0.1, 0.1);
    display.show_window(1.0, 1.0, 1.0, 1.0);
    EXPECT_LT(instrument.measure_yxy().Y, 1.0);
    display.show_cell(1.0, 1.0, 1.0, 4, 4, 0, 0);
    EXPECT_NEAR(instrument.measure_yxy().Y, display.true_xyz(1.0, 1.0, 1.0, 0.1, 0.1)[1], 3.0);
}

} // namespace
