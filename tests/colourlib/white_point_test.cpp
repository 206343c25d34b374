// The white point's guidance: distance to the target and which channel to move, checked by
// applying the advice to a model display and to a virtual wide-gamut display; and the daylight
// locus at published points.
#include <algorithm>
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "orvi_colour.h"
#include "orvi_virtual.h"

namespace {

TEST(OrvcDaylightLocus, GivesThePublishedIlluminants)
{
    struct Case {
        double kelvin, x, y;
    };
    // CIE 15: D50, D65 and D75 at 5003 K, 6504 K and 7504 K; the locus's formula meets the
    // chromaticities of the tabulated illuminants to 2e-4.
    for (const Case &c : {Case{5003.0, 0.3457, 0.3585}, Case{6504.0, 0.3127, 0.3290},
                          Case{7504.0, 0.2990, 0.3149}}) {
        OrvcxyY_t xyY{};
        ASSERT_EQ(OrvcDaylightLocus(c.kelvin, &xyY), OrvcOk);
        EXPECT_NEAR(xyY.x, c.x, 2e-4) << c.kelvin;
        EXPECT_NEAR(xyY.y, c.y, 2e-4) << c.kelvin;
    }
    OrvcxyY_t xyY{};
    EXPECT_EQ(OrvcDaylightLocus(3000.0, &xyY), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcDaylightLocus(6500.0, nullptr), OrvcErrInvalidArgument);
}

// A white with too much blue: the advice lowers blue, and applying it to the channels' light
// gives the target.
TEST(OrvcWhitePointGuidance, AdviceAppliedReachesTheTarget)
{
    OrvcColourSpace_t srgb{};
    ASSERT_EQ(OrvcBuiltInColourSpace(0, &srgb), OrvcOk);
    const double rgb[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double gains[3] = {0.97, 1.0, 1.08};
    OrvcXYZ_t channels[3];
    OrvcXYZ_t white = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(OrvcColourSpaceXYZ(&srgb, rgb[c], 100.0, 0.0, &channels[c]), OrvcOk);
        white.X += gains[c] * channels[c].X;
        white.Y += gains[c] * channels[c].Y;
        white.Z += gains[c] * channels[c].Z;
    }
    const OrvcxyY_t d65 = {0.3127, 0.3290, 1.0};
    OrvcWhiteGuidance_t advice{};
    ASSERT_EQ(OrvcWhitePointGuidance(&white, &d65, nullptr, &advice), OrvcOk);
    EXPECT_GT(advice.deltaUpVp, 0.003);
    EXPECT_GT(advice.deltaE2000, 1.0);
    EXPECT_LT(advice.channelChangePercent[2], 0.0);
    EXPECT_GT(advice.channelChangePercent[0], 0.0);
    OrvcXYZ_t moved = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        const double gain = gains[c] * (1.0 + advice.channelChangePercent[c] / 100.0);
        moved.X += gain * channels[c].X;
        moved.Y += gain * channels[c].Y;
        moved.Z += gain * channels[c].Z;
    }
    OrvcxyY_t xyY{};
    ASSERT_EQ(OrvcXYZToxyY(&moved, &xyY), OrvcOk);
    EXPECT_NEAR(xyY.x, d65.x, 1e-9);
    EXPECT_NEAR(xyY.y, d65.y, 1e-9);
    EXPECT_NEAR(xyY.Y, white.Y, 1e-9);
    ASSERT_EQ(OrvcWhitePointGuidance(&moved, &d65, nullptr, &advice), OrvcOk);
    EXPECT_NEAR(advice.deltaE2000, 0.0, 1e-6);
    EXPECT_NEAR(advice.channelChangePercent[1], 0.0, 1e-6);
}

OrvcXYZ_t TrueXYZ(const OrviVirtualDisplay_t *display, double r, double g, double b)
{
    double xyz[3] = {};
    EXPECT_EQ(OrviVirtualDisplayTrueXYZ(display, r, g, b, 0.5, 0.5, xyz), 0);
    return {xyz[0], xyz[1], xyz[2]};
}

// A display of narrow primaries (about P3's red and green) with linear channels and no black:
// the advice split among its own primaries, followed on the display, reaches the target;
// split among BT.709's it misses by more than a white point's usual tolerance.
TEST(OrvcWhitePointGuidance, TheDisplaysOwnPrimariesSteerItToTheTarget)
{
    OrviVirtualBus_t *bus = OrviVirtualBusCreate();
    OrviVirtualDisplay_t *display = OrviVirtualBusAddDisplay(bus);
    std::array<double, 1053> spectra{};
    const double peak[] = {618.0, 532.0, 462.0};
    for (int p = 0; p < 3; ++p) {
        for (int k = 0; k < 351; ++k) {
            const double z = (380.0 + k - peak[p]) / 10.0;
            spectra[p * 351 + k] = std::exp(-0.5 * z * z);
        }
    }
    ASSERT_EQ(OrviVirtualDisplaySetPrimaries(display, spectra.data()), 0);
    OrviVirtualDisplaySetToneResponse(display, -1, OrviVirtualTonePower, 1.0);
    OrviVirtualDisplaySetInteraction(display, 0.0);
    OrviVirtualDisplaySetLuminance(display, 100.0, 0.0);
    OrvcxyY_t primaries[3];
    for (int c = 0; c < 3; ++c) {
        const OrvcXYZ_t xyz = TrueXYZ(display, c == 0, c == 1, c == 2);
        ASSERT_EQ(OrvcXYZToxyY(&xyz, &primaries[c]), OrvcOk);
    }
    EXPECT_GT(primaries[1].y, 0.68); // far beyond BT.709's green (0.60)
    const OrvcXYZ_t white = TrueXYZ(display, 1, 1, 1);
    const OrvcxyY_t d50 = {0.3457, 0.3585, 1.0};
    double missed[2] = {};
    for (int own = 0; own < 2; ++own) {
        OrvcWhiteGuidance_t advice{};
        ASSERT_EQ(OrvcWhitePointGuidance(&white, &d50, own ? primaries : nullptr, &advice), OrvcOk);
        std::array<double, 3> drive{};
        for (int c = 0; c < 3; ++c) {
            drive[c] = 1.0 + advice.channelChangePercent[c] / 100.0;
        }
        const double top = *std::max_element(drive.begin(), drive.end());
        const OrvcXYZ_t moved = TrueXYZ(display, drive[0] / top, drive[1] / top, drive[2] / top);
        OrvcWhiteGuidance_t after{};
        ASSERT_EQ(OrvcWhitePointGuidance(&moved, &d50, nullptr, &after), OrvcOk);
        missed[own] = after.deltaUpVp;
    }
    OrviVirtualBusDestroy(bus);
    EXPECT_LT(missed[1], 1e-6);
    EXPECT_GT(missed[0], 0.003);
}

TEST(OrvcWhitePointGuidance, RefusesWhatCannotBeReached)
{
    const OrvcXYZ_t white = {95.0, 100.0, 108.9};
    const OrvcXYZ_t dark = {0.0, 0.0, 0.0};
    const OrvcxyY_t d65 = {0.3127, 0.3290, 1.0};
    const OrvcxyY_t spectral = {0.7347, 0.2653, 1.0}; // beyond the BT.709 gamut
    OrvcWhiteGuidance_t advice{};
    EXPECT_EQ(OrvcWhitePointGuidance(&dark, &d65, nullptr, &advice), OrvcErrUndefined);
    EXPECT_EQ(OrvcWhitePointGuidance(&white, &spectral, nullptr, &advice), OrvcErrUndefined);
    const OrvcxyY_t line[3] = {{0.64, 0.33, 1}, {0.64, 0.33, 1}, {0.15, 0.06, 1}};
    EXPECT_EQ(OrvcWhitePointGuidance(&white, &d65, line, &advice), OrvcErrUndefined);
    const OrvcxyY_t nan = {std::nan(""), 0.3, 1.0};
    EXPECT_EQ(OrvcWhitePointGuidance(&white, &nan, nullptr, &advice), OrvcErrInvalidArgument);
}

} // namespace
