// The whole chain from the sensors' pulses to chromaticity, against known colorimetry: CIE
// illuminant A, a display of three primaries calibrated from its own spectra, and low light.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "measure/sensor_conversions.h"
#include "support/virtual_instrument_fixture.h"

namespace orvi_test {
namespace {

constexpr int kSamples = 351; // 380..730 nm
constexpr double kLuminousEfficacy = 683.002;
constexpr double kIlluminantAx = 0.44757;
constexpr double kIlluminantAy = 0.40745;
constexpr double kIlluminantAKelvin = 2856.0;

// x̄, ȳ, z̄ from 380 to 730 nm, as the CIE publishes them (unscaled).
struct Observer {
    std::array<std::array<double, kSamples>, 3> rows{};
};

const Observer &CIE1931()
{
    static const Observer observer = [] {
        Observer o;
        std::ifstream file(std::string(ORVI_SHARED_DATA_DIR) + "/cie1931_2deg_1nm.csv");
        std::string line;
        std::getline(file, line); // column names
        while (std::getline(file, line)) {
            std::istringstream fields(line);
            std::string cell;
            std::getline(fields, cell, ',');
            const int k = std::stoi(cell) - 380;
            for (int c = 0; c < 3; ++c) {
                std::getline(fields, cell, ',');
                if (k >= 0 && k < kSamples) {
                    o.rows[c][k] = std::stod(cell);
                }
            }
        }
        return o;
    }();
    return observer;
}

std::array<double, 3> TristimulusOf(const std::array<double, kSamples> &radiance)
{
    std::array<double, 3> xyz{};
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < kSamples; ++k) {
            xyz[c] += kLuminousEfficacy * CIE1931().rows[c][k] * radiance[k];
        }
    }
    return xyz;
}

double Measured(void *handle, uint32_t mode, double yxyz[4])
{
    EXPECT_EQ(OrviMeasure(handle, 1, mode, yxyz), OrviSuccess) << "mode " << mode;
    return yxyz[0];
}

using ColorimetryTest = OpenInstrumentTest;

TEST_F(ColorimetryTest, IlluminantAThroughTheGenericMatrix)
{
    OrviVirtualSetLightBlackbody(instrument, kIlluminantAKelvin, 100.0);
    double yxyz[4];
    ASSERT_EQ(OrviMeasureYxy(handle, yxyz), OrviSuccess);
    EXPECT_NEAR(yxyz[0], 100.0, 1.0);
    EXPECT_NEAR(yxyz[1], kIlluminantAx, 0.002);
    EXPECT_NEAR(yxyz[2], kIlluminantAy, 0.002);
}

// Sensors whose sensitivities are the colour-matching functions themselves, scaled so that the
// pulse trains run at tens of kilohertz.
class ObserverSensorsTest : public OpenInstrumentTest {
protected:
    void Configure(OrviVirtualInstrument_t *inst) override
    {
        std::vector<float> curves(3 * kSamples);
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < kSamples; ++k) {
                curves[c * kSamples + k] =
                    static_cast<float>(1000.0 * kLuminousEfficacy * CIE1931().rows[c][k]);
            }
        }
        OrviVirtualSetSensitivities(inst, curves.data());
    }
};

TEST_F(ObserverSensorsTest, IlluminantAWithinTheRangeLimit)
{
    OrviVirtualSetLightBlackbody(instrument, kIlluminantAKelvin, 100.0);
    double yxyz[4];
    ASSERT_EQ(OrviMeasureYxy(handle, yxyz), OrviSuccess);
    EXPECT_NEAR(yxyz[0], 100.0, 0.05);
    EXPECT_NEAR(yxyz[1], kIlluminantAx, 2e-4);
    EXPECT_NEAR(yxyz[2], kIlluminantAy, 2e-4);
}

// A display-data file (three records with 351-value spectra, 380..730 nm by 1 nm).
class DisplayDataFile {
public:
    explicit DisplayDataFile(const std::vector<std::array<double, kSamples>> &spectra)
        : path_(std::filesystem::temp_directory_path() /
                ("orvi_display_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".edr"))
    {
        std::vector<uint8_t> bytes(600, 0);
        PutText(bytes, 0, "EDR DATA1");
        PutText(bytes, 360, "Three-primary test display");
        PutU32(bytes, 356, static_cast<uint32_t>(spectra.size()));
        bytes[558] = 1; // spectral records follow
        PutF64(bytes, 560, 380.0);
        PutF64(bytes, 568, 730.0);
        PutF64(bytes, 576, 1.0);
        for (const auto &spectrum : spectra) {
            const size_t record = bytes.size();
            bytes.resize(record + 128 + 28 + 8 * kSamples, 0);
            PutText(bytes, record, "DISPLAY DATA");
            PutText(bytes, record + 128, "SPECTRAL DATA");
            PutU32(bytes, record + 128 + 16, kSamples);
            for (int k = 0; k < kSamples; ++k) {
                PutF64(bytes, record + 156 + 8 * k, spectrum[k]);
            }
        }
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    ~DisplayDataFile() { std::filesystem::remove(path_); }
    std::string Path() const { return path_.string(); }

private:
    static void PutText(std::vector<uint8_t> &b, size_t at, const char *text)
    {
        for (size_t i = 0; text[i] != '\0'; ++i) {
            b[at + i] = static_cast<uint8_t>(text[i]);
        }
    }
    static void PutU32(std::vector<uint8_t> &b, size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            b[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    static void PutF64(std::vector<uint8_t> &b, size_t at, double value)
    {
        const auto bits = std::bit_cast<uint64_t>(value);
        for (int i = 0; i < 8; ++i) {
            b[at + i] = static_cast<uint8_t>(bits >> (8 * i));
        }
    }

    std::filesystem::path path_;
};

TEST_F(ColorimetryTest, DisplayCalibratedFromItsPrimarySpectra)
{
    constexpr double kWhite = 120.0;
    std::vector<std::array<double, kSamples>> primaries(3);
    for (int p = 0; p < 3; ++p) {
        OrviVirtualDisplayPrimary(p, kWhite, primaries[p].data());
    }
    const DisplayDataFile file(primaries);
    ASSERT_EQ(OrviSetCalibrationFromFile(handle, file.Path().c_str()), OrviSuccess);

    struct Drive {
        const char *name;
        double red, green, blue;
    };
    for (const Drive &d : {Drive{"white", 1, 1, 1}, Drive{"red", 1, 0, 0},
                           Drive{"green", 0, 1, 0}, Drive{"blue", 0, 0, 1}}) {
        SCOPED_TRACE(d.name);
        std::array<double, kSamples> spectrum{};
        for (int k = 0; k < kSamples; ++k) {
            spectrum[k] = d.red * primaries[0][k] + d.green * primaries[1][k] +
                          d.blue * primaries[2][k];
        }
        const std::array<double, 3> expected = TristimulusOf(spectrum);
        OrviVirtualSetLightDisplay(instrument, d.red, d.green, d.blue, kWhite);
        double xyz[3];
        ASSERT_EQ(OrviMeasureXYZ(handle, xyz), OrviSuccess);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(xyz[c], expected[c], 0.002 * expected[c] + 1e-9) << "component " << c;
        }
    }
}

// Low light: a blackbody dim enough that the frequency command counts fewer than 20 edges on
// every channel in 0.2 s.
class LowLightTest : public OpenInstrumentTest {
protected:
    void SetUp() override
    {
        OpenInstrumentTest::SetUp();
        // Find the luminance by the instrument's own counts at a bright level.
        OrviVirtualSetLightBlackbody(instrument, 5000.0, 100.0);
        double yxyz[4];
        Measured(handle, 4, yxyz);
        uint32_t most = 0;
        for (uint32_t count : Block()->frequencyCounts) {
            most = std::max(most, count);
        }
        ASSERT_GT(most, 0u);
        luminance = 100.0 * 15.0 / most;
        OrviVirtualSetLightBlackbody(instrument, 5000.0, luminance);
        Measured(handle, 4, yxyz);
        for (uint32_t count : Block()->frequencyCounts) {
            ASSERT_LT(count, 20u);
            ASSERT_GT(count, 0u);
        }
        ClearLog();
    }

    double luminance = 0.0;
};

TEST_F(LowLightTest, PeriodProceduresHoldTheLuminanceWhileFrequencyAloneDoesNot)
{
    double yxyz[4];
    for (uint32_t mode : {1u, 5u, 7u}) {
        EXPECT_NEAR(Measured(handle, mode, yxyz), luminance, 0.02 * luminance) << "mode " << mode;
    }
    EXPECT_GT(std::abs(Measured(handle, 4, yxyz) - luminance), 0.02 * luminance);
}

TEST_F(LowLightTest, EachProcedureSendsTheCommandsAndEdgesItsCountsCallFor)
{
    double yxyz[4];
    const OrviMeasurementStateBlock_t &block = *Block();
    const double target = block.targetLCDTicks;

    // Adaptive period: a two-edge trial on all channels, then the adapted edges on those that
    // fit more; the final periods last about the target time.
    Measured(handle, 1, yxyz);
    std::vector<Report> sent = Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][1], 0x02);
    EXPECT_EQ(sent[0][8], 0x07);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[0][2 + 2 * i], 2);
        const uint16_t edges = static_cast<uint16_t>(sent[1][2 + 2 * i] | sent[1][3 + 2 * i] << 8);
        EXPECT_EQ(edges, block.edgeCounts[i]);
        EXPECT_GT(edges, 2);
        const double ticksPerEdge = static_cast<double>(block.periodTicks[i]) / edges;
        EXPECT_NEAR(block.periodTicks[i], target, 2.0 * ticksPerEdge) << "channel " << i;
    }
    EXPECT_EQ(sent[1][8], 0x07);

    // Automatic: frequency, a two-edge trial on the low channels, then the adapted edges.
    ClearLog();
    Measured(handle, 5, yxyz);
    sent = Requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0][1], 0x01);
    EXPECT_EQ(sent[1][1], 0x02);
    EXPECT_EQ(sent[1][8], 0x07);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[1][2 + 2 * i], 2);
    }
    EXPECT_EQ(sent[2][1], 0x02);
    EXPECT_EQ(sent[2][8], 0x07);

    // Estimated: frequency, then edges from the counts and the target time.
    ClearLog();
    Measured(handle, 7, yxyz);
    sent = Requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1][1], 0x02);
    for (int i = 0; i < 3; ++i) {
        const double n = block.frequencyCounts[i] * block.targetLCDTime / block.integrationTime;
        EXPECT_EQ(static_cast<uint16_t>(sent[1][2 + 2 * i] | sent[1][3 + 2 * i] << 8),
                  AdaptEdgeCount(n));
    }

    // Fixed period repeats the last edges; frequency and all-in-one send one command each.
    const std::array<uint16_t, 3> lastEdges{block.edgeCounts[0], block.edgeCounts[1],
                                            block.edgeCounts[2]};
    for (uint32_t mode : {6u, 4u, 8u}) {
        ClearLog();
        Measured(handle, mode, yxyz);
        sent = Requests();
        ASSERT_EQ(sent.size(), 1u) << "mode " << mode;
        EXPECT_EQ(sent[0][1], mode == 6 ? 0x02 : mode == 4 ? 0x01 : 0x04);
        if (mode == 6) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(static_cast<uint16_t>(sent[0][2 + 2 * i] | sent[0][3 + 2 * i] << 8),
                          lastEdges[i]);
            }
        }
    }
}

} // namespace
} // namespace orvi_test
