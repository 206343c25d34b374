// A uniformity grid against its centre: deviations, Δu′v′, ISO 12646's limits by default and
// the caller's, and grids that have no centre to compare with.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.h"

namespace {

OrvcXYZ_t Grey(double x, double y, double Y)
{
    const OrvcxyY_t xyY = {x, y, Y};
    OrvcXYZ_t xyz{};
    OrvcxyYToXYZ(&xyY, &xyz);
    return xyz;
}

// A 3 x 3 grid at D65: the centre 100 cd/m², the corners 9 % and 12 % darker, the right edge
// bluish by Δu′v′ about 0.012.
std::vector<OrvcXYZ_t> Grid()
{
    std::vector<OrvcXYZ_t> cells(9, Grey(0.3127, 0.3290, 95.0));
    cells[4] = Grey(0.3127, 0.3290, 100.0);
    cells[0] = Grey(0.3127, 0.3290, 91.0);
    cells[8] = Grey(0.3127, 0.3290, 88.0);
    cells[5] = Grey(0.2950, 0.3150, 97.0);
    return cells;
}

TEST(OrvcUniformity, CellsAgainstTheCentreWithIso12646Limits)
{
    const std::vector<OrvcXYZ_t> cells = Grid();
    std::vector<OrvcUniformityCell_t> result(9);
    OrvcUniformitySummary_t summary{};
    ASSERT_EQ(OrvcEvaluateUniformity(cells.data(), 3, 3, nullptr, result.data(), &summary, nullptr, 0),
              OrvcOk);
    EXPECT_EQ(result[5].column, 2u);
    EXPECT_EQ(result[5].row, 1u);
    EXPECT_NEAR(result[0].luminanceDeviationPercent, -9.0, 1e-9);
    EXPECT_NEAR(result[8].luminanceDeviationPercent, -12.0, 1e-9);
    EXPECT_EQ(result[4].luminanceDeviationPercent, 0.0);
    EXPECT_EQ(result[4].deltaUpVp, 0.0);
    EXPECT_GT(result[5].deltaUpVp, 0.01);
    EXPECT_LT(result[5].deltaUpVp, 0.015);
    // 10 % and 0.01: the darker corner and the bluish edge fail, the rest pass.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(result[i].passed, i == 8 || i == 5 ? 0u : 1u) << i;
    }
    EXPECT_EQ(summary.failedCells, 2u);
    EXPECT_EQ(summary.passed, 0u);
    EXPECT_NEAR(summary.worstLuminancePercent, 12.0, 1e-9);
    EXPECT_DOUBLE_EQ(summary.worstDeltaUpVp, result[5].deltaUpVp);

    const OrvcUniformityLimits_t loose = {12.0, 0.02}; // a limit met exactly passes
    ASSERT_EQ(OrvcEvaluateUniformity(cells.data(), 3, 3, &loose, result.data(), &summary, nullptr, 0),
              OrvcOk);
    EXPECT_EQ(summary.passed, 1u);
}

TEST(OrvcUniformity, RefusesGridsWithoutACentreToCompareWith)
{
    std::vector<OrvcXYZ_t> cells = Grid();
    std::vector<OrvcUniformityCell_t> result(9);
    char why[128] = "";
    EXPECT_EQ(OrvcEvaluateUniformity(cells.data(), 2, 4, nullptr, result.data(), nullptr, why, sizeof why),
              OrvcErrInvalidArgument);
    EXPECT_STREQ(why, "a grid of odd sides (it has a centre cell) and its cells are needed");
    const OrvcUniformityLimits_t negative = {-1.0, 0.01};
    EXPECT_EQ(OrvcEvaluateUniformity(cells.data(), 3, 3, &negative, result.data(), nullptr, nullptr, 0),
              OrvcErrInvalidArgument);
    cells[3].Z = std::nan("");
    EXPECT_EQ(OrvcEvaluateUniformity(cells.data(), 3, 3, nullptr, result.data(), nullptr, why, sizeof why),
              OrvcErrInvalidArgument);
    EXPECT_STREQ(why, "cell 0, 1 is not a number");
    cells = Grid();
    cells[4] = {0.0, 0.0, 0.0};
    result[0].passed = 7;
    EXPECT_EQ(OrvcEvaluateUniformity(cells.data(), 3, 3, nullptr, result.data(), nullptr, why, sizeof why),
              OrvcErrUndefined);
    EXPECT_EQ(result[0].passed, 7u);
}

} // namespace
