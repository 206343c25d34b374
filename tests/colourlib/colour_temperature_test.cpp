#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.h"

namespace {

// The CIE 1960 u, v of a chromaticity and back.
struct Uv {
    double u;
    double v;
};

Uv UvOf(const OrvcxyY_t &xy)
{
    const double d = -2.0 * xy.x + 12.0 * xy.y + 3.0;
    return {4.0 * xy.x / d, 6.0 * xy.y / d};
}

OrvcxyY_t XyOf(Uv uv)
{
    const double d = 2.0 * uv.u - 8.0 * uv.v + 4.0;
    return {3.0 * uv.u / d, 2.0 * uv.v / d, 1.0};
}

OrvcxyY_t Locus(double kelvin)
{
    OrvcxyY_t xy = {};
    EXPECT_EQ(OrvcPlanckianLocus(kelvin, &xy), OrvcOk) << kelvin;
    return xy;
}

// The point @p duv off the locus at @p kelvin, along its normal in u, v (positive: larger v).
OrvcxyY_t OffLocus(double kelvin, double duv)
{
    const Uv p = UvOf(Locus(kelvin));
    const Uv before = UvOf(Locus(kelvin * 0.999));
    const Uv after = UvOf(Locus(kelvin * 1.001));
    double nu = -(after.v - before.v);
    double nv = after.u - before.u;
    const double length = std::hypot(nu, nv);
    nu /= length;
    nv /= length;
    if (nv < 0.0) {
        nu = -nu;
        nv = -nv;
    }
    return XyOf({p.u + duv * nu, p.v + duv * nv});
}

TEST(OrvcColourTemperature, StandardIlluminantsGiveTheirTemperatures)
{
    // Illuminant A is a Planckian radiator at 2856 K; D65 lies above the locus near 6504 K.
    struct Case {
        OrvcxyY_t xy;
        double kelvin, kelvinTolerance, duv, duvTolerance;
    };
    const Case cases[] = {
        {{0.44757, 0.40745, 1.0}, 2856.0, 3.0, 0.0, 2e-4},
        {{0.31271, 0.32902, 1.0}, 6504.0, 10.0, 0.0032, 3e-4},
    };
    for (const Case &c : cases) {
        OrvcCCT_t cct = {};
        ASSERT_EQ(OrvcCorrelatedColourTemperature(&c.xy, &cct), OrvcOk) << c.kelvin;
        EXPECT_NEAR(cct.kelvin, c.kelvin, c.kelvinTolerance);
        EXPECT_NEAR(cct.duv, c.duv, c.duvTolerance);
    }
}

TEST(OrvcColourTemperature, PointsOnAndAcrossTheLocusGiveTheirTemperatureAndSignedDuv)
{
    // Both ends of the range are inside it. Off the locus only where the point is a colour:
    // 0.01 above it at 1500 K, or 0.05 above at 2856 K, has x + y > 1.
    struct Case {
        double kelvin;
        double duv;
    };
    std::vector<Case> cases;
    for (double kelvin : {1000.0, 1500.0, 2856.0, 5000.0, 10000.0, 25000.0, 100000.0}) {
        cases.push_back({kelvin, 0.0});
    }
    for (double duv : {0.01, -0.01, -0.0499}) {
        cases.push_back({2856.0, duv});
    }
    for (double kelvin : {5000.0, 10000.0, 25000.0}) {
        for (double duv : {0.01, -0.01, 0.0499, -0.0499}) {
            cases.push_back({kelvin, duv});
        }
    }
    for (const Case &c : cases) {
        const OrvcxyY_t xy = OffLocus(c.kelvin, c.duv);
        OrvcCCT_t cct = {};
        ASSERT_EQ(OrvcCorrelatedColourTemperature(&xy, &cct), OrvcOk)
            << c.kelvin << " K, duv " << c.duv;
        EXPECT_NEAR(cct.kelvin / c.kelvin, 1.0, c.duv == 0.0 ? 1e-5 : 2e-3) << c.kelvin << " K, duv " << c.duv;
        EXPECT_NEAR(cct.duv, c.duv, c.duv == 0.0 ? 1e-7 : 2e-5) << c.kelvin << " K, duv " << c.duv;
    }
}

TEST(OrvcColourTemperature, OutsideTheMethodsRangeOrFarFromTheLocusIsUndefined)
{
    struct Case {
        const char *what;
        OrvcxyY_t xy;
    };
    const Case cases[] = {
        // Blackbodies beyond the ends: the nearest point is outside 1000 K to 100000 K, which a
        // search clamped at its end would report as the end itself.
        {"900 K", Locus(900.0)},
        {"995 K", Locus(995.0)},
        {"150000 K", Locus(150000.0)},
        {"Duv +0.051", OffLocus(5000.0, 0.051)},
        {"Duv -0.06", OffLocus(3000.0, -0.06)},
        {"y = 0", {0.3, 0.0, 1.0}},
        {"x < 0", {-0.1, 0.3, 1.0}},
        {"x + y > 1", {0.7, 0.5, 1.0}},
    };
    for (const Case &c : cases) {
        OrvcCCT_t cct = {-1.0, -1.0};
        EXPECT_EQ(OrvcCorrelatedColourTemperature(&c.xy, &cct), OrvcErrUndefined) << c.what;
        EXPECT_EQ(cct.kelvin, -1.0) << c.what;
        EXPECT_EQ(cct.duv, -1.0) << c.what;
    }
}

TEST(OrvcPlanckianLocus, FollowsTheRadiatorFromRedToBlue)
{
    // Illuminant A's chromaticity; a hot radiator approaches x, y near 0.24, 0.23.
    const OrvcxyY_t a = Locus(2856.0);
    EXPECT_NEAR(a.x, 0.44757, 2e-4);
    EXPECT_NEAR(a.y, 0.40745, 2e-4);
    EXPECT_EQ(a.Y, 1.0);
    const OrvcxyY_t hot = Locus(1e6);
    EXPECT_NEAR(hot.x, 0.240, 5e-3);
    EXPECT_NEAR(hot.y, 0.234, 5e-3);
    OrvcxyY_t xy = {7.0, 7.0, 7.0};
    EXPECT_EQ(OrvcPlanckianLocus(0.0, &xy), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcPlanckianLocus(-5.0, &xy), OrvcErrInvalidArgument);
    // So cold that no radiance reaches 730 nm within a double's range.
    EXPECT_EQ(OrvcPlanckianLocus(1.0, &xy), OrvcErrUndefined);
    EXPECT_EQ(xy.x, 7.0);
}

} // namespace
