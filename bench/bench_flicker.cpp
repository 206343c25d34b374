// The flicker issue's two measurements: the repeatability of Y under a flickering backlight
// without and with synchronisation, and the flicker analysis's instrument time against the time
// of its captures.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench_instrument.h"
#include "orvi_colour.h"

namespace orvi_bench {
namespace {

constexpr int kReadings = 20;
constexpr uint8_t kCaptureCommand = 0x92;
constexpr uint8_t kCaptureStart = 64;

// The standard deviation of Y over kReadings all-in-one readings, in percent of their mean.
double SpreadOfY(void *handle)
{
    std::vector<double> ys;
    for (int i = 0; i < kReadings; ++i) {
        double xyz[3] = {};
        if (OrviMeasureXYZ(handle, xyz) != OrviSuccess) {
            return NAN;
        }
        ys.push_back(xyz[1]);
    }
    double mean = 0.0;
    for (double y : ys) {
        mean += y / kReadings;
    }
    double squares = 0.0;
    for (double y : ys) {
        squares += (y - mean) * (y - mean);
    }
    return 100.0 * std::sqrt(squares / (kReadings - 1)) / mean;
}

// A 120 Hz PWM display at depth 0.8, 0.1 s integration in the all-in-one mode, with the sensors'
// usual noise: 20 readings without synchronisation, then 20 with the backlight frequency
// measured and synchronisation on. 0.1 s is twelve whole periods of 120 Hz already, so the
// window is the same either way (equal measuring time) and synchronisation has nothing to mend;
// 0.105 s is 12.6 periods, which synchronisation stretches to 13 (readings_us says how long).
void FlickerRepeatabilityWithSync(benchmark::State &state, double integration)
{
    BenchInstrument instrument({.configure = [](OrviVirtualInstrument_t *inst) {
        OrviVirtualSetLightD65(inst, 100.0);
        OrviVirtualSetNoise(inst, 0.001, 7);
        OrviVirtualSetFlicker(inst, OrviVirtualSquare, 120.0, 0.8, 0.5);
    }});
    void *handle = instrument.Handle();
    OrviSetIntegrationTime(handle, integration);
    OrviSetMeasurementMode(handle, OrviMeasurementModeAIO);
    double free = 0.0, synchronised = 0.0, freeUs = 0.0, syncUs = 0.0;
    for (auto _ : state) {
        OrviSetBacklightFreqSync(handle, 0);
        uint64_t start = OrviVirtualBusTimeUs(instrument.Bus());
        free = SpreadOfY(handle);
        freeUs = static_cast<double>(OrviVirtualBusTimeUs(instrument.Bus()) - start);
        uint16_t hz = 0;
        OrviMeasureBacklightFrequency(handle, &hz);
        OrviSetBacklightFreq(handle, hz);
        OrviSetBacklightFreqSync(handle, 1);
        start = OrviVirtualBusTimeUs(instrument.Bus());
        synchronised = SpreadOfY(handle);
        syncUs = static_cast<double>(OrviVirtualBusTimeUs(instrument.Bus()) - start);
    }
    state.counters["y_sd_pct"] = free;
    state.counters["y_sd_sync_pct"] = synchronised;
    state.counters["sd_ratio"] = synchronised / free;
    state.counters["readings_us"] = freeUs;
    state.counters["readings_sync_us"] = syncUs;
}
BENCHMARK_CAPTURE(FlickerRepeatabilityWithSync, pwm_120hz_100ms, 0.1)->Iterations(1);
BENCHMARK_CAPTURE(FlickerRepeatabilityWithSync, pwm_120hz_105ms, 0.105)->Iterations(1);

// OrvcMeasureFlicker's instrument time against the sum of its captures' own times (25.6 ms x
// interval each) and their five exchanges, an exchange costing what one capture at interval 1
// takes beyond its 25.6 ms; the ratio must stay at or below 1.05. A period close to a whole
// number of sampling intervals (3333 Hz) takes a longer last capture that drifts through it.
void FlickerAnalysisInstrumentTime(benchmark::State &state, bool latency, int waveform,
                                   double hertz)
{
    BenchInstrument instrument(
        {.latencyModel = latency, .configure = [waveform, hertz](OrviVirtualInstrument_t *inst) {
             OrviVirtualSetLightD65(inst, 100.0);
             OrviVirtualSetFlicker(inst, waveform, hertz, 0.8, 0.5);
         }});
    void *handle = instrument.Handle();
    uint8_t samples[256];
    const uint64_t before = OrviVirtualBusTimeUs(instrument.Bus());
    OrviCaptureBacklight(handle, 1, samples);
    const double overheadUs =
        static_cast<double>(OrviVirtualBusTimeUs(instrument.Bus()) - before) - 25600.0;
    double ratio = 0.0, analysisUs = 0.0, capturesUs = 0.0, captures = 0.0;
    for (auto _ : state) {
        OrviVirtualClearLog(instrument.Instrument());
        const uint64_t start = OrviVirtualBusTimeUs(instrument.Bus());
        OrvcFlickerResult_t result{};
        if (OrvcMeasureFlicker(handle, &result, nullptr, 0) != OrvcOk) {
            state.SkipWithError("the flicker measurement failed");
            break;
        }
        analysisUs = static_cast<double>(OrviVirtualBusTimeUs(instrument.Bus()) - start);
        capturesUs = 0.0;
        captures = 0.0;
        for (uint32_t i = 0; i < OrviVirtualLogCount(instrument.Instrument()); ++i) {
            uint8_t report[65];
            OrviVirtualLogEntry(instrument.Instrument(), i, report);
            if (report[1] == kCaptureCommand && report[3] == kCaptureStart) {
                capturesUs += 25600.0 * report[2] + overheadUs;
                ++captures;
            }
        }
        ratio = analysisUs / capturesUs;
    }
    state.counters["analysis_us"] = analysisUs;
    state.counters["captures_us"] = capturesUs;
    state.counters["captures"] = captures;
    state.counters["time_ratio"] = ratio;
}
BENCHMARK_CAPTURE(FlickerAnalysisInstrumentTime, square_120hz, false, OrviVirtualSquare, 120.0)
    ->Iterations(3);
BENCHMARK_CAPTURE(FlickerAnalysisInstrumentTime, square_120hz_latency, true, OrviVirtualSquare,
                  120.0)
    ->Iterations(3);
BENCHMARK_CAPTURE(FlickerAnalysisInstrumentTime, sine_3333hz_latency, true, OrviVirtualSine,
                  3333.0)
    ->Iterations(3);

} // namespace
} // namespace orvi_bench
