// Measurement settings: the mode and unit tables, tick conversion, and the exports' state rules.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "measure/settings.h"

namespace {

TEST(SettingsTables, ExternalModeMapsToInternalCode)
{
    struct Case {
        uint32_t external;
        uint8_t internal;
    };
    const Case cases[] = {{0, 5}, {1, 1}, {2, 1}, {3, 2}, {4, 3}, {5, 5}, {6, 6},
                          {7, 7}, {8, 8}, {9, 5}, {100, 5}, {0xFFFFFFFFu, 5}};
    for (const Case &c : cases) {
        EXPECT_EQ(InternalModeFromExternal(c.external), c.internal) << "external " << c.external;
    }
}

TEST(SettingsTables, InternalCodeMapsBackToExternalMode)
{
    struct Case {
        uint8_t internal;
        uint32_t external;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 0}, {3, 0}, {4, 0}, {5, 0},
                          {6, 0}, {7, 7}, {8, 8}, {9, 0}, {255, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(ExternalModeFromInternal(c.internal), c.external) << "internal " << int(c.internal);
    }
}

TEST(SettingsTables, LuminanceUnitIsZeroOrOne)
{
    EXPECT_EQ(LuminanceUnitFromExternal(0), 0u);
    EXPECT_EQ(LuminanceUnitFromExternal(1), 1u);
    EXPECT_EQ(LuminanceUnitFromExternal(7), 1u);
    EXPECT_EQ(LuminanceUnitFromExternal(0xFFFFFFFFu), 1u);
}

TEST(SettingsTicks, IntegrationTimeRoundsToTheNearestTick)
{
    struct Case {
        double seconds;
        uint32_t ticks;
    };
    const Case cases[] = {
        {0.2, 2400000},
        {1e-9, 0},                   // a hundredth of a tick
        {kTickSeconds * 0.49, 0},
        {kTickSeconds * 0.51, 1},
        {kTickSeconds * 2.5, 3},
        {1.0, 12000000},
        {357.0, 4284000000u},
        {4294967295.0 * kTickSeconds, 4294967295u}, // the last count that fits
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IntegrationTicks(c.seconds), c.ticks) << c.seconds;
    }
}

TEST(SettingsTicks, OnlyPositiveTimesWithA32BitTickCountAreAccepted)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds;
        bool accepted;
    };
    const Case cases[] = {
        {0.2, true},   {1e-9, true}, {357.0, true},  {4294967295.0 * kTickSeconds, true},
        {358.0, false}, {1e6, false}, {inf, false},  {0.0, false},
        {-0.0, false}, {-1.0, false}, {-inf, false}, {std::nan(""), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(IntegrationTimeAccepted(c.seconds), c.accepted) << c.seconds;
    }
    // Out-of-range times never reach a conversion that is undefined: they saturate.
    EXPECT_EQ(IntegrationTicks(1e6), UINT32_MAX);
    EXPECT_EQ(IntegrationTicks(-1.0), 0u);
    EXPECT_EQ(IntegrationTicks(std::nan("")), 0u);
}

} // namespace
