// The virtual display through the public exports: its model (ground truth), and what an
// instrument hung in front of it measures.
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "support/virtual_instrument_fixture.h"

namespace orvi_test {
namespace {

using Xyz = std::array<double, 3>;

Xyz Truth(const OrviVirtualDisplay_t *display, double r, double g, double b, double x = 0.5,
          double y = 0.5)
{
    Xyz xyz{};
    EXPECT_EQ(OrviVirtualDisplayTrueXYZ(display, r, g, b, x, y, xyz.data()), 0);
    return xyz;
}

void ShowFull(OrviVirtualDisplay_t *display, double r, double g, double b)
{
    OrviVirtualDisplayShow(display, r, g, b, OrviVirtualAreaFull, 100.0, 1, 1, 0, 0);
}

// The model as documented, through its ground truth: white and black, tone responses,
// interaction, non-uniformity.
class DisplayModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus = OrviVirtualBusCreate();
        display = OrviVirtualBusAddDisplay(bus);
    }
    void TearDown() override { OrviVirtualBusDestroy(bus); }

    OrviVirtualBus_t *bus = nullptr;
    OrviVirtualDisplay_t *display = nullptr;
};

TEST_F(DisplayModel, WhiteAndBlackSitAtTheirLuminanceAndWhitePoint)
{
    OrviVirtualDisplaySetLuminance(display, 200.0, 0.5);
    const Xyz white = Truth(display, 1, 1, 1);
    EXPECT_NEAR(white[1], 200.0, 1e-9);
    const double sum = white[0] + white[1] + white[2];
    EXPECT_NEAR(white[0] / sum, 0.3127, 1e-9);
    EXPECT_NEAR(white[1] / sum, 0.3290, 1e-9);
    EXPECT_NEAR(Truth(display, 0, 0, 0)[1], 0.5, 1e-12);

    ASSERT_EQ(OrviVirtualDisplaySetWhitePoint(display, 0.2831, 0.2971), 0); // 9300 K
    const Xyz blue = Truth(display, 1, 1, 1);
    EXPECT_NEAR(blue[0] / (blue[0] + blue[1] + blue[2]), 0.2831, 1e-9);
    // A white outside the primaries' triangle, or no chromaticity at all, is refused.
    EXPECT_EQ(OrviVirtualDisplaySetWhitePoint(display, 0.70, 0.29), -1);
    EXPECT_EQ(OrviVirtualDisplaySetWhitePoint(display, 0.3, 0.0), -1);
    EXPECT_NEAR(Truth(display, 1, 1, 1)[0] / (blue[0] + blue[1] + blue[2]), 0.2831, 1e-9);
}

TEST_F(DisplayModel, ToneResponsesFollowTheirCurves)
{
    OrviVirtualDisplaySetInteraction(display, 0.0);
    OrviVirtualDisplaySetLuminance(display, 100.0, 0.1);
    struct Case {
        int curve;
        double gamma, value, expectedY;
    };
    const double w = std::pow(100.0, 1 / 2.4), b = std::pow(0.1, 1 / 2.4);
    const Case cases[] = {
        {OrviVirtualTonePower, 2.2, 0.5, 0.1 + 99.9 * std::pow(0.5, 2.2)},
        {OrviVirtualToneSrgb, 1.0, 0.5, 0.1 + 99.9 * std::pow((0.5 + 0.055) / 1.055, 2.4)},
        {OrviVirtualToneSrgb, 1.0, 0.02, 0.1 + 99.9 * 0.02 / 12.92},
        // BT.1886: Lw, Lb are its own white and black, so grey is a (V + b)^gamma.
        {OrviVirtualToneBt1886, 2.4, 0.5, std::pow(w - b, 2.4) * std::pow(0.5 + b / (w - b), 2.4)},
        {OrviVirtualToneBt1886, 2.4, 0.0, 0.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "curve " << c.curve << " value " << c.value);
        OrviVirtualDisplaySetToneResponse(display, -1, c.curve, c.gamma);
        EXPECT_NEAR(Truth(display, c.value, c.value, c.value)[1], c.expectedY, 1e-9);
    }
    // One channel alone: red's curve changes red only.
    OrviVirtualDisplaySetToneResponse(display, -1, OrviVirtualTonePower, 2.2);
    const double greenBefore = Truth(display, 0, 0.5, 0)[1];
    const double redBefore = Truth(display, 0.5, 0, 0)[1];
    OrviVirtualDisplaySetToneResponse(display, 0, OrviVirtualTonePower, 1.0);
    EXPECT_DOUBLE_EQ(Truth(display, 0, 0.5, 0)[1], greenBefore);
    EXPECT_GT(Truth(display, 0.5, 0, 0)[1], redBefore);
}

TEST_F(DisplayModel, ChannelsInteractAsStated)
{
    OrviVirtualDisplaySetLuminance(display, 100.0, 0.0);
    OrviVirtualDisplaySetInteraction(display, 0.0);
    const double sum =
        Truth(display, 1, 0, 0)[1] + Truth(display, 0, 1, 0)[1] + Truth(display, 0, 0, 1)[1];
    EXPECT_NEAR(sum, 100.0, 1e-9);
    OrviVirtualDisplaySetInteraction(display, 0.02);
    // White keeps its luminance; each primary alone is 1 / (1 - k) brighter than its share, and
    // a half-level mix loses k * (sum of the others) / 2 of each channel.
    EXPECT_NEAR(Truth(display, 1, 1, 1)[1], 100.0, 1e-9);
    EXPECT_NEAR(Truth(display, 1, 0, 0)[1] + Truth(display, 0, 1, 0)[1] +
                    Truth(display, 0, 0, 1)[1],
                100.0 / 0.98, 1e-9);
    OrviVirtualDisplaySetToneResponse(display, -1, OrviVirtualTonePower, 1.0);
    EXPECT_NEAR(Truth(display, 1, 0.5, 0)[1],
                (Truth(display, 1, 0, 0)[1] * (1 - 0.01 * 0.5) +
                 Truth(display, 0, 1, 0)[1] * 0.5 * (1 - 0.01 * 1.0)),
                1e-9);
}

TEST_F(DisplayModel, LuminanceFallsAndColourShiftsAcrossTheScreen)
{
    OrviVirtualDisplaySetLuminance(display, 100.0, 0.0);
    OrviVirtualDisplaySetUniformity(display, 0.2, 0.1);
    const Xyz centre = Truth(display, 1, 1, 1);
    EXPECT_NEAR(Truth(display, 1, 1, 1, 0.0, 0.0)[1], 0.8 * centre[1], 0.03 * centre[1]);
    EXPECT_NEAR(Truth(display, 1, 1, 1, 0.5, 0.0)[1] / centre[1], 1.0 - 0.2 * 0.5, 0.02);
    const Xyz left = Truth(display, 1, 1, 1, 0.0, 0.5);
    const Xyz right = Truth(display, 1, 1, 1, 1.0, 0.5);
    // The right edge is redder (x up), the left bluer (z up).
    EXPECT_GT(right[0] / right[1], centre[0] / centre[1]);
    EXPECT_GT(left[2] / left[1], centre[2] / centre[1]);
    // Red alone: gain 1 + s (x - 0.5) times the falloff there.
    EXPECT_NEAR(Truth(display, 1, 0, 0, 1.0, 0.5)[1] / Truth(display, 1, 0, 0)[1],
                1.05 * (1.0 - 0.2 * 0.5), 1e-9);
}

TEST_F(DisplayModel, PrimariesOfTheCallersAreBalancedToWhite)
{
    std::array<double, 1053> spectra{};
    for (int p = 0; p < 3; ++p) {
        const double peak[] = {630.0, 530.0, 460.0};
        for (int k = 0; k < 351; ++k) {
            const double z = (380.0 + k - peak[p]) / 12.0;
            spectra[p * 351 + k] = std::exp(-0.5 * z * z);
        }
    }
    ASSERT_EQ(OrviVirtualDisplaySetPrimaries(display, spectra.data()), 0);
    const Xyz red = Truth(display, 1, 0, 0);
    EXPECT_GT(red[0] / (red[0] + red[1] + red[2]), 0.68); // a narrow 630 nm band
    const Xyz white = Truth(display, 1, 1, 1);
    EXPECT_NEAR(white[0] / (white[0] + white[1] + white[2]), 0.3127, 1e-9);
    // Three greens cannot make white: refused, the primaries stay.
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 351; ++k) {
            spectra[p * 351 + k] = spectra[351 + k];
        }
    }
    EXPECT_EQ(OrviVirtualDisplaySetPrimaries(display, spectra.data()), -1);
    EXPECT_EQ(Truth(display, 1, 0, 0), red);
}

// An instrument hung in front of the display measures what the display shows at its position.
class DisplayMeasurement : public OpenInstrumentTest {
protected:
    void SetUp() override
    {
        OpenInstrumentTest::SetUp();
        display = OrviVirtualBusAddDisplay(bus);
        OrviVirtualSetNoise(instrument, 0.0, 1);
        OrviVirtualPlaceOnDisplay(instrument, display, 0.5, 0.5);
    }

    Xyz Measure()
    {
        Xyz xyz{};
        EXPECT_EQ(OrviMeasureXYZ(handle, xyz.data()), OrviSuccess);
        return xyz;
    }

    // Relative difference in Y and the largest difference in x, y against the truth.
    static void ExpectNear(const Xyz &measured, const Xyz &truth, double relativeY, double xy)
    {
        const double ms = measured[0] + measured[1] + measured[2];
        const double ts = truth[0] + truth[1] + truth[2];
        EXPECT_NEAR(measured[1], truth[1], relativeY * truth[1]);
        EXPECT_NEAR(measured[0] / ms, truth[0] / ts, xy);
        EXPECT_NEAR(measured[1] / ms, truth[1] / ts, xy);
    }

    void Settle() { OrviVirtualBusAdvance(bus, 50000); }

    OrviVirtualDisplay_t *display = nullptr;
};

TEST_F(DisplayMeasurement, SettledReadingsAgreeWithTheTruth)
{
    const std::array<double, 3> colours[] = {{1, 1, 1},      {1, 0, 0},       {0, 1, 0},
                                             {0, 0, 1},      {0.5, 0.5, 0.5}, {0.8, 0.3, 0.1},
                                             {0.1, 0.1, 0.1}};
    for (const auto &rgb : colours) {
        SCOPED_TRACE(testing::Message() << rgb[0] << ", " << rgb[1] << ", " << rgb[2]);
        ShowFull(display, rgb[0], rgb[1], rgb[2]);
        Settle();
        // The instrument's accuracy with its default calibration on this display.
        ExpectNear(Measure(), Truth(display, rgb[0], rgb[1], rgb[2]), 0.02, 0.005);
    }
}

TEST_F(DisplayMeasurement, AReadingTooSoonAfterAChangeSeesPartOfTheOldColour)
{
    OrviVirtualDisplaySetResponseTime(display, 100.0);
    ASSERT_EQ(OrviSetMeasurementMode(handle, OrviMeasurementModeFrequency), OrviSuccess);
    ASSERT_EQ(OrviSetIntegrationTime(handle, 0.02), OrviSuccess);
    ShowFull(display, 0, 0, 0);
    OrviVirtualBusAdvance(bus, 200000);
    const double black = Measure()[1];
    ShowFull(display, 1, 1, 1);
    const double white = Truth(display, 1, 1, 1)[1];
    // Read at once: the first 20 ms of 3u^2 - 2u^3 over 100 ms average to u^2 - u^3 / 2 at
    // u = 0.2, 3.6 % of the way.
    const double early = Measure()[1];
    EXPECT_NEAR((early - black) / (white - black), 0.036, 0.01);
    OrviVirtualBusAdvance(bus, 100000);
    EXPECT_NEAR(Measure()[1], white, 0.02 * white);
    // Back to black half-way, then to red: red is approached from the grey shown at that moment.
    ShowFull(display, 0, 0, 0);
    OrviVirtualBusAdvance(bus, 50000);
    ShowFull(display, 1, 0, 0);
    OrviVirtualBusAdvance(bus, 100000);
    EXPECT_NEAR(Measure()[1], Truth(display, 1, 0, 0)[1], 0.02 * white);
}

TEST_F(DisplayMeasurement, WindowsAndCellsLightOnlyTheirPartOfTheScreen)
{
    OrviVirtualDisplaySetResponseTime(display, 0.0);
    const double white = Truth(display, 1, 1, 1)[1];
    const double black = Truth(display, 0, 0, 0)[1];
    struct Case {
        int area;
        double percent;
        uint32_t column, row;
        double x, y;
        bool lit;
    };
    const Case cases[] = {
        {OrviVirtualAreaWindow, 10.0, 0, 0, 0.5, 0.5, true},
        {OrviVirtualAreaWindow, 10.0, 0, 0, 0.2, 0.5, false}, // 10 %: half-width 0.158
        {OrviVirtualAreaWindow, 100.0, 0, 0, 0.0, 1.0, true},
        {OrviVirtualAreaCell, 0.0, 2, 0, 0.9, 0.1, true}, // 3 x 3: column 2, row 0
        {OrviVirtualAreaCell, 0.0, 2, 0, 0.9, 0.5, false},
        {OrviVirtualAreaCell, 0.0, 2, 2, 1.0, 1.0, true}, // the far edge belongs to the last cell
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "area " << c.area << " at " << c.x << ", " << c.y);
        OrviVirtualPlaceOnDisplay(instrument, display, c.x, c.y);
        OrviVirtualDisplayShow(display, 1, 1, 1, c.area, c.percent, 3, 3, c.column, c.row);
        const double expected =
            Truth(display, c.lit ? 1 : 0, c.lit ? 1 : 0, c.lit ? 1 : 0, c.x, c.y)[1];
        EXPECT_NEAR(Measure()[1], expected, 0.02 * expected + 0.002);
        EXPECT_LT(expected, c.lit ? white * 1.01 : 10 * black);
    }
}

TEST_F(DisplayMeasurement, SettingALightTakesTheInstrumentOffTheDisplay)
{
    OrviVirtualDisplaySetResponseTime(display, 0.0);
    ShowFull(display, 1, 1, 1);
    OrviVirtualSetLightD65(instrument, 10.0);
    EXPECT_NEAR(Measure()[1], 10.0, 0.2);
    OrviVirtualPlaceOnDisplay(instrument, display, 0.5, 0.5);
    EXPECT_NEAR(Measure()[1], 120.0, 2.4);
    // The display's own noise varies its light from reading to reading, repeatably by its seed.
    OrviVirtualDisplaySetNoise(display, 0.01, 7);
    const double first = Measure()[1];
    EXPECT_NE(first, Measure()[1]);
    OrviVirtualDisplaySetNoise(display, 0.01, 7);
    EXPECT_EQ(Measure()[1], first);
}

} // namespace
} // namespace orvi_test
