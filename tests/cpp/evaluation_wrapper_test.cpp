// The C++ layer of the display evaluations: the C results through typed values, an undefined
// contrast as an empty optional and a refused greyscale as an Error carrying the reason.
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.hpp"

namespace {

TEST(EvaluationWrapper, ContrastIsEmptyOnlyWhereTheCCallSaysUndefined)
{
    const auto contrast = orvi::colour::contrast({100.0, 1.0, true}, {0.0, 0.01, false});
    ASSERT_TRUE(contrast);
    EXPECT_EQ(contrast->blackResolved, 0u);
    EXPECT_DOUBLE_EQ(contrast->blackY, 0.01);
    EXPECT_FALSE(orvi::colour::contrast({100.0, 1.0, false}, {0.1, 0.01, true}));
    try {
        orvi::colour::contrast({100.0, 1.0, true}, {-0.1, 0.0, true});
        FAIL() << "a negative black was taken";
    } catch (const orvi::colour::Error &error) {
        EXPECT_EQ(error.status(), OrvcErrInvalidArgument);
    }
}

TEST(EvaluationWrapper, GreyscaleAndVerificationGiveTheCResults)
{
    const std::vector<double> levels = {0.0, 0.5, 1.0};
    const OrvcToneTarget_t target = {OrvcTonePower, 2.2};
    std::vector<orvi::XYZ> measured;
    for (double level : levels) {
        const double Y = 100.0 * std::pow(level, 2.2);
        measured.push_back(*orvi::colour::tristimulus({0.3127, 0.3290}, Y));
    }
    const orvi::colour::Greyscale grey = orvi::colour::evaluate_greyscale(levels, measured, target);
    ASSERT_EQ(grey.steps.size(), 3u);
    EXPECT_NEAR(grey.steps[1].gamma, 2.2, 1e-12);
    EXPECT_NEAR(grey.summary.averageGamma, 2.2, 1e-12);
    EXPECT_DOUBLE_EQ(orvi::colour::tone_target_luminance(target, 0.5, 100.0, 0.0),
                     grey.steps[1].targetY);

    const std::vector<double> noWhite = {0.0, 0.5, 0.9};
    try {
        orvi::colour::evaluate_greyscale(noWhite, measured, target);
        FAIL() << "a ramp without a white was taken";
    } catch (const orvi::colour::Error &error) {
        EXPECT_EQ(error.status(), OrvcErrUndefined);
        EXPECT_EQ(error.why(), "no step is at level 1 (the white)");
    }

    const OrvcColourSpace_t srgb = orvi::colour::built_in_colour_space(0);
    const auto white = orvi::colour::colour_space_xyz(srgb, {1.0, 1.0, 1.0}, 100.0, 0.0);
    ASSERT_TRUE(white);
    EXPECT_NEAR(white->Y, 100.0, 1e-12);
    const OrvcDeltaESummary_t summary = orvi::colour::summarise_delta_e({0.5, 1.5}, 1.0, 1.0);
    EXPECT_EQ(summary.passed, 0u);
    EXPECT_EQ(summary.worst, 1u);
}

TEST(EvaluationWrapper, AProfileIsBuiltAndPredictsItsWhiteAndBlack)
{
    // A display of sRGB primaries, a gamma of 2.2 on every channel and no black.
    const std::vector<double> levels = {0.0, 0.5, 1.0};
    const OrvcColourSpace_t srgb = orvi::colour::built_in_colour_space(0);
    auto show = [&](double r, double g, double b) {
        const orvi::XYZ xyz = *orvi::colour::colour_space_xyz(srgb, {r, g, b}, 100.0, 0.0);
        return OrvcXYZ_t{xyz.X, xyz.Y, xyz.Z};
    };
    std::array<std::vector<OrvcXYZ_t>, 3> ramps;
    for (double v : levels) {
        ramps[0].push_back(show(v, 0, 0));
        ramps[1].push_back(show(0, v, 0));
        ramps[2].push_back(show(0, 0, v));
    }
    OrvcDisplayMeasurements_t m{};
    m.white = show(1, 1, 1);
    m.black = show(0, 0, 0);
    m.primaries[0] = show(1, 0, 0);
    m.primaries[1] = show(0, 1, 0);
    m.primaries[2] = show(0, 0, 1);
    m.rampCount = 3;
    m.rampLevels = levels.data();
    for (int c = 0; c < 3; ++c) {
        m.ramps[c] = ramps[c].data();
    }
    const std::vector<uint8_t> profile = orvi::colour::build_display_profile(m);
    const std::vector<orvi::XYZ> xyz =
        orvi::colour::display_profile_xyz(profile, {{1.0, 1.0, 1.0}, {1.0, 0.0, 0.0}});
    ASSERT_EQ(xyz.size(), 2u);
    EXPECT_NEAR(xyz[0].Y, 100.0, 0.01);
    EXPECT_NEAR(xyz[1].X, m.primaries[0].X, 0.05);
    m.rampCount = 1;
    EXPECT_THROW(orvi::colour::build_display_profile(m), orvi::colour::Error);
    EXPECT_THROW(orvi::colour::display_profile_xyz({1, 2, 3}, {{0.5, 0.5, 0.5}}, 100.0),
                 orvi::colour::Error);
}

TEST(EvaluationWrapper, UniformityGivesTheCResultsAndRefusesAGridWithoutACentre)
{
    std::vector<orvi::XYZ> cells(9, *orvi::colour::tristimulus({0.3127, 0.3290}, 100.0));
    cells[2] = *orvi::colour::tristimulus({0.3127, 0.3290}, 80.0);
    const orvi::colour::Uniformity grid = orvi::colour::evaluate_uniformity(cells, 3, 3);
    EXPECT_NEAR(grid.cells[2].luminanceDeviationPercent, -20.0, 1e-9);
    EXPECT_EQ(grid.summary.failedCells, 1u);
    const orvi::colour::Uniformity loose =
        orvi::colour::evaluate_uniformity(cells, 3, 3, OrvcUniformityLimits_t{25.0, 0.01});
    EXPECT_EQ(loose.summary.passed, 1u);
    const std::vector<orvi::XYZ> four(4, cells[0]);
    EXPECT_THROW(orvi::colour::evaluate_uniformity(four, 2, 2), orvi::colour::Error);
}

TEST(EvaluationWrapper, WhitePointGuidanceGivesTheCResults)
{
    const orvi::Chromaticity d65 = orvi::colour::daylight_locus(6504.0);
    const orvi::XYZ bluish = *orvi::colour::tristimulus({0.30, 0.31}, 100.0);
    const auto advice = orvi::colour::white_point_guidance(bluish, d65);
    ASSERT_TRUE(advice);
    EXPECT_LT(advice->channelChangePercent[2], 0.0);
    const orvi::XYZ none{0.0, 0.0, 0.0};
    EXPECT_FALSE(orvi::colour::white_point_guidance(none, d65));
    EXPECT_THROW(orvi::colour::daylight_locus(2000.0), orvi::colour::Error);
}

} // namespace
