#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "orvi_colour.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(OrvcChromaticity, ConversionsAgreeWithPublishedValuesAndRoundTrip)
{
    // D65 (x 0.31271, y 0.32902) has u' 0.1978, v' 0.4683 to four places.
    const OrvcxyY_t d65 = {0.31271, 0.32902, 100.0};
    OrvcUpVp_t upvp = {};
    ASSERT_EQ(OrvcxyYToUpVp(&d65, &upvp), OrvcOk);
    EXPECT_NEAR(upvp.u, 0.1978, 1e-4);
    EXPECT_NEAR(upvp.v, 0.4683, 1e-4);
    OrvcxyY_t back = {};
    ASSERT_EQ(OrvcUpVpToxyY(&upvp, 100.0, &back), OrvcOk);
    EXPECT_NEAR(back.x, d65.x, 1e-15);
    EXPECT_NEAR(back.y, d65.y, 1e-15);
    EXPECT_EQ(back.Y, 100.0);

    OrvcXYZ_t xyz = {};
    ASSERT_EQ(OrvcxyYToXYZ(&d65, &xyz), OrvcOk);
    EXPECT_NEAR(xyz.X, 95.043, 1e-3);
    EXPECT_EQ(xyz.Y, 100.0);
    EXPECT_NEAR(xyz.Z, 108.891, 1e-3);
    OrvcxyY_t again = {};
    ASSERT_EQ(OrvcXYZToxyY(&xyz, &again), OrvcOk);
    EXPECT_NEAR(again.x, d65.x, 1e-15);
    EXPECT_NEAR(again.y, d65.y, 1e-15);
    EXPECT_EQ(again.Y, 100.0);
}

TEST(OrvcChromaticity, UndefinedResultsAreRefusedAndLeaveTheOutputAlone)
{
    const OrvcxyY_t marker = {7.0, 7.0, 7.0};
    OrvcxyY_t xyY = marker;
    const OrvcXYZ_t black = {0.0, 0.0, 0.0};
    const OrvcXYZ_t cancelling = {1.0, 1.0, -2.0};
    EXPECT_EQ(OrvcXYZToxyY(&black, &xyY), OrvcErrUndefined);
    EXPECT_EQ(OrvcXYZToxyY(&cancelling, &xyY), OrvcErrUndefined);
    // u'v' -> xy where 6u' - 16v' + 12 = 0.
    const OrvcUpVp_t pole = {0.0, 0.75};
    EXPECT_EQ(OrvcUpVpToxyY(&pole, 1.0, &xyY), OrvcErrUndefined);
    EXPECT_EQ(xyY.x, marker.x);
    EXPECT_EQ(xyY.Y, marker.Y);

    OrvcXYZ_t xyz = {7.0, 7.0, 7.0};
    const OrvcxyY_t noY = {0.3, 0.0, 10.0};
    EXPECT_EQ(OrvcxyYToXYZ(&noY, &xyz), OrvcErrUndefined);
    EXPECT_EQ(xyz.X, 7.0);
    OrvcUpVp_t upvp = {7.0, 7.0};
    const OrvcxyY_t xyPole = {1.5, 0.0, 1.0}; // -2x + 12y + 3 = 0
    EXPECT_EQ(OrvcxyYToUpVp(&xyPole, &upvp), OrvcErrUndefined);
    EXPECT_EQ(upvp.u, 7.0);
}

TEST(OrvcColorimetry, NullPointersAndValuesThatAreNotFiniteAreInvalidArguments)
{
    const OrvcXYZ_t xyz = {1.0, 1.0, 1.0};
    const OrvcXYZ_t nanXyz = {kNaN, 1.0, 1.0};
    const OrvcxyY_t xyY = {0.3, 0.3, 1.0};
    const OrvcxyY_t infxyY = {0.3, kInf, 1.0};
    const OrvcUpVp_t upvp = {0.2, 0.4};
    const OrvcLab_t lab = {50.0, 0.0, 0.0};
    const OrvcLab_t nanLab = {50.0, kNaN, 0.0};
    OrvcXYZ_t xyzOut;
    OrvcxyY_t xyYOut;
    OrvcUpVp_t upvpOut;
    OrvcLab_t labOut;
    OrvcCCT_t cct;
    double deltaE;
    const OrvcStatus_t results[] = {
        OrvcXYZToxyY(nullptr, &xyYOut),
        OrvcXYZToxyY(&xyz, nullptr),
        OrvcXYZToxyY(&nanXyz, &xyYOut),
        OrvcxyYToXYZ(nullptr, &xyzOut),
        OrvcxyYToXYZ(&infxyY, &xyzOut),
        OrvcxyYToUpVp(&xyY, nullptr),
        OrvcxyYToUpVp(&infxyY, &upvpOut),
        OrvcUpVpToxyY(nullptr, 1.0, &xyYOut),
        OrvcUpVpToxyY(&upvp, kNaN, &xyYOut),
        OrvcXYZToLab(&xyz, nullptr, &labOut),
        OrvcXYZToLab(&nanXyz, &xyz, &labOut),
        OrvcXYZToLab(&xyz, &nanXyz, &labOut),
        OrvcDeltaE2000(&lab, nullptr, &deltaE),
        OrvcDeltaE2000(&lab, &nanLab, &deltaE),
        OrvcDeltaE2000(&lab, &lab, nullptr),
        OrvcPlanckianLocus(kInf, &xyYOut),
        OrvcPlanckianLocus(5000.0, nullptr),
        OrvcCorrelatedColourTemperature(&infxyY, &cct),
        OrvcCorrelatedColourTemperature(nullptr, &cct),
        OrvcCorrelatedColourTemperature(&xyY, nullptr),
    };
    for (size_t i = 0; i < std::size(results); ++i) {
        EXPECT_EQ(results[i], OrvcErrInvalidArgument) << "case " << i;
    }
}

TEST(OrvcLab, FollowsBothBranchesOfTheCieFunctionInAnyUnit)
{
    struct Case {
        OrvcXYZ_t xyz;
        OrvcLab_t lab;
    };
    // D65 white in cd/m²; the ratios alone count.
    const OrvcXYZ_t white = {95.047, 100.0, 108.883};
    const Case cases[] = {
        {{95.047, 100.0, 108.883}, {100.0, 0.0, 0.0}},
        // Y/Yn = 0.001 lies on the linear branch: L* = 0.001 · 24389/27.
        {{0.095047, 0.1, 0.108883}, {0.9032963, 0.0, 0.0}},
        // Y/Yn = 0.18: L* = 116 · ∛0.18 − 16.
        {{17.10846, 18.0, 19.59894}, {49.4961076, 0.0, 0.0}},
        // A saturated red.
        {{41.24, 21.26, 1.93}, {53.232882, 80.109310, 67.220068}},
    };
    for (const Case &c : cases) {
        OrvcLab_t lab = {};
        ASSERT_EQ(OrvcXYZToLab(&c.xyz, &white, &lab), OrvcOk);
        EXPECT_NEAR(lab.L, c.lab.L, 1e-6) << c.xyz.Y;
        EXPECT_NEAR(lab.a, c.lab.a, 1e-6) << c.xyz.Y;
        EXPECT_NEAR(lab.b, c.lab.b, 1e-6) << c.xyz.Y;
    }
    const OrvcXYZ_t darkWhite = {95.0, 0.0, 108.0};
    OrvcLab_t lab = {1.0, 2.0, 3.0};
    EXPECT_EQ(OrvcXYZToLab(&white, &darkWhite, &lab), OrvcErrInvalidArgument);
    EXPECT_EQ(lab.L, 1.0);
}

TEST(OrvcDeltaE2000, MatchesThePublishedTestPairs)
{
    // Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference formula: implementation notes,
    // supplementary test data and mathematical observations", table 1: pairs across the hue
    // discontinuity (a* near 0 on both sides), the blue region and near-neutral colours.
    struct Pair {
        OrvcLab_t first;
        OrvcLab_t second;
        double deltaE;
    };
    const Pair pairs[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 3.1571, -77.2803}, {50.0, 0.0, -82.7485}, 2.8615},
        {{50.0, 2.8361, -74.0200}, {50.0, 0.0, -82.7485}, 3.4412},
        {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, -1.1848, -84.8006}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, -0.9009, -85.5211}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, -1.0, 2.0}, {50.0, 0.0, 0.0}, 2.3669},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0009}, 7.1792},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0010}, 7.1792},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0011}, 7.2195},
        {{50.0, 2.4900, -0.0010}, {50.0, -2.4900, 0.0012}, 7.2195},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0009, -2.4900}, 4.8045},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0010, -2.4900}, 4.8045},
        {{50.0, -0.0010, 2.4900}, {50.0, 0.0011, -2.4900}, 4.7461},
        {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {61.0, -5.0, 29.0}, 22.8977},
        {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
        {{50.0, 2.5, 0.0}, {58.0, 24.0, 15.0}, 19.4535},
        {{50.0, 2.5, 0.0}, {50.0, 3.1736, 0.5854}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 3.2972, 0.0}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 1.8634, 0.5757}, 1.0000},
        {{50.0, 2.5, 0.0}, {50.0, 3.2592, 0.3350}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{63.0109, -31.0961, -5.8663}, {62.8187, -29.7946, -4.0864}, 1.2630},
        {{61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
        {{35.0831, -44.1164, 3.7933}, {35.0232, -40.0716, 1.5901}, 1.8645},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{36.4612, 47.8580, 18.3852}, {36.2715, 50.5065, 21.2231}, 1.4146},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        {{90.9257, -0.5406, -0.9208}, {88.6381, -0.8985, -0.7239}, 1.5381},
        {{6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
        {{2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (size_t i = 0; i < std::size(pairs); ++i) {
        double deltaE = -1.0;
        ASSERT_EQ(OrvcDeltaE2000(&pairs[i].first, &pairs[i].second, &deltaE), OrvcOk);
        EXPECT_NEAR(deltaE, pairs[i].deltaE, 5e-5) << "pair " << i + 1;
    }
    double same = -1.0;
    ASSERT_EQ(OrvcDeltaE2000(&pairs[0].first, &pairs[0].first, &same), OrvcOk);
    EXPECT_EQ(same, 0.0);
}

} // namespace
