// The display evaluations' figures from measured values: contrast with an unreadable black, the
// tone targets, a greyscale against its target, the expected colour of a colour space and the
// summary of a verification.
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(OrvcContrast, MeasuredBlackGivesARatioWithinItsBounds)
{
    const OrvcLuminance_t white = {200.0, 2.0, 1};
    const OrvcLuminance_t black = {0.2, 0.01, 1};
    OrvcContrast_t contrast = {};
    ASSERT_EQ(OrvcEvaluateContrast(&white, &black, &contrast), OrvcOk);
    EXPECT_EQ(contrast.blackResolved, 1u);
    EXPECT_DOUBLE_EQ(contrast.blackY, 0.2);
    EXPECT_DOUBLE_EQ(contrast.blackUncertainty, 0.01);
    EXPECT_DOUBLE_EQ(contrast.ratio, 1000.0);
    EXPECT_DOUBLE_EQ(contrast.ratioLow, 198.0 / 0.21);
    EXPECT_DOUBLE_EQ(contrast.ratioHigh, 202.0 / 0.19);
}

// A black that was not read, or whose bound reaches 0, is only known to lie below Y + bound.
TEST(OrvcContrast, UnreadBlackIsABoundNeverAValue)
{
    struct Case {
        OrvcLuminance_t black;
        double below;
    };
    const Case cases[] = {
        {{0.0, 0.004, 0}, 0.004},   // no light counted at all
        {{0.003, 0.002, 0}, 0.005}, // under range with a value
        {{0.003, 0.003, 1}, 0.006}, // "in range" but its bound reaches 0
    };
    const OrvcLuminance_t white = {100.0, 0.0, 1};
    for (const Case &c : cases) {
        OrvcContrast_t contrast = {};
        ASSERT_EQ(OrvcEvaluateContrast(&white, &c.black, &contrast), OrvcOk);
        EXPECT_EQ(contrast.blackResolved, 0u);
        EXPECT_DOUBLE_EQ(contrast.blackY, c.below);
        EXPECT_EQ(contrast.blackUncertainty, 0.0);
        EXPECT_DOUBLE_EQ(contrast.ratio, 100.0 / c.below);
        EXPECT_DOUBLE_EQ(contrast.ratioLow, 100.0 / c.below);
        EXPECT_EQ(contrast.ratioHigh, 0.0);
    }
}

TEST(OrvcContrast, RefusesWhatGivesNoRatio)
{
    const OrvcLuminance_t good = {100.0, 1.0, 1};
    const OrvcLuminance_t unreadWhite = {100.0, 1.0, 0};
    const OrvcLuminance_t noBound = {0.0, 0.0, 0};
    const OrvcLuminance_t negative = {-1.0, 0.0, 1};
    const OrvcLuminance_t notANumber = {kNaN, 0.0, 1};
    OrvcContrast_t contrast = {};
    contrast.ratio = 7.0;
    EXPECT_EQ(OrvcEvaluateContrast(&unreadWhite, &good, &contrast), OrvcErrUndefined);
    EXPECT_EQ(OrvcEvaluateContrast(&good, &noBound, &contrast), OrvcErrUndefined);
    EXPECT_EQ(OrvcEvaluateContrast(&good, &negative, &contrast), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcEvaluateContrast(&notANumber, &good, &contrast), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcEvaluateContrast(&good, nullptr, &contrast), OrvcErrInvalidArgument);
    EXPECT_EQ(contrast.ratio, 7.0);
}

TEST(OrvcToneTarget, CurvesGivePublishedValues)
{
    struct Case {
        OrvcToneTarget_t target;
        double level, white, black, expected;
    };
    const Case cases[] = {
        {{OrvcTonePower, 2.2}, 0.5, 100.0, 0.0, 100.0 * std::pow(0.5, 2.2)},
        {{OrvcTonePower, 2.4}, 0.5, 101.0, 1.0, 1.0 + 100.0 * std::pow(0.5, 2.4)},
        {{OrvcToneSrgb, 0.0}, 0.5, 100.0, 0.0, 21.404},   // sRGB 128/255-ish: 0.214 at 0.5
        {{OrvcToneSrgb, 0.0}, 0.04, 100.0, 0.0, 100.0 * 0.04 / 12.92},
        {{OrvcToneLstar, 0.0}, 0.5, 100.0, 0.0, 18.419},  // L* 50 is Y 18.42
        {{OrvcToneLstar, 0.0}, 0.05, 100.0, 0.0, 100.0 * 5.0 * 27.0 / 24389.0},
        {{OrvcToneBt1886, 2.4}, 0.5, 100.0, 0.0, 100.0 * std::pow(0.5, 2.4)},
        {{OrvcToneBt1886, 2.4}, 0.0, 100.0, 0.1, 0.1},
        {{OrvcToneBt1886, 2.4}, 1.0, 100.0, 0.1, 100.0},
    };
    for (const Case &c : cases) {
        double Y = 0.0;
        ASSERT_EQ(OrvcToneTargetLuminance(&c.target, c.level, c.white, c.black, &Y), OrvcOk);
        EXPECT_NEAR(Y, c.expected, 1e-3) << c.target.curve << " at " << c.level;
    }
    // BT.1886 lifts the shadows above a plain power law on the same black.
    const OrvcToneTarget_t bt1886 = {OrvcToneBt1886, 2.4};
    const OrvcToneTarget_t power = {OrvcTonePower, 2.4};
    double lifted = 0.0, plain = 0.0;
    ASSERT_EQ(OrvcToneTargetLuminance(&bt1886, 0.1, 100.0, 0.1, &lifted), OrvcOk);
    ASSERT_EQ(OrvcToneTargetLuminance(&power, 0.1, 100.0, 0.1, &plain), OrvcOk);
    EXPECT_GT(lifted, plain);
}

TEST(OrvcToneTarget, RefusesInvalidTargetsAndLevels)
{
    const OrvcToneTarget_t good = {OrvcTonePower, 2.2};
    const OrvcToneTarget_t lowGamma = {OrvcTonePower, 0.05};
    OrvcToneTarget_t unknown = {OrvcTonePower, 2.2};
    const int nine = 9; // as a C caller may store it
    std::memcpy(&unknown.curve, &nine, sizeof nine);
    double Y = 5.0;
    EXPECT_EQ(OrvcToneTargetLuminance(&lowGamma, 0.5, 100, 0, &Y), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcToneTargetLuminance(&unknown, 0.5, 100, 0, &Y), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcToneTargetLuminance(&good, 1.5, 100, 0, &Y), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcToneTargetLuminance(&good, 0.5, 100, 100, &Y), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcToneTargetLuminance(&good, kNaN, 100, 0, &Y), OrvcErrInvalidArgument);
    EXPECT_EQ(Y, 5.0);
}

// A ramp of a display with a pure power law of 2.4 above its black, at D65.
struct Ramp {
    std::vector<double> levels;
    std::vector<OrvcXYZ_t> xyz;
};

Ramp PowerRamp(uint32_t steps, double gamma, double white, double black)
{
    Ramp ramp;
    for (uint32_t i = 0; i < steps; ++i) {
        const double level = static_cast<double>(i) / (steps - 1);
        const double Y = black + (white - black) * std::pow(level, gamma);
        OrvcxyY_t xyY = {0.3127, 0.3290, Y};
        OrvcXYZ_t xyz = {};
        OrvcxyYToXYZ(&xyY, &xyz);
        ramp.levels.push_back(level);
        ramp.xyz.push_back(xyz);
    }
    return ramp;
}

TEST(OrvcGreyscale, ExactRampMatchesItsTargetAndReportsItsGamma)
{
    const Ramp ramp = PowerRamp(11, 2.4, 120.0, 0.12);
    const OrvcToneTarget_t target = {OrvcTonePower, 2.4};
    std::vector<OrvcGreyStep_t> steps(ramp.levels.size());
    OrvcGreyscaleSummary_t summary = {};
    char why[128] = "";
    ASSERT_EQ(OrvcEvaluateGreyscale(ramp.levels.data(), ramp.xyz.data(), 11, &target, nullptr,
                                    steps.data(), &summary, why, sizeof why),
              OrvcOk)
        << why;
    for (const OrvcGreyStep_t &step : steps) {
        EXPECT_EQ(step.gammaDefined, step.level > 0.0 && step.level < 1.0 ? 1u : 0u);
        if (step.gammaDefined) {
            EXPECT_NEAR(step.gamma, 2.4, 1e-12);
        }
        ASSERT_EQ(step.deltaEDefined, 1u);
        EXPECT_NEAR(step.deltaE2000, 0.0, 1e-9);
        EXPECT_NEAR(step.luminanceErrorPercent, 0.0, 1e-9);
        EXPECT_NEAR(step.deltaUpVp, 0.0, 1e-12);
        ASSERT_EQ(step.cctDefined, 1u);
        EXPECT_NEAR(step.cct.kelvin, 6504.0, 5.0);
    }
    EXPECT_EQ(summary.gammaSteps, 9u);
    EXPECT_NEAR(summary.averageGamma, 2.4, 1e-12);
    EXPECT_DOUBLE_EQ(summary.whiteY, 120.0);
    EXPECT_DOUBLE_EQ(summary.blackY, 0.12);
}

// Five steps of a 2.4 power law from 0 to 100 cd/m² whose middle grey is tinted towards red.
Ramp TintedRamp()
{
    Ramp ramp = PowerRamp(5, 2.4, 100.0, 0.0);
    OrvcxyY_t tinted = {0.3227, 0.3290, ramp.xyz[2].Y};
    OrvcxyYToXYZ(&tinted, &ramp.xyz[2]);
    return ramp;
}

// Against a 2.2 target the same ramp is too dark in the mids; a tinted step shows as drift and
// as the worst difference; the reference white moves every difference.
TEST(OrvcGreyscale, ErrorsAgainstTheTargetDriftAndWhitePoint)
{
    const Ramp ramp = TintedRamp();
    const OrvcToneTarget_t target = {OrvcTonePower, 2.2};
    std::vector<OrvcGreyStep_t> steps(5);
    OrvcGreyscaleSummary_t summary = {};
    ASSERT_EQ(OrvcEvaluateGreyscale(ramp.levels.data(), ramp.xyz.data(), 5, &target, nullptr,
                                    steps.data(), &summary, nullptr, 0),
              OrvcOk);
    const double expectedError = 100.0 * (std::pow(0.5, 2.4) / std::pow(0.5, 2.2) - 1.0);
    EXPECT_NEAR(steps[2].luminanceErrorPercent, expectedError, 1e-9);
    EXPECT_GT(steps[2].deltaUpVp, 0.005);
    EXPECT_EQ(summary.worstDeltaEStep, 2u);
    EXPECT_NEAR(summary.maximumDeltaUpVp, steps[2].deltaUpVp, 1e-15);
    EXPECT_EQ(steps[0].luminanceErrorDefined, 0u); // a black of 0 has no relative error
    EXPECT_NEAR(steps[4].deltaE2000, 0.0, 1e-9);

    const OrvcxyY_t warm = {0.3457, 0.3585, 1.0}; // D50: the measured white is now off too
    ASSERT_EQ(OrvcEvaluateGreyscale(ramp.levels.data(), ramp.xyz.data(), 5, &target, &warm,
                                    steps.data(), &summary, nullptr, 0),
              OrvcOk);
    EXPECT_GT(steps[4].deltaE2000, 3.0);
}

// Summing up again after the figures of a step are cleared: the tinted step no longer leads, and
// with no Δu′v′ left its maximum is not a number rather than 0.
TEST(OrvcGreyscale, SummaryAgainCountsOnlyTheFiguresLeft)
{
    const Ramp ramp = TintedRamp();
    const OrvcToneTarget_t target = {OrvcTonePower, 2.2};
    std::vector<OrvcGreyStep_t> steps(5);
    OrvcGreyscaleSummary_t before = {}, after = {};
    ASSERT_EQ(OrvcEvaluateGreyscale(ramp.levels.data(), ramp.xyz.data(), 5, &target, nullptr,
                                    steps.data(), &before, nullptr, 0),
              OrvcOk);
    steps[2].deltaEDefined = 0;
    steps[2].gammaDefined = 0;
    steps[2].deltaUpVp = std::nan("");
    ASSERT_EQ(OrvcSummariseGreyscale(steps.data(), 5, &after), OrvcOk);
    EXPECT_EQ(after.deltaESteps, before.deltaESteps - 1);
    EXPECT_EQ(after.gammaSteps, before.gammaSteps - 1);
    EXPECT_NE(after.worstDeltaEStep, 2u);
    EXPECT_LT(after.maximumDeltaE2000, before.maximumDeltaE2000);
    EXPECT_LT(after.maximumDeltaUpVp, 1e-9); // the other greys are at the white's chromaticity
    EXPECT_NEAR(after.averageGamma, (steps[1].gamma + steps[3].gamma) / 2, 1e-12);
    EXPECT_DOUBLE_EQ(after.whiteY, before.whiteY);
    EXPECT_DOUBLE_EQ(after.blackY, before.blackY);
    for (OrvcGreyStep_t &step : steps) {
        step.chromaticityDefined = 0;
    }
    ASSERT_EQ(OrvcSummariseGreyscale(steps.data(), 5, &after), OrvcOk);
    EXPECT_TRUE(std::isnan(after.maximumDeltaUpVp));
    EXPECT_EQ(OrvcSummariseGreyscale(nullptr, 5, &after), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcSummariseGreyscale(steps.data(), 0, &after), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcSummariseGreyscale(steps.data(), 5, nullptr), OrvcErrInvalidArgument);
}

TEST(OrvcGreyscale, RefusesRampsWithoutAWhiteOrWithBadValues)
{
    Ramp ramp = PowerRamp(3, 2.2, 100.0, 0.0);
    const OrvcToneTarget_t target = {OrvcToneSrgb, 0.0};
    std::vector<OrvcGreyStep_t> steps(3);
    char why[128] = "";
    std::vector<double> noWhite = {0.0, 0.5, 0.9};
    EXPECT_EQ(OrvcEvaluateGreyscale(noWhite.data(), ramp.xyz.data(), 3, &target, nullptr,
                                    steps.data(), nullptr, why, sizeof why),
              OrvcErrUndefined);
    EXPECT_STREQ(why, "no step is at level 1 (the white)");
    Ramp dark = ramp;
    dark.xyz[0].Y = 200.0; // black brighter than white
    EXPECT_EQ(OrvcEvaluateGreyscale(dark.levels.data(), dark.xyz.data(), 3, &target, nullptr,
                                    steps.data(), nullptr, nullptr, 0),
              OrvcErrUndefined);
    Ramp bad = ramp;
    bad.xyz[1].X = kNaN;
    EXPECT_EQ(OrvcEvaluateGreyscale(bad.levels.data(), bad.xyz.data(), 3, &target, nullptr,
                                    steps.data(), nullptr, why, sizeof why),
              OrvcErrInvalidArgument);
    EXPECT_STREQ(why, "step 1: a level outside 0..1 or a value that is not a number");
    EXPECT_EQ(OrvcEvaluateGreyscale(ramp.levels.data(), ramp.xyz.data(), 1, &target, nullptr,
                                    steps.data(), nullptr, nullptr, 0),
              OrvcErrInvalidArgument);
}

TEST(OrvcColourSpace, SrgbGivesItsPublishedMatrixAndWhite)
{
    OrvcColourSpace_t srgb = {};
    ASSERT_EQ(OrvcBuiltInColourSpace(0, &srgb), OrvcOk);
    // IEC 61966-2-1's matrix: red is X 0.4124, Y 0.2126, Z 0.0193 of a white Y of 1.
    const double red[3] = {1.0, 0.0, 0.0};
    OrvcXYZ_t xyz = {};
    ASSERT_EQ(OrvcColourSpaceXYZ(&srgb, red, 100.0, 0.0, &xyz), OrvcOk);
    EXPECT_NEAR(xyz.X, 41.24, 0.01);
    EXPECT_NEAR(xyz.Y, 21.26, 0.01);
    EXPECT_NEAR(xyz.Z, 1.93, 0.01);
    const double white[3] = {1.0, 1.0, 1.0};
    ASSERT_EQ(OrvcColourSpaceXYZ(&srgb, white, 80.0, 0.0, &xyz), OrvcOk);
    OrvcxyY_t xyY = {};
    ASSERT_EQ(OrvcXYZToxyY(&xyz, &xyY), OrvcOk);
    EXPECT_NEAR(xyY.x, 0.3127, 1e-12);
    EXPECT_NEAR(xyY.y, 0.3290, 1e-12);
    EXPECT_NEAR(xyY.Y, 80.0, 1e-12);

    // BT.709 on a studio display: black shows the display's black, mid grey BT.1886's value.
    OrvcColourSpace_t bt709 = {};
    ASSERT_EQ(OrvcBuiltInColourSpace(1, &bt709), OrvcOk);
    const double black[3] = {0.0, 0.0, 0.0};
    ASSERT_EQ(OrvcColourSpaceXYZ(&bt709, black, 100.0, 0.05, &xyz), OrvcOk);
    EXPECT_NEAR(xyz.Y, 0.05, 1e-12);
    EXPECT_EQ(OrvcBuiltInColourSpace(2, &bt709), OrvcErrInvalidArgument);
}

TEST(OrvcColourSpace, RefusesPrimariesOnALineAndValuesOutOfRange)
{
    OrvcColourSpace_t space = {};
    ASSERT_EQ(OrvcBuiltInColourSpace(0, &space), OrvcOk);
    const double rgb[3] = {0.5, 0.5, 0.5};
    const double over[3] = {0.5, 1.1, 0.5};
    OrvcXYZ_t xyz = {1, 2, 3};
    EXPECT_EQ(OrvcColourSpaceXYZ(&space, over, 100.0, 0.0, &xyz), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcColourSpaceXYZ(&space, rgb, 0.0, 0.0, &xyz), OrvcErrInvalidArgument);
    space.primaries[2] = {0.47, 0.465, 1.0}; // on the line from red to green
    EXPECT_EQ(OrvcColourSpaceXYZ(&space, rgb, 100.0, 0.0, &xyz), OrvcErrUndefined);
    EXPECT_EQ(xyz.Y, 2.0);
}

TEST(OrvcDeltaESummary, StatisticsAndLimits)
{
    std::vector<double> deltaE;
    for (int i = 20; i >= 0; --i) {
        deltaE.push_back(i * 0.1); // 2.0 .. 0.0, unsorted on purpose (descending)
    }
    OrvcDeltaESummary_t summary = {};
    ASSERT_EQ(OrvcSummariseDeltaE(deltaE.data(), 21, 1.0, 2.0, &summary), OrvcOk);
    EXPECT_EQ(summary.count, 21u);
    EXPECT_NEAR(summary.average, 1.0, 1e-12);
    EXPECT_DOUBLE_EQ(summary.maximum, 2.0);
    EXPECT_EQ(summary.worst, 0u);
    EXPECT_NEAR(summary.percentile95, 1.9, 1e-12); // rank 19 of 0..20
    EXPECT_EQ(summary.passed, 1u);                  // both limits are inclusive
    ASSERT_EQ(OrvcSummariseDeltaE(deltaE.data(), 21, 1.0, 1.99, &summary), OrvcOk);
    EXPECT_EQ(summary.passed, 0u);
    ASSERT_EQ(OrvcSummariseDeltaE(deltaE.data(), 21, 0.99, 2.0, &summary), OrvcOk);
    EXPECT_EQ(summary.passed, 0u);

    const double two[2] = {1.0, 3.0};
    ASSERT_EQ(OrvcSummariseDeltaE(two, 2, 5.0, 5.0, &summary), OrvcOk);
    EXPECT_NEAR(summary.percentile95, 2.9, 1e-12);
    const double one[1] = {0.7};
    ASSERT_EQ(OrvcSummariseDeltaE(one, 1, 5.0, 5.0, &summary), OrvcOk);
    EXPECT_EQ(summary.percentile95, 0.7);

    const double negative[2] = {1.0, -0.1};
    EXPECT_EQ(OrvcSummariseDeltaE(negative, 2, 1.0, 1.0, &summary), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcSummariseDeltaE(one, 0, 1.0, 1.0, &summary), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcSummariseDeltaE(one, 1, kNaN, 1.0, &summary), OrvcErrInvalidArgument);
}

} // namespace
