// The patch loop against the virtual display: what it measures, how it waits, how it stops.
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "orvi_colour.h"
#include "support/virtual_instrument_fixture.h"

namespace orvi_test {
namespace {

OrvcPatch_t Full(double r, double g, double b)
{
    OrvcPatch_t patch{};
    patch.rgb[0] = r;
    patch.rgb[1] = g;
    patch.rgb[2] = b;
    return patch;
}

// Records what the loop reports; after a number of patches it can act (close the window,
// unplug the instrument) or stop the run.
struct Recorder {
    std::vector<OrvcPatch_t> patches;
    std::vector<OrvcPatchReading_t> readings;
    size_t actAfter = 0; // 0: never
    std::function<void()> act;
    bool stop = false;

    static OrvcStatus_t Measured(void *context, const OrvcPatch_t *patch,
                                 const OrvcPatchReading_t *reading)
    {
        auto *self = static_cast<Recorder *>(context);
        self->patches.push_back(*patch);
        self->readings.push_back(*reading);
        if (self->patches.size() != self->actAfter) {
            return OrvcOk;
        }
        if (self->act) {
            self->act();
        }
        return self->stop ? OrvcErrStopped : OrvcOk;
    }
};

class PatchLoopTest : public OpenInstrumentTest {
protected:
    void SetUp() override
    {
        OpenInstrumentTest::SetUp();
        display = OrviVirtualBusAddDisplay(bus);
        OrviVirtualPlaceOnDisplay(instrument, display, 0.5, 0.5);
        OrviVirtualSetNoise(instrument, 0.0, 1);
        // The display's own source, wrapped to count the calls of finish.
        ASSERT_EQ(OrviVirtualDisplayPatchSource(display, &source), 0);
        EXPECT_EQ(source.finish, nullptr);
        finishContext.display = display;
        source.context = &finishContext;
        source.show = [](void *context, const OrvcPatch_t *patch, char *why, size_t size) {
            auto *c = static_cast<FinishContext *>(context);
            OrvcPatchSource_t inner{};
            OrviVirtualDisplayPatchSource(c->display, &inner);
            return inner.show(inner.context, patch, why, size);
        };
        source.finish = [](void *context) { ++static_cast<FinishContext *>(context)->finished; };
        options.wait = OrviVirtualBusWait;
        options.waitContext = bus;
        options.measured = Recorder::Measured;
        options.measuredContext = &recorder;
    }

    OrvcStatus_t Run(const std::vector<OrvcPatch_t> &patches)
    {
        readings.assign(patches.size(), OrvcPatchReading_t{});
        return OrvcMeasurePatches(handle, &source, patches.data(),
                                  static_cast<uint32_t>(patches.size()), &options, readings.data(),
                                  &done, why, sizeof why);
    }

    std::array<double, 3> Truth(const OrvcPatch_t &patch) const
    {
        std::array<double, 3> xyz{};
        OrviVirtualDisplayTrueXYZ(display, patch.rgb[0], patch.rgb[1], patch.rgb[2], 0.5, 0.5,
                                  xyz.data());
        return xyz;
    }

    struct FinishContext {
        OrviVirtualDisplay_t *display = nullptr;
        int finished = 0;
    };

    OrviVirtualDisplay_t *display = nullptr;
    FinishContext finishContext;
    OrvcPatchSource_t source{};
    OrvcPatchLoopOptions_t options{};
    Recorder recorder;
    std::vector<OrvcPatchReading_t> readings;
    uint32_t done = 99;
    char why[512] = "";
};

const std::vector<OrvcPatch_t> kPatches = {Full(1, 1, 1), Full(0, 0, 0), Full(1, 0, 0),
                                           Full(0.2, 0.6, 0.9), Full(0.05, 0.05, 0.05)};

TEST_F(PatchLoopTest, EveryPatchIsShownSettledMeasuredAndReportedInTurn)
{
    options.settleMs = 20; // the display's response time
    ASSERT_EQ(Run(kPatches), OrvcOk) << why;
    EXPECT_EQ(done, kPatches.size());
    EXPECT_EQ(finishContext.finished, 1);
    ASSERT_EQ(recorder.patches.size(), kPatches.size());
    for (size_t i = 0; i < kPatches.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recorder.patches[i].index, i);
        EXPECT_EQ(recorder.patches[i].count, kPatches.size());
        EXPECT_EQ(recorder.readings[i].xyz.Y, readings[i].xyz.Y);
        const std::array<double, 3> truth = Truth(kPatches[i]);
        EXPECT_NEAR(readings[i].xyz.Y, truth[1], 0.02 * truth[1] + 0.01);
        EXPECT_NEAR(readings[i].xyz.X, truth[0], 0.03 * truth[0] + 0.01);
    }
}

TEST_F(PatchLoopTest, WithoutTheSettleTimeADarkPatchAfterWhiteReadsTooBright)
{
    OrviVirtualDisplaySetResponseTime(display, 100.0);
    options.integrationSeconds = 0.05;
    const std::vector<OrvcPatch_t> patches = {Full(1, 1, 1), Full(0.1, 0.1, 0.1)};
    const double truth = Truth(patches[1])[1];
    options.settleMs = 0;
    ASSERT_EQ(Run(patches), OrvcOk) << why;
    EXPECT_GT(readings[1].xyz.Y, 3 * truth);
    options.settleMs = 100;
    ASSERT_EQ(Run(patches), OrvcOk) << why;
    EXPECT_NEAR(readings[1].xyz.Y, truth, 0.02 * truth);
    EXPECT_EQ(readings[1].integrationSeconds, 0.05);
}

TEST_F(PatchLoopTest, AFailureStopsAtItsPatchWithASentenceAndKeepsWhatCameBefore)
{
    struct Case {
        const char *name;
        size_t failAt; // the patch that fails, from 1
        OrvcStatus_t status;
        const char *phrase;
    };
    // The unplug comes last: the SDK's link to the instrument stays closed after it.
    const Case cases[] = {
        {"window closed", 3, OrvcErrPatchSource, "patch window was closed"},
        {"stopped by the callback", 2, OrvcErrStopped, "stopped"},
        {"unplugged", 4, OrvcErrMeasurement, "OrviErrCommandFailed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        why[0] = '\0';
        recorder = Recorder{};
        finishContext.finished = 0;
        recorder.actAfter = c.status == OrvcErrStopped ? c.failAt : c.failAt - 1;
        recorder.stop = c.status == OrvcErrStopped;
        if (c.status == OrvcErrPatchSource) {
            recorder.act = [this] { OrviVirtualDisplaySetClosed(display, 1); };
        } else if (c.status == OrvcErrMeasurement) {
            recorder.act = [this] { OrviVirtualUnplug(instrument); };
        }
        EXPECT_EQ(Run(kPatches), c.status);
        const std::string reason = why;
        EXPECT_NE(reason.find("patch " + std::to_string(c.failAt) + " of 5"), std::string::npos)
            << reason;
        EXPECT_NE(reason.find(c.phrase), std::string::npos) << reason;
        // Every patch before the failing one was measured and reported; a stop keeps its own.
        EXPECT_EQ(done, recorder.actAfter);
        EXPECT_EQ(recorder.patches.size(), recorder.actAfter);
        EXPECT_EQ(finishContext.finished, 1);
        OrviVirtualDisplaySetClosed(display, 0);
    }
}

// A sentence cut to a small buffer keeps whole characters: a source's words may be any UTF-8.
TEST_F(PatchLoopTest, ASentenceCutToTheBufferEndsAtACharacterBoundary)
{
    source.show = [](void *, const OrvcPatch_t *, char *why, size_t size) -> OrvcStatus_t {
        std::snprintf(why, size, "Fenster »Prüfung« geschlossen");
        return OrvcErrStopped;
    };
    ASSERT_EQ(Run({kPatches[0]}), OrvcErrPatchSource);
    const std::string sentence = why;
    ASSERT_NE(sentence.find("»Prüfung«"), std::string::npos) << sentence;
    for (size_t size = 1; size <= sentence.size() + 1; ++size) {
        std::vector<char> cut(size, 'x');
        OrvcMeasurePatches(handle, &source, kPatches.data(), 1, &options, readings.data(), &done,
                           cut.data(), size);
        const std::string text(cut.data());
        EXPECT_EQ(sentence.compare(0, text.size(), text), 0) << size;
        EXPECT_LE(size - 1 - text.size(), 3u) << size; // at most one character's bytes short
        EXPECT_TRUE(text.size() == sentence.size() ||
                    (static_cast<unsigned char>(sentence[text.size()]) & 0xC0) != 0x80)
            << size << ": '" << text << "'";
    }
}

TEST_F(PatchLoopTest, InvalidArgumentsShowNothing)
{
    std::vector<OrvcPatch_t> outOfRange = {Full(0.5, 1.5, 0.0)};
    EXPECT_EQ(Run(outOfRange), OrvcErrInvalidArgument);
    EXPECT_NE(std::string(why).find("patch 1"), std::string::npos);
    options.settleMs = 0;
    options.precision = -1.0;
    EXPECT_EQ(Run(kPatches), OrvcErrInvalidArgument);
    EXPECT_EQ(OrvcMeasurePatches(handle, nullptr, kPatches.data(), 1, nullptr, nullptr, nullptr,
                                 nullptr, 0),
              OrvcErrInvalidArgument);
    EXPECT_EQ(finishContext.finished, 0);
    EXPECT_TRUE(recorder.patches.empty());
}

TEST_F(PatchLoopTest, PrecisionGivesDarkPatchesLongerReadingsThatReachTheRepeatability)
{
    // Noise small enough not to matter, but on, so each reading's count phase is random.
    OrviVirtualSetNoise(instrument, 1e-7, 5);
    options.settleMs = 20;
    options.precision = 0.001;
    const std::vector<OrvcPatch_t> patches = {Full(1, 1, 1), Full(0.03, 0.03, 0.03)};
    ASSERT_EQ(Run(patches), OrvcOk) << why;
    EXPECT_LT(readings[0].integrationSeconds, readings[1].integrationSeconds);
    for (const OrvcPatchReading_t &reading : readings) {
        EXPECT_GT(reading.repeatabilityY, 0.0);
        EXPECT_LE(reading.repeatabilityY, 0.001 * 1.0001);
    }
    // The dark patch measured again and again at its time: Y repeats to about the precision.
    std::vector<OrvcPatch_t> again(12, patches[1]);
    ASSERT_EQ(Run(again), OrvcOk) << why;
    double mean = 0.0, squares = 0.0;
    for (const OrvcPatchReading_t &reading : readings) {
        mean += reading.xyz.Y / again.size();
    }
    for (const OrvcPatchReading_t &reading : readings) {
        squares += (reading.xyz.Y - mean) * (reading.xyz.Y - mean);
    }
    const double deviation = std::sqrt(squares / (again.size() - 1)) / mean;
    EXPECT_LT(deviation, 0.002);
    // The instrument's own settings are back.
    double seconds = 0.0;
    OrviGetIntegrationTime(handle, &seconds);
    EXPECT_EQ(seconds, 0.2);
    EXPECT_EQ(Block()->measurementMode, 5); // automatic
}

TEST_F(PatchLoopTest, ARunPutsBackTheModeAndTimeItChanged)
{
    // Modes the getter reports alike (frequency and fixed period read back as automatic) are
    // put back as they were.
    for (const OrviMeasurementMode_t mode :
         {OrviMeasurementModeFrequency, OrviMeasurementModeFixedPeriod,
          OrviMeasurementModeEstimatedPeriod}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(OrviSetMeasurementMode(handle, mode), OrviSuccess);
        ASSERT_EQ(OrviSetIntegrationTime(handle, 0.03), OrviSuccess);
        const uint8_t code = Block()->measurementMode;
        options.precision = 0.005;
        ASSERT_EQ(Run({Full(0.5, 0.5, 0.5)}), OrvcOk) << why;
        EXPECT_EQ(Block()->measurementMode, code);
        double seconds = 0.0;
        OrviGetIntegrationTime(handle, &seconds);
        EXPECT_EQ(seconds, 0.03);
    }
}

TEST_F(PatchLoopTest, TheSettleTimeIsMeasuredFromTheDisplaysResponse)
{
    for (const double responseMs : {0.0, 45.0, 130.0}) {
        SCOPED_TRACE(responseMs);
        OrviVirtualDisplaySetResponseTime(display, responseMs);
        uint32_t settle = 0;
        ASSERT_EQ(OrvcMeasureSettleTime(handle, &source, 0.01, 0, OrviVirtualBusWait, bus, &settle,
                                        why, sizeof why),
                  OrvcOk)
            << why;
        EXPECT_GE(settle, responseMs * 0.8);
        EXPECT_LE(settle, responseMs + 20.0);
    }
    OrviVirtualDisplaySetResponseTime(display, 500.0);
    uint32_t settle = 7;
    EXPECT_EQ(OrvcMeasureSettleTime(handle, &source, 0.01, 200, OrviVirtualBusWait, bus, &settle,
                                    why, sizeof why),
              OrvcErrNotSettled);
    EXPECT_EQ(settle, 7u);
    EXPECT_NE(std::string(why).find("200 ms"), std::string::npos) << why;
    EXPECT_EQ(finishContext.finished, 0);
}

} // namespace
} // namespace orvi_test
