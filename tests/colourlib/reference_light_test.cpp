#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.h"

namespace {

TEST(OrvcReferenceLight, MonochromaticLightLiesOnTheSpectrumLocus)
{
    // CIE 1931 chromaticities of monochromatic light, to four places.
    struct Case {
        uint32_t nm;
        double x, y;
    };
    const Case cases[] = {{380, 0.1741, 0.0050}, {480, 0.0913, 0.1327}, {520, 0.0743, 0.8338},
                          {555, 0.3374, 0.6588}, {700, 0.7347, 0.2653}, {730, 0.7347, 0.2653}};
    for (const Case &c : cases) {
        OrvcxyY_t xy = {};
        ASSERT_EQ(OrvcSpectralLocus(c.nm, &xy), OrvcOk) << c.nm;
        EXPECT_NEAR(xy.x, c.x, 1e-4) << c.nm;
        EXPECT_NEAR(xy.y, c.y, 1e-4) << c.nm;
    }
    OrvcxyY_t xy = {7.0, 7.0, 7.0};
    EXPECT_EQ(OrvcSpectralLocus(379, &xy), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcSpectralLocus(731, &xy), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcSpectralLocus(555, nullptr), OrvcErrInvalidArgument);
    EXPECT_EQ(xy.x, 7.0);
}

TEST(OrvcReferenceLight, D65HasItsTableValuesAndWhitePoint)
{
    std::vector<double> d65(ORVC_SPECTRUM_SAMPLES);
    ASSERT_EQ(OrvcIlluminantD65(d65.data()), OrvcOk);
    // Samples of the CIE table itself (S(560 nm) = 100), and one between two of them.
    EXPECT_DOUBLE_EQ(d65[560 - ORVC_SPECTRUM_FIRST_NM], 100.0);
    EXPECT_DOUBLE_EQ(d65[380 - ORVC_SPECTRUM_FIRST_NM], 49.9755);
    EXPECT_DOUBLE_EQ(d65[730 - ORVC_SPECTRUM_FIRST_NM], 69.8856);
    EXPECT_DOUBLE_EQ(d65[562 - ORVC_SPECTRUM_FIRST_NM], 100.0 + 0.4 * (98.1671 - 100.0));
    OrvcXYZ_t xyz = {};
    OrvcxyY_t xy = {};
    ASSERT_EQ(OrvcScaleSpectrumToLuminance(d65.data(), 100.0), OrvcOk);
    ASSERT_EQ(OrvcSpectrumXYZ(d65.data(), &xyz), OrvcOk);
    ASSERT_EQ(OrvcXYZToxyY(&xyz, &xy), OrvcOk);
    // The observer's 380..730 nm range moves D65's white point (0.3127, 0.3290) by a little.
    EXPECT_NEAR(xy.x, 0.3127, 5e-4);
    EXPECT_NEAR(xy.y, 0.3290, 5e-4);
    EXPECT_EQ(OrvcIlluminantD65(nullptr), OrvcErrInvalidArgument);
}

} // namespace
