#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.h"
#include "support/flicker_reference.h"
#include "support/virtual_instrument_fixture.h"

namespace {

using orvi_test::FlickerLight;

// Captures of an analytic light, without an instrument: sample n at t0 + n x interval.
OrvcFlickerCapture_t SyntheticCapture(const FlickerLight &light, uint8_t interval, double t0,
                                      double countsPerCandela = 0.5)
{
    OrvcFlickerCapture_t capture{};
    capture.interval = interval;
    for (int n = 0; n < 256; ++n) {
        const double level = orvi_test::ReferenceLevel(light, t0 + n * interval * 1e-4);
        capture.samples[n] = static_cast<uint8_t>(
            std::lround(std::fmin(255.0, countsPerCandela * light.luminance * level)));
    }
    return capture;
}

TEST(OrvcFlickerAnalysis, ArgumentsAreChecked)
{
    OrvcFlickerCapture_t capture{};
    capture.interval = 1;
    OrvcFlickerResult_t result{};
    char why[96] = "";
    EXPECT_EQ(OrvcAnalyseFlicker(nullptr, 1, &result, why, sizeof why), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcAnalyseFlicker(&capture, 1, nullptr, nullptr, 0), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcAnalyseFlicker(&capture, 0, &result, why, sizeof why), OrvcErrInvalidArgument);
    EXPECT_NE(std::string(why).find("not 0"), std::string::npos) << why;
    capture.interval = 0;
    EXPECT_EQ(OrvcAnalyseFlicker(&capture, 1, &result, why, 12), OrvcErrInvalidArgument);
    EXPECT_EQ(std::strlen(why), 11u); // cut to fit
    EXPECT_STREQ(OrvcStatusName(OrvcErrCaptureFailed), "OrvcErrCaptureFailed");
}

// The class boundaries of IEEE 1789-2015's recommended practice.
TEST(OrvcFlickerAnalysis, Ieee1789Classes)
{
    struct Case {
        double hertz, percent;
        OrvcIeee1789Class_t expected;
    };
    const Case cases[] = {
        {60, 0.5, OrvcIeee1789NoEffect}, {60, 0.7, OrvcIeee1789LowRisk},
        {60, 1.6, OrvcIeee1789Risk},     {120, 3.9, OrvcIeee1789NoEffect},
        {120, 4.1, OrvcIeee1789LowRisk}, {120, 9.7, OrvcIeee1789Risk},
        {1000, 30, OrvcIeee1789NoEffect}, {2000, 100, OrvcIeee1789LowRisk},
        {3001, 100, OrvcIeee1789NoEffect},
    };
    for (const Case &c : cases) {
        OrvcIeee1789Class_t got = OrvcIeee1789Undefined;
        ASSERT_EQ(OrvcIeee1789Classify(c.hertz, c.percent, &got), OrvcOk);
        EXPECT_EQ(got, c.expected) << c.hertz << " Hz, " << c.percent << " %";
    }
    OrvcIeee1789Class_t got{};
    EXPECT_EQ(OrvcIeee1789Classify(0.0, 10.0, &got), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcIeee1789Classify(100.0, 101.0, &got), OrvcErrInvalidArgument);
}

TEST(OrvcFlickerAnalysis, VerdictsWhereNoFlickerCanBeMeasured)
{
    struct Case {
        const char *name;
        FlickerLight light;
        std::vector<uint8_t> intervals;
        OrvcFlickerVerdict_t verdict;
    };
    const Case cases[] = {
        {"steady 100 cd/m²", {OrviVirtualSine, 100, 0.0, 0.5, 100}, {1, 7, 40}, OrvcFlickerSteady},
        {"a 5 % flicker at 5 cd/m²", {OrviVirtualSine, 100, 0.05, 0.5, 5}, {1, 7, 40},
         OrvcFlickerTooDim},
        {"clipped at the top", {OrviVirtualSquare, 100, 0.8, 0.5, 500}, {1, 7, 40},
         OrvcFlickerSaturated},
        {"2 Hz, too slow for four periods in a capture", {OrviVirtualSine, 2, 0.8, 0.5, 100},
         {1, 7, 40}, OrvcFlickerBeyondRange},
    };
    for (const Case &c : cases) {
        std::vector<OrvcFlickerCapture_t> captures;
        for (uint8_t p : c.intervals) {
            captures.push_back(SyntheticCapture(c.light, p, 0.0123));
        }
        OrvcFlickerResult_t result{};
        ASSERT_EQ(OrvcAnalyseFlicker(captures.data(), captures.size(), &result, nullptr, 0),
                  OrvcOk);
        EXPECT_EQ(result.verdict, c.verdict) << c.name;
        EXPECT_EQ(result.frequencyHz, 0.0) << c.name;
        EXPECT_EQ(result.ieee1789, OrvcIeee1789Undefined) << c.name;
    }
}

// A dark level at the bottom of the 8-bit range: its noise is cut off at 0, so its samples read
// a little above it on average. The flicker index of a dim pulse train is that of the waveform
// all the same (it would read about 0.02 low), as is its percent flicker.
TEST(OrvcFlickerAnalysis, DarkLevelAtTheFloorReadsAsZero)
{
    const FlickerLight light{OrviVirtualSquare, 120.0, 1.0, 0.1, 6.0}; // 60 counts for 10 %
    uint32_t state = 12345;
    const auto gaussian = [&state] { // Box-Muller on a small LCG, reproducible everywhere
        const auto uniform = [&state] {
            state = state * 1664525u + 1013904223u;
            return (static_cast<double>(state >> 8) + 0.5) / 16777216.0;
        };
        const double u = uniform(), v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    };
    std::vector<OrvcFlickerCapture_t> captures;
    for (uint8_t p : {1, 7, 40}) {
        OrvcFlickerCapture_t capture = SyntheticCapture(light, p, 0.0123, 1.0);
        for (uint8_t &sample : capture.samples) {
            const double noisy = std::round(sample + 0.5 * gaussian());
            sample = static_cast<uint8_t>(std::clamp(noisy, 0.0, 255.0));
        }
        captures.push_back(capture);
    }
    OrvcFlickerResult_t result{};
    ASSERT_EQ(OrvcAnalyseFlicker(captures.data(), captures.size(), &result, nullptr, 0), OrvcOk);
    ASSERT_EQ(result.verdict, OrvcFlickerMeasured);
    EXPECT_NEAR(result.frequencyHz, 120.0, 0.1);
    EXPECT_NEAR(result.flickerIndex, orvi_test::ReferenceFlickerIndex(light), 0.005);
    EXPECT_NEAR(result.percentFlicker, 100.0, 0.2);
}

// Samples per period in the capture the metrics come from: the fastest of 10000, 1428.6 and 250
// samples per second that holds two periods.
double SamplesPerPeriodOfMetrics(double hertz)
{
    for (double interval : {1.0, 7.0, 40.0}) {
        if (256.0 * interval * 1e-4 * hertz >= 2.0) {
            return 1e4 / interval / hertz;
        }
    }
    return 1e4 / 40.0 / hertz;
}

// The relative noise of a virtual instrument as it is created, with which its captures are noisy.
constexpr double kDefaultNoise = 0.001;

class OrvcFlickerMeasureTest : public orvi_test::OpenInstrumentTest {
protected:
    void Configure(OrviVirtualInstrument_t *inst) override
    {
        OrviVirtualSetHardwareRevision(inst, 2, 0);
        OrviVirtualSetFirmwareVersion(inst, 540);
    }

    OrvcFlickerResult_t Measure(const FlickerLight &light)
    {
        OrviVirtualSetLightD65(instrument, light.luminance);
        OrviVirtualSetFlicker(instrument, light.waveform, light.hertz, light.depth, light.duty);
        OrvcFlickerResult_t result{};
        char why[128] = "";
        EXPECT_EQ(OrvcMeasureFlicker(handle, &result, why, sizeof why), OrvcOk) << why;
        return result;
    }
};

// The number of distinct phases b of a period that is a/b of the 100 us sampling grid (a, b whole,
// b up to 32): every capture meets those phases and no others. 0 for any other frequency.
int PhasesOfGridLockedPeriod(double hertz)
{
    for (int b = 1; b <= 32; ++b) {
        const double a = hertz * 1e-4 * b;
        if (std::fabs(a - std::round(a)) < 1e-9) {
            return b;
        }
    }
    return 0;
}

// Against the analytic values of the virtual waveforms, 20 Hz to 4 kHz, at the phases that
// successive measurements start at: frequency within 0.5 %, percent flicker within 1 point,
// flicker index within 0.02. With instantaneous samples every metric holds; integrated samples
// smooth the waveform, so there the metrics are checked where a sample spans under a fiftieth
// of a period. A period that is a/b of the sampling grid (1000 Hz: b = 10) is met at b phases
// only: there the frequency holds, and each metric is right or NaN. Left out are the limits the guide states where the frequency
// may be misplaced: a pulse (or gap) under 100 us above 2 kHz, a train at 2494 Hz.
TEST_F(OrvcFlickerMeasureTest, MetricsMatchTheWaveformsFrom20HzTo4kHz)
{
    // With grid-locked periods (500, 1000, 1250, 2000 Hz) and periods close to one (1258,
    // 3333 Hz), whose samples drift slowly through the phases, and 2509 Hz, which the captures
    // that do not tell it from its mirror 2491 Hz outnumber.
    const double frequencies[] = {20,   31,   50,   60,   97,   120,  144,  240,
                                  360,  500,  510,  730,  1000, 1030, 1250, 1258,
                                  1510, 2000, 2230, 2509, 3130, 3333, 3970};
    struct Shape {
        int waveform;
        double duty, depth;
    };
    const Shape shapes[] = {{OrviVirtualSine, 0.5, 0.3},    {OrviVirtualSine, 0.5, 1.0},
                            {OrviVirtualSquare, 0.5, 0.8},  {OrviVirtualSquare, 0.2, 1.0},
                            {OrviVirtualSquare, 0.75, 0.4}, {OrviVirtualSquare, 0.1, 0.6},
                            {OrviVirtualSquare, 0.9, 1.0}};
    const int models[] = {OrviVirtualCaptureInstantaneous, OrviVirtualCaptureIntegrated};
    OrviVirtualSetNoise(instrument, kDefaultNoise, 1); // the capture noise of a default instrument
    for (int m = 0; m < 2; ++m) {
        const int model = models[m];
        OrviVirtualSetCaptureModel(instrument, model, 1.0); // a 20 % duty peaks at 250
        for (size_t s = 0; s < std::size(shapes); ++s) {
            const Shape &shape = shapes[s];
            for (size_t f = 0; f < std::size(frequencies); ++f) {
                if ((f + s + m) % 3 != 0) {
                    continue; // a third of the grid, each frequency with other shapes in turn
                }
                const double hertz = frequencies[f];
                const FlickerLight light{shape.waveform, hertz, shape.depth, shape.duty, 50.0};
                // A pulse (or gap) shorter than the 100 us between the fastest capture's samples
                // may be caught too rarely to find its fundamental (and on a grid-locked period
                // not at all); where it is found, only the slower captures' drift resolves the
                // pulse, so its metrics are not checked.
                const bool subSample = shape.waveform == OrviVirtualSquare &&
                                       std::fmin(shape.duty, 1.0 - shape.duty) / hertz < 1e-4;
                const bool locked = PhasesOfGridLockedPeriod(hertz) > 0;
                if (subSample && (locked || hertz > 2000.0)) {
                    continue;
                }
                for (int call = 0; call < 2; ++call) {
                    // Each start a few tens of microseconds off the grid that the captures
                    // before ended on, as a real instrument's clock would drift.
                    OrviVirtualBusAdvance(bus, 37 + 61 * call);
                    const OrvcFlickerResult_t r = Measure(light);
                    SCOPED_TRACE(::testing::Message()
                                 << "model " << model << ", waveform " << shape.waveform
                                 << " duty " << shape.duty << " depth " << shape.depth << ", "
                                 << hertz << " Hz, call " << call);
                    if (subSample && r.verdict == OrvcFlickerBeyondRange) {
                        continue;
                    }
                    ASSERT_EQ(r.verdict, OrvcFlickerMeasured);
                    EXPECT_NEAR(r.frequencyHz, hertz, 0.005 * hertz);
                    const bool smoothed = model == OrviVirtualCaptureIntegrated &&
                                          SamplesPerPeriodOfMetrics(hertz) < 50.0;
                    if (!smoothed && !locked && !subSample) {
                        EXPECT_NEAR(r.percentFlicker, orvi_test::ReferencePercentFlicker(light), 1.0);
                        EXPECT_NEAR(r.flickerIndex, orvi_test::ReferenceFlickerIndex(light), 0.02);
                    } else if (!smoothed && !subSample) {
                        // At b phases a metric the phases cannot give is NaN, never wrong.
                        if (!std::isnan(r.percentFlicker)) {
                            EXPECT_NEAR(r.percentFlicker, orvi_test::ReferencePercentFlicker(light),
                                        1.0);
                        }
                        if (!std::isnan(r.flickerIndex)) {
                            EXPECT_NEAR(r.flickerIndex, orvi_test::ReferenceFlickerIndex(light),
                                        0.02);
                        }
                    }
                }
            }
        }
    }
}

// A period that is a whole number of 100 us samples is met at the same few phases by every
// capture: a 50 % square at 2000 Hz (5 phases) shows its duty as 2 or 3 fifths, so the flicker
// index, RMS and contrast percentage cannot be given, while its frequency and extremes can; a
// sine there is reconstructed from its fundamental, so all of its metrics hold.
TEST_F(OrvcFlickerMeasureTest, MetricsTheGridLockedPhasesCannotShowAreNaN)
{
    const FlickerLight square{OrviVirtualSquare, 2000.0, 0.8, 0.5, 50.0};
    const FlickerLight sine{OrviVirtualSine, 2000.0, 0.8, 0.5, 50.0};
    OrviVirtualSetNoise(instrument, kDefaultNoise, 1);
    OrviVirtualSetCaptureModel(instrument, OrviVirtualCaptureInstantaneous, 1.0);
    for (int call = 0; call < 2; ++call) {
        OrviVirtualBusAdvance(bus, 37 + 61 * call);
        const OrvcFlickerResult_t r = Measure(square);
        ASSERT_EQ(r.verdict, OrvcFlickerMeasured);
        EXPECT_NEAR(r.frequencyHz, 2000.0, 10.0);
        EXPECT_EQ(r.phasesMet, 5);
        EXPECT_NEAR(r.percentFlicker, orvi_test::ReferencePercentFlicker(square), 1.0);
        EXPECT_EQ(r.ieee1789, OrvcIeee1789LowRisk);
        EXPECT_TRUE(std::isnan(r.flickerIndex)) << r.flickerIndex;
        EXPECT_TRUE(std::isnan(r.rmsPercent)) << r.rmsPercent;
        EXPECT_TRUE(std::isnan(r.contrastPercent)) << r.contrastPercent;

        const OrvcFlickerResult_t s = Measure(sine);
        ASSERT_EQ(s.verdict, OrvcFlickerMeasured);
        EXPECT_EQ(s.phasesMet, 5);
        EXPECT_NEAR(s.percentFlicker, orvi_test::ReferencePercentFlicker(sine), 1.0);
        EXPECT_NEAR(s.flickerIndex, orvi_test::ReferenceFlickerIndex(sine), 0.02);
        EXPECT_NEAR(s.rmsPercent, 100.0 * sine.depth / std::sqrt(2.0), 1.0);
        EXPECT_NEAR(s.contrastPercent, 2.0 * orvi_test::ReferencePercentFlicker(sine), 2.0);
    }
}

TEST_F(OrvcFlickerMeasureTest, DimLightIsNeverCalledSteadyAndFailuresPassTheStatus)
{
    const OrvcFlickerResult_t dim = Measure({OrviVirtualSine, 60, 0.1, 0.5, 4.0});
    EXPECT_EQ(dim.verdict, OrvcFlickerTooDim);
    EXPECT_GT(dim.detectablePercent, 5.0);

    OrviVirtualInjectFault(instrument, -1, OrviVirtualFaultStatus, 0x42, 7, 1);
    OrvcFlickerResult_t result{};
    char why[128] = "";
    EXPECT_EQ(OrvcMeasureFlicker(handle, &result, why, sizeof why), OrvcErrCaptureFailed);
    EXPECT_EQ(result.instrumentStatus, 0x42);
    EXPECT_NE(std::string(why).find("700 us"), std::string::npos) << why;
}

// A 120 Hz flicker takes four captures (10000, 1428.6 and 250 per second, then about eight
// periods): a status byte at any of them, or a time-out at the last, fails the measurement with
// that status, whichever capture it is.
TEST_F(OrvcFlickerMeasureTest, AFailureAtAnyCaptureFailsTheMeasurement)
{
    struct Case {
        const char *name;
        OrviVirtualFault_t fault;
        int capture; // 0 the first
        const char *interval; // as the sentence names it
        int32_t status;
    };
    const Case cases[] = {
        {"status at the first", OrviVirtualFaultStatus, 0, "100 us", 0x42},
        {"status at the third", OrviVirtualFaultStatus, 2, "4000 us", 0x42},
        {"status at the last", OrviVirtualFaultStatus, 3, "300 us", 0x42},
        {"time-out at the last", OrviVirtualFaultTimeout, 3, "300 us", OrviErrCommandTimeout},
    };
    OrviVirtualSetLightD65(instrument, 100.0);
    OrviVirtualSetFlicker(instrument, OrviVirtualSquare, 120.0, 0.8, 0.5);
    for (const Case &c : cases) {
        constexpr int kExchangesPerCapture = 5;
        OrviVirtualInjectFault(instrument, 0x92, c.fault, 0x42, c.capture * kExchangesPerCapture, 1);
        OrvcFlickerResult_t result{};
        result.frequencyHz = 7.0;
        char why[128] = "";
        EXPECT_EQ(OrvcMeasureFlicker(handle, &result, why, sizeof why), OrvcErrCaptureFailed)
            << c.name;
        EXPECT_EQ(result.instrumentStatus, c.status) << c.name;
        // The other fields are 0, as documented: nothing of an earlier capture is left.
        EXPECT_EQ(result.frequencyHz, 0.0) << c.name;
        EXPECT_EQ(result.percentFlicker, 0.0) << c.name;
        EXPECT_EQ(result.meanLevel, 0.0) << c.name;
        EXPECT_NE(std::string(why).find(c.interval), std::string::npos) << c.name << ": " << why;
    }
}

} // namespace
