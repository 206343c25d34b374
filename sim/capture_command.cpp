#include "sim/capture_command.h"

#include <cmath>

#include "sim/display_model.h"
#include "sim/flicker_waveform.h"
#include "sim/light_sources.h"

namespace {

constexpr uint8_t kStartCapture = 64; // request byte 2 of the first exchange
constexpr int kSamplesPerReply = 60;  // reply bytes 3..62
constexpr int kFirstSampleByte = 3;
constexpr uint64_t kIntervalUnitUs = 100;
// Standard deviation of the capture amplifier's noise, in sample counts, when noise is on.
constexpr double kSampleNoise = 0.5;

uint8_t ToSample(double level)
{
    const double rounded = std::round(level);
    if (!(rounded > 0.0)) {
        return 0;
    }
    return rounded >= 255.0 ? 255 : static_cast<uint8_t>(rounded);
}

// Sample i is the light at the start of its interval, or the light counted over the whole
// interval, as the capture model says.
double SampleLevel(const SimLight &light, double start, double interval)
{
    if (light.captureModel == OrviVirtualCaptureIntegrated) {
        return FlickerMean(light.flicker, start, start + interval);
    }
    return FlickerLevel(light.flicker, start);
}

void Capture(SimInstrument &inst, uint8_t interval)
{
    SimLight &light = inst.light;
    // Half a microsecond in: no sample falls exactly on an edge of a waveform on the bus clock.
    const double startSeconds = (NowUs(inst) + 0.5) * 1e-6;
    const double intervalSeconds = interval * kIntervalUnitUs * 1e-6;
    const double windowUs = kCaptureSamples * intervalSeconds * 1e6;
    const double mean =
        light.captureCountsPerCandela * SpectrumLuminance(LightSeen(inst, windowUs));
    for (int i = 0; i < kCaptureSamples; ++i) {
        double level =
            mean * SampleLevel(light, startSeconds + i * intervalSeconds, intervalSeconds);
        if (light.noiseRelative > 0.0) {
            level += kSampleNoise * light.noise.Gaussian();
        }
        light.capturedSamples[i] = ToSample(level);
    }
}

} // namespace

void AnswerCapture(SimInstrument &inst, const uint8_t request[kPayloadSize],
                   uint8_t reply[kPayloadSize], uint64_t *busyMicroseconds)
{
    const uint8_t interval = request[1];
    const uint8_t piece = request[2];
    reply[1] = request[0];
    reply[2] = piece;
    int first = 4 * piece;
    if (piece == kStartCapture) {
        if (interval == 0) {
            reply[0] = kStatusAcquisitionRejected;
            return;
        }
        Capture(inst, interval);
        *busyMicroseconds = kCaptureSamples * interval * kIntervalUnitUs;
        first = 0;
    }
    reply[0] = kStatusOk;
    for (int i = 0; i < kSamplesPerReply && first + i < kCaptureSamples; ++i) {
        reply[kFirstSampleByte + i] = inst.light.capturedSamples[first + i];
    }
}
