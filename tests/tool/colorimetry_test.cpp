#include <cmath>

#include <gtest/gtest.h>

#include "tools/orvi/colorimetry.h"

namespace {

struct Xy {
    double x;
    double y;
};

Xy XyFromUniform(UniformChromaticity c)
{
    const double d = 2.0 * c.u - 8.0 * c.v + 4.0;
    return {3.0 * c.u / d, 2.0 * c.v / d};
}

TEST(ColourTemperature, IlluminantAIsOnTheLocusAt2856K)
{
    // CIE illuminant A: x 0.44757, y 0.40745, a Planckian radiator at 2856 K.
    const ColourTemperature t = CorrelatedColourTemperature(0.44757, 0.40745);
    EXPECT_NEAR(t.kelvin, 2856.0, 3.0);
    EXPECT_NEAR(t.duv, 0.0, 2e-4);
}

TEST(ColourTemperature, D65SitsAboveTheLocusNear6504K)
{
    const ColourTemperature t = CorrelatedColourTemperature(0.31271, 0.32902);
    EXPECT_NEAR(t.kelvin, 6504.0, 10.0);
    EXPECT_NEAR(t.duv, 0.0032, 3e-4);
}

TEST(ColourTemperature, LocusPointsGiveTheirOwnTemperature)
{
    for (double kelvin : {1500.0, 2856.0, 4000.0, 6504.0, 10000.0, 25000.0}) {
        const Xy p = XyFromUniform(PlanckianLocus(kelvin));
        const ColourTemperature t = CorrelatedColourTemperature(p.x, p.y);
        EXPECT_NEAR(t.kelvin / kelvin, 1.0, 1e-5) << kelvin;
        EXPECT_NEAR(t.duv, 0.0, 1e-7) << kelvin;
    }
}

TEST(ColourTemperature, OffsetsAcrossTheLocusGiveSignedDuv)
{
    const UniformChromaticity p = PlanckianLocus(5000.0);
    const UniformChromaticity before = PlanckianLocus(4990.0);
    const UniformChromaticity after = PlanckianLocus(5010.0);
    double nu = -(after.v - before.v);
    double nv = after.u - before.u;
    const double length = std::hypot(nu, nv);
    nu /= length;
    nv /= length;
    if (nv < 0.0) {
        nu = -nu;
        nv = -nv;
    }
    for (double offset : {0.01, -0.01}) {
        const Xy q = XyFromUniform({p.u + offset * nu, p.v + offset * nv});
        const ColourTemperature t = CorrelatedColourTemperature(q.x, q.y);
        EXPECT_NEAR(t.duv, offset, 1e-5);
        EXPECT_NEAR(t.kelvin, 5000.0, 5.0);
    }
}

TEST(ColourTemperature, NotAChromaticityGivesNaN)
{
    for (Xy xy : {Xy{0.3, 0.0}, Xy{-0.1, 0.3}, Xy{0.7, 0.5}, Xy{NAN, 0.3}}) {
        EXPECT_TRUE(std::isnan(CorrelatedColourTemperature(xy.x, xy.y).kelvin));
    }
}

TEST(UniformChromaticity, D65UPrimeVPrime)
{
    // Published to four places: u' 0.1978, v' 0.4683.
    const UniformChromaticity c = UniformFromXy(0.31271, 0.32902);
    EXPECT_NEAR(c.u, 0.1978, 1e-4);
    EXPECT_NEAR(1.5 * c.v, 0.4683, 1e-4);
}

} // namespace
