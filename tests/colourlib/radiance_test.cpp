#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.h"

namespace {

using Spectrum = std::vector<double>;

Spectrum Flat(double value)
{
    return Spectrum(ORVC_SPECTRUM_SAMPLES, value);
}

// Planck's law at the grid's wavelengths, in arbitrary units.
Spectrum Planckian(double kelvin)
{
    Spectrum spectrum(ORVC_SPECTRUM_SAMPLES);
    for (int k = 0; k < ORVC_SPECTRUM_SAMPLES; ++k) {
        const double metres = (ORVC_SPECTRUM_FIRST_NM + k) * 1e-9;
        spectrum[k] = 1e-30 / (std::pow(metres, 5.0) * std::expm1(1.4388e-2 / (metres * kelvin)));
    }
    return spectrum;
}

TEST(OrvcSpectrum, TristimulusValuesFollowTheObserver)
{
    // 1 W/(sr·m²·nm) at 555 nm alone, where ȳ is 1: Y is 683.002 cd/m².
    Spectrum line = Flat(0.0);
    line[555 - ORVC_SPECTRUM_FIRST_NM] = 1.0;
    OrvcXYZ_t xyz = {};
    ASSERT_EQ(OrvcSpectrumXYZ(line.data(), &xyz), OrvcOk);
    EXPECT_NEAR(xyz.Y, 683.002, 1e-9);
    // A Planckian radiator's chromaticity is the locus's.
    const Spectrum radiator = Planckian(4000.0);
    ASSERT_EQ(OrvcSpectrumXYZ(radiator.data(), &xyz), OrvcOk);
    OrvcxyY_t xy = {};
    OrvcxyY_t locus = {};
    ASSERT_EQ(OrvcXYZToxyY(&xyz, &xy), OrvcOk);
    ASSERT_EQ(OrvcPlanckianLocus(4000.0, &locus), OrvcOk);
    EXPECT_NEAR(xy.x, locus.x, 1e-12);
    EXPECT_NEAR(xy.y, locus.y, 1e-12);
}

TEST(OrvcSpectrum, ScalingGivesTheLuminanceAndKeepsTheShape)
{
    // A relative table (values near 100, as the CIE illuminants are written) to 100 cd/m².
    const Spectrum relative = Planckian(6500.0);
    Spectrum scaled = relative;
    ASSERT_EQ(OrvcScaleSpectrumToLuminance(scaled.data(), 100.0), OrvcOk);
    OrvcXYZ_t xyz = {};
    ASSERT_EQ(OrvcSpectrumXYZ(scaled.data(), &xyz), OrvcOk);
    EXPECT_NEAR(xyz.Y, 100.0, 1e-10);
    const double factor = scaled[0] / relative[0];
    for (int k = 0; k < ORVC_SPECTRUM_SAMPLES; ++k) {
        EXPECT_NEAR(scaled[k], relative[k] * factor, 1e-12 * scaled[k]) << k;
    }
    ASSERT_EQ(OrvcScaleSpectrumToLuminance(scaled.data(), 0.0), OrvcOk);
    EXPECT_EQ(*std::max_element(scaled.begin(), scaled.end()), 0.0);
}

TEST(OrvcSpectrum, ASpectrumWithoutLuminanceOrABadValueIsRefusedUnchanged)
{
    struct Case {
        const char *what;
        Spectrum spectrum;
        double luminance;
        OrvcStatus_t status;
    };
    Spectrum withNaN = Flat(1.0);
    withNaN[100] = std::numeric_limits<double>::quiet_NaN();
    Spectrum huge = Flat(1e306);
    // Bright at 380 nm, where ȳ is small: the factor for a huge luminance overflows the value.
    Spectrum violet = Flat(0.0);
    violet[0] = 1e10;
    const Case cases[] = {
        {"darkness", Flat(0.0), 100.0, OrvcErrUndefined},
        {"a negative luminance of its own", Flat(-1.0), 100.0, OrvcErrUndefined},
        {"a value that overflows when scaled", violet, 1e308, OrvcErrUndefined},
        {"a value that is not a number", withNaN, 100.0, OrvcErrInvalidArgument},
        {"a negative luminance asked for", Flat(1.0), -1.0, OrvcErrInvalidArgument},
        {"an infinite luminance asked for", Flat(1.0), std::numeric_limits<double>::infinity(),
         OrvcErrInvalidArgument},
    };
    for (const Case &c : cases) {
        Spectrum spectrum = c.spectrum;
        EXPECT_EQ(OrvcScaleSpectrumToLuminance(spectrum.data(), c.luminance), c.status) << c.what;
        EXPECT_TRUE(std::equal(spectrum.begin(), spectrum.end(), c.spectrum.begin(),
                               [](double a, double b) { return a == b || (a != a && b != b); }))
            << c.what;
    }
    OrvcXYZ_t xyz = {1.0, 2.0, 3.0};
    EXPECT_EQ(OrvcSpectrumXYZ(huge.data(), &xyz), OrvcErrInvalidArgument); // the sums overflow
    EXPECT_EQ(OrvcSpectrumXYZ(withNaN.data(), &xyz), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcSpectrumXYZ(nullptr, &xyz), OrvcErrInvalidArgument);
    EXPECT_EQ(xyz.Y, 2.0);
    EXPECT_EQ(OrvcScaleSpectrumToLuminance(nullptr, 1.0), OrvcErrInvalidArgument);
}

} // namespace
