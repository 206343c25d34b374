#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>

#include <gtest/gtest.h>

#include "measure/backlight.h"
#include "support/virtual_instrument_fixture.h"
#include "support/wire_names.h"
#include "support/instrument_of.h"
#include "support/flicker_reference.h"
#include "support/flicker_lookalikes.h"

using namespace orvi;

using orvi_test::InstrumentOf;
using orvi_test::kCapture;

namespace {

using Samples = std::array<uint8_t, kBacklightSampleCount>;

// A square wave with `bin` whole periods per capture.
Samples Square(uint8_t low, uint8_t high, double bin, double duty = 0.5)
{
    Samples samples{};
    for (uint32_t n = 0; n < samples.size(); ++n) {
        const double phase = std::fmod(n * bin / kBacklightSampleCount, 1.0);
        samples[n] = phase < duty ? high : low;
    }
    return samples;
}

Samples Sine(double mean, double amplitude, double bin)
{
    Samples samples{};
    for (uint32_t n = 0; n < samples.size(); ++n) {
        const double angle = 2.0 * std::numbers::pi * bin * n / kBacklightSampleCount;
        samples[n] = static_cast<uint8_t>(std::lround(mean + amplitude * std::sin(angle)));
    }
    return samples;
}

Samples Steady(uint8_t level)
{
    Samples samples{};
    samples.fill(level);
    return samples;
}

// Replaces samples in the low half of a four-sample square period.
Samples WithOutliers(Samples samples, uint8_t value, int count)
{
    const uint32_t positions[] = {2, 102, 202};
    for (int i = 0; i < count; ++i) {
        samples[positions[i]] = value;
    }
    return samples;
}

struct AnalysisCase {
    const char *name;
    Samples samples;
    uint8_t p;
    uint16_t lowest;
    uint16_t highest;
};

TEST(BacklightAnalysis, RangeRulesAndSpectralPeak)
{
    const AnalysisCase cases[] = {
        {"steady light", Steady(128), 10, 0, 0},
        {"darkness", Steady(0), 10, 1, 1},
        {"modulation at the flat limit", Square(30, 36, 64), 10, 0, 0},
        {"modulation one above the flat limit", Square(30, 37, 64), 10, 245, 255},
        {"dim flicker counts as dark", Square(0, 4, 64), 10, 1, 1},
        {"two samples above the top are outliers", WithOutliers(Square(0, 4, 64), 5, 2), 10, 1, 1},
        {"three samples at the top count", WithOutliers(Square(0, 4, 64), 5, 3), 10, 245, 255},
        {"two samples below the bottom are outliers", WithOutliers(Square(60, 68, 64), 59, 2), 10,
         0, 0},
        {"three samples at the bottom count", WithOutliers(Square(60, 68, 64), 59, 3), 10, 245,
         255},
        {"sine at bin 64", Sine(128, 60, 64), 10, 245, 255},
        {"the same capture at twice the rate", Sine(128, 60, 64), 5, 490, 510},
        {"lower edge at bin 2 is too close to the constant", Sine(128, 60, 3), 10, 0, 0},
        {"lower edge at bin 3", Sine(128, 60, 4), 10, 15, 15},
        {"upper edge walk that never stops", Sine(128, 60, 127), 10, 0, 0},
        {"upper edge at the last bin", Sine(128, 60, 126), 10, 492, 492},
    };
    for (const AnalysisCase &c : cases) {
        const uint16_t f = BacklightFrequencyFromSamples(c.samples.data(), c.p);
        EXPECT_GE(f, c.lowest) << c.name;
        EXPECT_LE(f, c.highest) << c.name;
    }
}

// A ramp across the capture leaks a falling flank far above a weak tone at bin 40: the peak
// search must start where the flank first rises, not at bin 1.
TEST(BacklightAnalysis, PeakSearchStartsAfterTheFallingFlank)
{
    Samples samples{};
    for (uint32_t n = 0; n < samples.size(); ++n) {
        const double ramp = 100.0 * n / kBacklightSampleCount;
        const double tone = 20.0 * std::sin(2.0 * std::numbers::pi * 40.0 * n / 256.0);
        samples[n] = static_cast<uint8_t>(std::lround(30.0 + ramp + tone));
    }
    const double expected = 40 * 1000.0 / 256.0;
    EXPECT_NEAR(BacklightFrequencyFromSamples(samples.data(), 10), expected, expected * 0.02);
}

// Request bytes: the log holds the report-ID byte first.
uint8_t RequestByte(const orvi_test::Report &report, int index)
{
    return report[index + 1];
}

class BacklightTest : public orvi_test::OpenInstrumentTest {
protected:
    void Configure(OrviVirtualInstrument_t *inst) override
    {
        OrviVirtualSetHardwareRevision(inst, 2, 0);
        OrviVirtualSetFirmwareVersion(inst, firmware);
        OrviVirtualSetLightBlackbody(inst, 6500.0, 120.0);
    }

    // Five scripted replies that deliver one capture.
    void QueueCapture(const Samples &samples)
    {
        for (uint32_t exchange = 0; exchange < 5; ++exchange) {
            uint8_t reply[64] = {};
            reply[1] = kCapture;
            const uint32_t first = exchange * 60;
            const uint32_t count = std::min<uint32_t>(60, kBacklightSampleCount - first);
            std::copy_n(samples.begin() + first, count, reply + 3);
            OrviVirtualQueueReply(instrument, kCapture, reply);
        }
    }

    std::vector<orvi_test::Report> CaptureRequests() const
    {
        std::vector<orvi_test::Report> captures;
        for (const auto &report : Requests()) {
            if (RequestByte(report, 0) == kCapture) {
                captures.push_back(report);
            }
        }
        return captures;
    }

    uint16_t firmware = 538;
};

TEST_F(BacklightTest, SingleCoarseCaptureFindsFlicker)
{
    OrviVirtualSetFlicker(instrument, OrviVirtualSine, 250.0, 0.5, 0.5);
    uint16_t f = 0;
    ASSERT_EQ(SampleBacklight(InstrumentOf(handle), 10, &f), OrviSuccess);
    EXPECT_NEAR(f, 250.0, 5.0);

    const auto captures = CaptureRequests();
    ASSERT_EQ(captures.size(), 5u);
    const uint8_t positions[] = {64, 15, 30, 45, 60};
    for (uint32_t i = 0; i < captures.size(); ++i) {
        EXPECT_EQ(RequestByte(captures[i], 1), i == 0 ? 10 : 0);
        EXPECT_EQ(RequestByte(captures[i], 2), positions[i]);
    }
}

TEST_F(BacklightTest, ThreeCapturesFindFlickerAcrossTheRange)
{
    const int waveforms[] = {OrviVirtualSine, OrviVirtualSquare};
    const double frequencies[] = {75.0, 100.0, 120.0, 144.0, 200.0, 240.0, 300.0, 360.0, 500.0};
    for (int waveform : waveforms) {
        for (double hertz : frequencies) {
            OrviVirtualSetFlicker(instrument, waveform, hertz, 0.6, 0.5);
            uint16_t f = 0;
            ASSERT_EQ(OrviMeasureBacklightFrequency(handle, &f), OrviSuccess);
            EXPECT_NEAR(f, hertz, hertz * 0.02) << "waveform " << waveform << " at " << hertz;
        }
    }
}

TEST_F(BacklightTest, DarkAndSteadyEndAfterTheFirstCapture)
{
    struct Case {
        bool dark;
        uint16_t expected;
    };
    for (const Case c : {Case{true, 1}, Case{false, 0}}) {
        if (c.dark) {
            OrviVirtualSetDark(instrument);
        } else {
            OrviVirtualSetLightBlackbody(instrument, 6500.0, 120.0);
        }
        OrviVirtualSetFlicker(instrument, OrviVirtualSteady, 0.0, 0.0, 0.5);
        ClearLog();
        uint16_t f = 999;
        ASSERT_EQ(OrviMeasureBacklightFrequency(handle, &f), OrviSuccess);
        EXPECT_EQ(f, c.expected);
        EXPECT_EQ(CaptureRequests().size(), 5u);
    }
}

// The third capture's interval is 3000 / f for the estimate of the first two captures: the
// second one's, or the first one's where the second shows no flicker. Its line refines the
// estimate only near where the estimate puts it.
TEST_F(BacklightTest, ThirdCaptureFollowsAndRefinesTheEstimateOfTheFirstTwo)
{
    struct Case {
        const char *name;
        Samples first;
        Samples second;
        uint8_t thirdInterval;
        double thirdBin;
        double hertz;
    };
    const Case cases[] = {
        {"250 Hz, the second capture flat", Square(20, 200, 64), Steady(100), 12, 76.8, 250.0},
        {"144 Hz in both", Sine(128, 60, 36.864), Sine(128, 60, 18.432), 20, 73.728, 144.0},
        {"480 Hz in both", Sine(128, 60, 122.88), Sine(128, 60, 61.44), 6, 73.728, 480.0},
        {"a third line far from the estimate", Sine(128, 60, 122.88), Sine(128, 60, 61.44), 6,
         100.0, 480.0},
    };
    for (const Case &c : cases) {
        ClearLog();
        QueueCapture(c.first);
        QueueCapture(c.second);
        QueueCapture(Sine(128, 60, c.thirdBin));
        uint16_t f = 0;
        ASSERT_EQ(OrviMeasureBacklightFrequency(handle, &f), OrviSuccess) << c.name;
        const auto captures = CaptureRequests();
        ASSERT_EQ(captures.size(), 15u) << c.name;
        EXPECT_EQ(RequestByte(captures[0], 1), 10) << c.name;
        EXPECT_EQ(RequestByte(captures[5], 1), 5) << c.name;
        EXPECT_EQ(RequestByte(captures[10], 1), c.thirdInterval) << c.name;
        EXPECT_NEAR(f, c.hertz, 1.0) << c.name;
    }
}

// A 14 Hz flicker: the first capture's peak passes the 10 Hz gate, but neither fixed capture
// shows a fundamental from 15 Hz up, so the fallback's third capture (p = 150) gives it; where
// that one shows no line either, nothing was read.
TEST_F(BacklightTest, WithoutAFundamentalInTheFixedCapturesTheThirdOneGivesItOrNone)
{
    struct Case {
        const char *name;
        Samples third;
        uint16_t expected;
    };
    const Case cases[] = {
        {"the third capture shows 14 Hz", Sine(128, 60, 14.0 * 256 / (10000.0 / 150)), 14},
        {"the third capture is steady", Steady(128), 0},
    };
    for (const Case &c : cases) {
        ClearLog();
        QueueCapture(Sine(128, 60, 14.0 * 256 / 1000.0));
        QueueCapture(Sine(128, 60, 14.0 * 256 / 2000.0));
        QueueCapture(c.third);
        uint16_t f = 999;
        ASSERT_EQ(OrviMeasureBacklightFrequency(handle, &f), OrviSuccess) << c.name;
        const auto captures = CaptureRequests();
        ASSERT_EQ(captures.size(), 15u) << c.name;
        EXPECT_EQ(RequestByte(captures[10], 1), 150) << c.name;
        EXPECT_EQ(f, c.expected) << c.name;
    }
}

TEST_F(BacklightTest, FailedLaterCaptureDiscardsEarlierEstimate)
{
    OrviVirtualSetFlicker(instrument, OrviVirtualSine, 250.0, 0.5, 0.5);
    for (uint32_t skip : {5u, 10u}) {
        OrviVirtualInjectFault(instrument, kCapture, OrviVirtualFaultStatus, 0x42, skip, 1);
        uint16_t f = 12345;
        EXPECT_EQ(OrviMeasureBacklightFrequency(handle, &f), 0x42) << "skip " << skip;
        EXPECT_EQ(f, 12345) << "skip " << skip;
        OrviVirtualClearFaults(instrument);
    }
}

TEST_F(BacklightTest, ArgumentsAreCheckedInOrder)
{
    EXPECT_EQ(OrviMeasureBacklightFrequency(nullptr, nullptr), OrviErrInvalidDeviceHandle);
    EXPECT_EQ(OrviMeasureBacklightFrequency(handle, nullptr), OrviErrInvalidArgument);
    uint16_t f = 0;
    EXPECT_EQ(SampleBacklight(InstrumentOf(handle), 0, &f), OrviErrInvalidArgument);
    EXPECT_TRUE(CaptureRequests().empty());
}

TEST_F(BacklightTest, CaptureExportReturnsOneCaptureAtTheIntervalAsked)
{
    const Samples queued = Square(20, 200, 64);
    QueueCapture(queued);
    Samples samples{};
    ASSERT_EQ(OrviCaptureBacklight(handle, 37, samples.data()), OrviSuccess);
    EXPECT_EQ(samples, queued);
    const auto captures = CaptureRequests();
    ASSERT_EQ(captures.size(), 5u);
    EXPECT_EQ(RequestByte(captures[0], 1), 37);
    EXPECT_EQ(RequestByte(captures[0], 2), 64);

    // Arguments first, then a failed exchange: the samples stay as they were.
    samples.fill(7);
    EXPECT_EQ(OrviCaptureBacklight(nullptr, 10, samples.data()), OrviErrInvalidDeviceHandle);
    EXPECT_EQ(OrviCaptureBacklight(handle, 0, samples.data()), OrviErrInvalidArgument);
    EXPECT_EQ(OrviCaptureBacklight(handle, 10, nullptr), OrviErrInvalidArgument);
    OrviVirtualInjectFault(instrument, kCapture, OrviVirtualFaultStatus, 0x42, 3, 1);
    EXPECT_EQ(OrviCaptureBacklight(handle, 10, samples.data()), 0x42);
    EXPECT_EQ(samples, Steady(7));
}

class OldFirmwareBacklightTest : public BacklightTest {
protected:
    void SetUp() override
    {
        firmware = 537;
        BacklightTest::SetUp();
    }
};

TEST_F(OldFirmwareBacklightTest, RefusedBeforeAnyExchange)
{
    uint16_t f = 7;
    EXPECT_EQ(OrviMeasureBacklightFrequency(handle, &f), OrviErrFunctionNotSupported);
    EXPECT_EQ(f, 7);
    uint8_t samples[kBacklightSampleCount];
    EXPECT_EQ(OrviCaptureBacklight(handle, 10, samples), OrviErrFunctionNotSupported);
    EXPECT_TRUE(Requests().empty());
}

} // namespace

namespace {

using orvi_test::FlickerLight;

// The virtual capture's noise when on, in counts (its documented standard deviation).
constexpr double kCaptureNoiseCounts = 0.5;

// +1 where the two fixed captures (1000 and 2000 samples per second) show the modulation at
// every start and whatever the capture's noise, -1 where the first never does, 0 otherwise. A
// pulse exactly as wide as the gap between the phases the samples meet is seen or missed by
// rounding alone: the pulses a little narrower and wider decide for it.
int Visibility(const FlickerLight &light, int model, double noiseCounts)
{
    int first = 1, second = 1;
    bool never = false;
    for (double widen : {0.0, 1e-3, -1e-3}) {
        FlickerLight near = light;
        near.duty += light.waveform == OrviVirtualSquare ? widen : 0.0;
        const int one = orvi_test::CaptureShowsModulation(near, model, 0.5, 10, noiseCounts);
        first = std::min(first, one);
        second = std::min(second,
                          orvi_test::CaptureShowsModulation(near, model, 0.5, 5, noiseCounts));
        never = never || (widen == 0.0 && one < 0);
    }
    if (never) {
        return -1;
    }
    return first > 0 && second > 0 ? 1 : 0;
}

// The light's own frequency, or one whose light gives the very same samples, to the hertz.
bool Admitted(uint16_t f, double hertz, const std::vector<double> &lookalikes)
{
    return std::fabs(f - hertz) <= 1.0 ||
           std::any_of(lookalikes.begin(), lookalikes.end(),
                       [&](double g) { return std::fabs(f - g) <= 1.0; });
}

class BacklightTableTest : public BacklightTest {
public:
    OrviVirtualInstrument_t *Instrument() const { return instrument; }

    // Three calls with the flicker's phase moved between them by captures of 1..3 intervals.
    std::vector<uint16_t> Calls(const FlickerLight &light)
    {
        OrviVirtualSetLightD65(instrument, light.luminance);
        OrviVirtualSetFlicker(instrument, light.waveform, light.hertz, light.depth, light.duty);
        std::vector<uint16_t> results;
        for (uint8_t shift = 1; shift <= 3; ++shift) {
            uint8_t samples[kBacklightSampleCount];
            EXPECT_EQ(OrviCaptureBacklight(handle, shift, samples), OrviSuccess);
            uint16_t f = 0;
            EXPECT_EQ(OrviMeasureBacklightFrequency(handle, &f), OrviSuccess);
            results.push_back(f);
        }
        return results;
    }
};

// Square waves of 10-90 % duty and sines, 20-100 % deep, 20-500 Hz, 20-300 cd/m², each
// measured three times at other phases: the right frequency every time where the capture shows
// the modulation (or that of a light whose samples are the very same), and 0 (or 1 for a capture
// that stays at the dark level) where it cannot; with `noiseCounts` of capture noise, right or 0
// where the noise may decide whether the captures show it, never another frequency. A
// `stride`-th of the frequencies for each light, rotating through all of them.
void RightFrequencyOverTheTable(BacklightTableTest &test, int model, uint32_t stride,
                                double noiseCounts)
{
    const double frequencies[] = {20,  24,  25,  30,  37,  48,  50,  60,  72,  75,  85,  100, 120,
                                  144, 165, 180, 210, 240, 250, 275, 300, 333, 400, 480, 500};
    const double duties[] = {0.1, 0.2, 0.3, 0.5, 0.7, 0.8, 0.9, 0.0};
    const double depths[] = {0.2, 0.5, 1.0};
    const double luminances[] = {20.0, 50.0, 100.0, 300.0};
    OrviVirtualSetCaptureModel(test.Instrument(), model, 0.5);
    if (noiseCounts > 0.0) {
        OrviVirtualSetNoise(test.Instrument(), 0.001, 1); // the virtual instrument's default
    }
    uint32_t lightIndex = 0;
    int seen = 0;
    for (double luminance : luminances) {
        for (double duty : duties) {
            for (double depth : depths) {
                for (uint32_t i = lightIndex++ % stride; i < std::size(frequencies); i += stride) {
                    const FlickerLight light{duty == 0.0 ? OrviVirtualSine : OrviVirtualSquare,
                                             frequencies[i], depth, duty == 0.0 ? 0.5 : duty,
                                             luminance};
                    const int visible = Visibility(light, model, noiseCounts);
                    const std::vector<uint16_t> results = test.Calls(light);
                    for (uint16_t f : results) {
                        // Another light's frequency only where its samples are the very same.
                        const bool right =
                            std::fabs(f - light.hertz) <= 1.0 ||
                            (f > 1 && Admitted(f, light.hertz,
                                               orvi_test::LookalikeFrequencies(light, model)));
                        const bool none = f <= 1;
                        const bool allowed = visible > 0 ? right : visible < 0 ? none : right || none;
                        EXPECT_TRUE(allowed)
                            << "model " << model << ", " << luminance << " cd/m², "
                            << (duty == 0.0 ? "sine" : "square") << " duty " << duty << ", depth "
                            << depth << ", " << light.hertz << " Hz: "
                            << ::testing::PrintToString(results);
                        if (!allowed) {
                            break;
                        }
                    }
                    seen += visible > 0;
                }
            }
        }
    }
    EXPECT_GT(seen, 200 / static_cast<int>(stride)); // most of the table shows its modulation
}

// With the capture's noise on, a flicker that the 1 ms grid meets at only two phases fits about
// equally well over a few hertz around 500 Hz: the middle of that range is the reading. (At
// 50 % duty one of the two phases always meets the pulse.)
TEST_F(BacklightTableTest, RightFrequencyWithCaptureNoiseAtFiveHundredHertz)
{
    OrviVirtualSetNoise(instrument, 0.001, 7);
    const FlickerLight lights[] = {{OrviVirtualSquare, 500.0, 0.5, 0.5, 50.0},
                                   {OrviVirtualSquare, 500.0, 1.0, 0.5, 100.0},
                                   {OrviVirtualSquare, 500.0, 0.2, 0.5, 300.0}};
    for (const FlickerLight &light : lights) {
        for (int round = 0; round < 3; ++round) {
            for (uint16_t f : Calls(light)) {
                EXPECT_NEAR(f, 500, 1) << "depth " << light.depth << ", " << light.luminance
                                       << " cd/m²";
            }
        }
    }
}

// A 10 % pulse at 375 Hz that each capture meets at only one of the phases it visits gives the
// same samples as one at 125 Hz: the lower is read there, the true one wherever the captures
// differ.
TEST_F(BacklightTableTest, PulsesTheCapturesMeetAtOnePhaseReadAsTheirLookalike)
{
    const FlickerLight light{OrviVirtualSquare, 375.0, 1.0, 0.1, 100.0};
    const std::vector<double> lookalikes =
        orvi_test::LookalikeFrequencies(light, OrviVirtualCaptureInstantaneous);
    ASSERT_TRUE(Admitted(125, 0.0, lookalikes)) << ::testing::PrintToString(lookalikes);
    EXPECT_TRUE(orvi_test::LookalikeFrequencies(light, OrviVirtualCaptureIntegrated).empty());
    std::set<uint16_t> read;
    for (int round = 0; round < 4; ++round) {
        for (uint16_t f : Calls(light)) {
            EXPECT_TRUE(f <= 1 || Admitted(f, light.hertz, lookalikes)) << f;
            read.insert(f);
        }
    }
    EXPECT_TRUE(read.count(375) && read.count(125)) << ::testing::PrintToString(read);
}

TEST_F(BacklightTableTest, RightFrequencyOnEveryCallWithInstantaneousSamples)
{
    RightFrequencyOverTheTable(*this, OrviVirtualCaptureInstantaneous, 9, 0.0);
}

// With the capture's default noise on, as a user of the virtual instrument sees it.
TEST_F(BacklightTableTest, RightFrequencyOnEveryCallWithIntegratedNoisySamples)
{
    RightFrequencyOverTheTable(*this, OrviVirtualCaptureIntegrated, 13, kCaptureNoiseCounts);
}

} // namespace
