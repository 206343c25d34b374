// The verdict on the last reading: each channel's bound from its counts, carried through the
// reading's matrix, and the range judged by Y and x, y.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "support/scripted_replies.h"

namespace orvi_test {
namespace {

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr std::array<double, 3> kDark = {10.0, 20.0, 40.0};

OrviReadingVerdict_t Verdict(void *handle)
{
    OrviReadingVerdict_t verdict{};
    EXPECT_EQ(OrviGetReadingVerdict(handle, &verdict), OrviSuccess);
    return verdict;
}

// Scripted counts through the identity matrix (X, Y, Z = R, G, B) and known dark frequencies.
class VerdictArithmeticTest : public OpenInstrumentTest {
protected:
    void SetUp() override
    {
        OpenInstrumentTest::SetUp();
        std::copy(kIdentity, kIdentity + 9, Block()->currentMatrix);
        std::copy(kIdentity, kIdentity + 9, Block()->ambientMatrix);
        std::copy(kDark.begin(), kDark.end(), Block()->darkFrequency);
    }

    // x, y and their bounds by hand for the identity: x = R / S, dx/dR = (1 - x) / S,
    // dx/dG = dx/dB = -x / S, and so for y with G.
    static void ExpectPropagated(const OrviReadingVerdict_t &v, const std::array<double, 3> &f,
                                 const std::array<double, 3> &bound)
    {
        const double s = f[0] + f[1] + f[2];
        const double x = f[0] / s;
        const double y = f[1] / s;
        EXPECT_DOUBLE_EQ(v.Y, f[1]);
        EXPECT_DOUBLE_EQ(v.uncertaintyOfY, bound[1]);
        ASSERT_EQ(v.chromaticityDefined, 1u);
        EXPECT_DOUBLE_EQ(v.x, x);
        EXPECT_DOUBLE_EQ(v.y, y);
        EXPECT_NEAR(v.uncertaintyOfx, ((1 - x) * bound[0] + x * (bound[1] + bound[2])) / s, 1e-15);
        EXPECT_NEAR(v.uncertaintyOfy, ((1 - y) * bound[1] + y * (bound[0] + bound[2])) / s, 1e-15);
    }
};

TEST_F(VerdictArithmeticTest, EachChannelsBoundFollowsHowItWasMeasured)
{
    const double t = 0.2;
    // Frequency: ±1 edge over T, plus a tenth of the dark signal; the quarter cycle is in the
    // value, not in the bound.
    Queue(instrument, kFrequency, CountsReply(kFrequency, {4000, 8000, 20000}));
    double record[4];
    ASSERT_EQ(OrviMeasure(handle, 1, OrviMeasurementModeFrequency, record), OrviSuccess);
    OrviReadingVerdict_t v = Verdict(handle);
    EXPECT_EQ(v.kind, OrviReadingEmissive);
    std::array<double, 3> light{};
    std::array<double, 3> bound{};
    const Triple counts = {4000, 8000, 20000};
    for (int i = 0; i < 3; ++i) {
        light[i] = counts[i] / 2.0 / t + 0.25 / t - kDark[i];
        bound[i] = 0.5 / t + 0.1 * kDark[i];
        EXPECT_DOUBLE_EQ(v.channelValue[i], light[i]) << i;
        EXPECT_DOUBLE_EQ(v.channelUncertainty[i], bound[i]) << i;
    }
    ExpectPropagated(v, light, bound);

    // Fixed period: ±1 tick over the ticks timed, f / ticks.
    Block()->edgeCounts[0] = Block()->edgeCounts[1] = Block()->edgeCounts[2] = 1000;
    const Triple ticks = {1200000, 600000, 2400000};
    Queue(instrument, kPeriod, CountsReply(kPeriod, ticks));
    ASSERT_EQ(OrviMeasure(handle, 1, OrviMeasurementModeFixedPeriod, record), OrviSuccess);
    v = Verdict(handle);
    for (int i = 0; i < 3; ++i) {
        const double f = 1.2e7 / (ticks[i] / 1000.0 * 2.0);
        light[i] = f - kDark[i];
        bound[i] = f / ticks[i] + 0.1 * kDark[i];
        EXPECT_DOUBLE_EQ(v.channelUncertainty[i], bound[i]) << i;
    }
    ExpectPropagated(v, light, bound);

    // All-in-one: whole cycles over their ticks, f / ticks; a channel without a cycle may have
    // had up to one cycle over the integration time.
    const Triple cycles = {500, 0, 2000};
    const Triple cycleTicks = {2390000, 0, 2399000};
    Queue(instrument, kAllInOne, AllInOneReply(cycles, cycleTicks));
    ASSERT_EQ(OrviMeasure(handle, 1, OrviMeasurementModeAIO, record), OrviSuccess);
    v = Verdict(handle);
    const double f0 = 1.2e7 * 500 / 2390000.0;
    const double f2 = 1.2e7 * 2000 / 2399000.0;
    EXPECT_DOUBLE_EQ(v.channelUncertainty[0], f0 / 2390000.0 + 0.1 * kDark[0]);
    EXPECT_DOUBLE_EQ(v.channelUncertainty[1], 1.0 / t + 0.1 * kDark[1]);
    EXPECT_DOUBLE_EQ(v.channelUncertainty[2], f2 / 2399000.0 + 0.1 * kDark[2]);
    EXPECT_EQ(v.channelRange[1], OrviRangeUnder);

    // Ambient: counted edges whose frequencies keep their dark signal.
    Queue(instrument, kFrequency, CountsReply(kFrequency, counts));
    ASSERT_EQ(OrviMeasureAmbient(handle, record), OrviSuccess);
    v = Verdict(handle);
    EXPECT_EQ(v.kind, OrviReadingAmbient);
    std::array<double, 3> raw{};
    for (int i = 0; i < 3; ++i) {
        raw[i] = counts[i] / 2.0 / t;
        bound[i] = 0.5 / t + 0.1 * kDark[i];
        EXPECT_DOUBLE_EQ(v.channelValue[i], raw[i] - kDark[i]) << i;
    }
    ExpectPropagated(v, raw, bound);
}

TEST_F(VerdictArithmeticTest, AChannelNeedsTwentyCountedEdges)
{
    // 19 edges leave the ±1-edge quantisation above 5 % of the value, 20 do not.
    const double noDark[3] = {0.0, 0.0, 0.0};
    std::copy(noDark, noDark + 3, Block()->darkFrequency);
    for (uint32_t edges : {19u, 20u}) {
        SCOPED_TRACE(edges);
        Queue(instrument, kFrequency, CountsReply(kFrequency, {edges, 100000, 100000}));
        double record[4];
        ASSERT_EQ(OrviMeasure(handle, 1, OrviMeasurementModeFrequency, record), OrviSuccess);
        const OrviReadingVerdict_t v = Verdict(handle);
        EXPECT_EQ(v.channelRange[0], edges < 20 ? OrviRangeUnder : OrviRangeOk);
        EXPECT_EQ(v.channelRange[1], OrviRangeOk);
    }
}

TEST_F(VerdictArithmeticTest, TheCeilingIsJudgedOnTheRawFrequency)
{
    // 95 cycles over 1200 ticks are exactly 950 kHz before the dark signal is taken off.
    const double dark[3] = {1000.0, 1000.0, 1000.0};
    std::copy(dark, dark + 3, Block()->darkFrequency);
    for (uint32_t ticks : {1200u, 1201u}) {
        SCOPED_TRACE(ticks);
        Queue(instrument, kAllInOne, AllInOneReply({95, 95, 95}, {ticks, ticks, ticks}));
        double record[4];
        ASSERT_EQ(OrviMeasure(handle, 1, OrviMeasurementModeAIO, record), OrviSuccess);
        const OrviReadingVerdict_t v = Verdict(handle);
        const OrviReadingRange_t expected = ticks == 1200 ? OrviRangeOver : OrviRangeOk;
        EXPECT_EQ(v.channelRange[0], expected);
        EXPECT_EQ(v.range, expected);
    }
}

TEST_F(VerdictArithmeticTest, TheReadingIsJudgedByItsMatrixNotByEachChannel)
{
    // The same counts, with a channel that sees nothing: through a matrix that weighs that
    // channel fully the reading is under, through one that barely uses it the reading is ok.
    struct Case {
        const char *name;
        double blueWeight;
        OrviReadingRange_t range;
    };
    const Case cases[] = {{"blue weighed", 1.0, OrviRangeUnder},
                          {"blue barely used", 1e-4, OrviRangeOk}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const double m[9] = {1, 0, c.blueWeight, 0, 1, c.blueWeight, 0, 0.1, c.blueWeight};
        std::copy(m, m + 9, Block()->currentMatrix);
        Queue(instrument, kFrequency, CountsReply(kFrequency, {200, 100, 0}));
        double record[4];
        ASSERT_EQ(OrviMeasure(handle, 1, OrviMeasurementModeFrequency, record), OrviSuccess);
        const OrviReadingVerdict_t v = Verdict(handle);
        EXPECT_EQ(v.channelRange[2], OrviRangeUnder);
        EXPECT_EQ(v.range, c.range) << "x ± " << v.uncertaintyOfx << ", y ± " << v.uncertaintyOfy;
    }
}

TEST_F(VerdictArithmeticTest, TheVerdictKeepsTheReadingsOwnMatrixAndClearsOnFailure)
{
    OrviReadingVerdict_t v{};
    EXPECT_EQ(OrviGetReadingVerdict(nullptr, &v), OrviErrInvalidDeviceHandle);
    EXPECT_EQ(OrviGetReadingVerdict(handle, nullptr), OrviErrInvalidArgument);
    // Nothing measured since the instrument object was made.
    v = Verdict(handle);
    EXPECT_EQ(v.kind, OrviReadingNone);
    EXPECT_EQ(v.range, OrviRangeUnder);

    Queue(instrument, kFrequency, CountsReply(kFrequency, {4000, 8000, 20000}));
    double record[4];
    ASSERT_EQ(OrviMeasure(handle, 1, OrviMeasurementModeFrequency, record), OrviSuccess);
    const OrviReadingVerdict_t first = Verdict(handle);
    Block()->currentMatrix[4] = 1000.0;
    Block()->darkFrequency[1] = 0.0;
    const OrviReadingVerdict_t later = Verdict(handle);
    EXPECT_EQ(later.Y, first.Y);
    EXPECT_EQ(later.uncertaintyOfY, first.uncertaintyOfY);

    // A measurement that fails leaves no reading to judge, emissive or ambient.
    for (bool ambient : {false, true}) {
        SCOPED_TRACE(ambient ? "ambient" : "emissive");
        ASSERT_EQ(OrviMeasure(handle, 1, OrviMeasurementModeFrequency, record), OrviSuccess);
        OrviVirtualInjectFault(instrument, kFrequency, OrviVirtualFaultStatus, 0x81, 0, 1);
        EXPECT_EQ(ambient ? OrviMeasureAmbient(handle, record)
                          : OrviMeasure(handle, 1, OrviMeasurementModeFrequency, record),
                  OrviErrAcquisitionRejected);
        EXPECT_EQ(Verdict(handle).kind, OrviReadingNone);
    }
}

// The light of the virtual instrument through its own calibration.
class VerdictLightTest : public OpenInstrumentTest {
protected:
    OrviReadingVerdict_t Measure(uint32_t mode)
    {
        double record[4];
        EXPECT_EQ(OrviMeasure(handle, 1, mode, record), OrviSuccess);
        return Verdict(handle);
    }

    OrviReadingVerdict_t Ambient()
    {
        double record[4];
        EXPECT_EQ(OrviMeasureAmbient(handle, record), OrviSuccess);
        return Verdict(handle);
    }
};

TEST_F(VerdictLightTest, ANarrowRedPrimaryIsAReadingThoughItsBlueChannelSeesNothing)
{
    // 620 to 660 nm only, scaled to Y = 16 cd/m² by a first reading.
    std::array<double, 351> radiance{};
    std::fill(radiance.begin() + 240, radiance.begin() + 281, 1.0);
    OrviVirtualSetLightSpectrum(instrument, radiance.data());
    const double scale = 16.0 / Measure(OrviMeasurementModeAutomatic).Y;
    for (double &r : radiance) {
        r *= scale;
    }
    OrviVirtualSetLightSpectrum(instrument, radiance.data());
    for (uint32_t mode : {OrviMeasurementModeAutomatic, OrviMeasurementModeFrequency,
                          OrviMeasurementModeAdaptivePeriod, OrviMeasurementModeAIO}) {
        SCOPED_TRACE(mode);
        const OrviReadingVerdict_t v = Measure(mode);
        EXPECT_NEAR(v.Y, 16.0, 0.5);
        EXPECT_LT(v.channelValue[2], 0.01 * v.channelUncertainty[2]);
        EXPECT_EQ(v.channelRange[2], OrviRangeUnder);
        EXPECT_EQ(v.range, OrviRangeOk) << "Y ± " << v.uncertaintyOfY << ", x ± "
                                        << v.uncertaintyOfx << ", y ± " << v.uncertaintyOfy;
    }
}

TEST_F(VerdictLightTest, DarkDimBrightAndSaturatedLight)
{
    struct Case {
        const char *name;
        double luminance; // D65, cd/m²; 0 for darkness
        OrviReadingRange_t range;
    };
    const Case cases[] = {
        {"dark", 0.0, OrviRangeUnder},
        {"too dim for x, y", 0.2, OrviRangeUnder},
        {"a display's white", 100.0, OrviRangeOk},
        {"saturated", 50000.0, OrviRangeOver},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.luminance > 0.0) {
            OrviVirtualSetLightD65(instrument, c.luminance);
        } else {
            OrviVirtualSetDark(instrument);
        }
        for (const OrviReadingVerdict_t &v : {Measure(OrviMeasurementModeAutomatic), Ambient()}) {
            SCOPED_TRACE(v.kind == OrviReadingAmbient ? "ambient" : "emissive");
            EXPECT_EQ(v.range, c.range);
            if (c.range == OrviRangeOk) {
                EXPECT_LE(v.uncertaintyOfY, ORVI_LUMINANCE_UNCERTAINTY_LIMIT * v.Y);
                EXPECT_GT(v.uncertaintyOfx, 0.0);
            }
        }
    }
    OrviVirtualSetDark(instrument);
    EXPECT_EQ(Measure(OrviMeasurementModeAutomatic).chromaticityDefined, 0u);
}

} // namespace
} // namespace orvi_test
