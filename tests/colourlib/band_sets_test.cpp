// The resampling of spectral bands onto the 380-730 nm grid.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "colourlib/band_sets.h"

namespace {

using orvi::colourlib::ResampleBands;

// The stated rule: linear interpolation between the two nearest bands, a band on a grid
// wavelength giving its own value, and nothing for bands that do not reach 380 or 730 nm.
TEST(ResampleBandsTest, LinearBetweenNeighbouringBands)
{
    const struct {
        double start, end;
        int bands;
    } cases[] = {{380, 730, 36}, {380, 730, 106}, {375, 735, 37}, {300, 830, 54}};
    for (const auto &c : cases) {
        // Bands on a piecewise-linear curve with a kink at every band: any other rule shows.
        std::vector<double> bands;
        for (int i = 0; i < c.bands; ++i) {
            bands.push_back(i % 2 ? 1.0 : 3.0 + i);
        }
        const std::vector<double> grid = ResampleBands(bands, c.start, c.end);
        ASSERT_EQ(grid.size(), 351u) << c.bands;
        const double step = (c.end - c.start) / (c.bands - 1);
        for (int k = 0; k < 351; ++k) {
            const double position = (380.0 + k - c.start) / step;
            const int i = static_cast<int>(std::floor(position + 1e-9));
            const double f = position - i;
            const double expected =
                std::fabs(f) < 1e-9 ? bands[i] : bands[i] + (bands[i + 1] - bands[i]) * f;
            EXPECT_NEAR(grid[k], expected, 1e-9) << c.bands << " bands at " << 380 + k << " nm";
        }
    }
    EXPECT_TRUE(ResampleBands(std::vector<double>(35, 1.0), 381, 731).empty());
    EXPECT_TRUE(ResampleBands(std::vector<double>(35, 1.0), 380, 729).empty());
    EXPECT_TRUE(ResampleBands({1.0}, 380, 730).empty());
}

} // namespace
