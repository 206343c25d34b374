// The patch loop: its own cost per patch in real time with the USB latency model, and a colord
// patch set at a stated repeatability of Y with per-patch integration against one fixed time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "on_display.h"

namespace orvi_bench {
namespace {

using WallClock = std::chrono::steady_clock;

double SecondsSince(WallClock::time_point start)
{
    return std::chrono::duration<double>(WallClock::now() - start).count();
}

std::vector<OrvcPatch_t> Greys(size_t count)
{
    std::vector<OrvcPatch_t> patches(count);
    for (size_t i = 0; i < count; ++i) {
        const double level = 0.3 + 0.7 * static_cast<double>(i) / static_cast<double>(count);
        patches[i].rgb[0] = patches[i].rgb[1] = patches[i].rgb[2] = level;
    }
    return patches;
}

// Wall time per patch of the loop minus settling and a bare reading (its integration and
// exchanges), as a ratio to one exchange; in real time with the latency model.
void PatchLoopOwnCost(benchmark::State &state)
{
    constexpr double kIntegration = 0.01;
    constexpr uint32_t kSettleMs = 5;
    constexpr size_t kPatches = 10;
    OnDisplay setup;
    void *handle = setup.handle;
    OrviSetIntegrationTime(handle, kIntegration);
    OrviVirtualBusSetLatencyModel(setup.bus, 1);
    OrviVirtualBusSetRealTime(setup.bus, 1);
    const std::vector<OrvcPatch_t> patches = Greys(kPatches);
    setup.options.settleMs = kSettleMs;
    double loopSeconds = 0.0, bareSeconds = 0.0, exchanges = 0.0;
    uint64_t rounds = 0;
    for (auto _ : state) {
        OrviVirtualClearLog(setup.instrument);
        WallClock::time_point start = WallClock::now();
        double xyz[3];
        for (size_t i = 0; i < kPatches; ++i) {
            OrviMeasureXYZ(handle, xyz);
        }
        bareSeconds += SecondsSince(start);
        exchanges += static_cast<double>(OrviVirtualLogCount(setup.instrument)) / kPatches;
        start = WallClock::now();
        if (OrvcMeasurePatches(handle, &setup.source, patches.data(), kPatches, &setup.options,
                               nullptr, nullptr, nullptr, 0) != OrvcOk) {
            state.SkipWithError("the patch loop failed");
            break;
        }
        loopSeconds += SecondsSince(start);
        ++rounds;
    }
    const double n = static_cast<double>(rounds * kPatches);
    const double perPatch = loopSeconds / n;
    const double bare = bareSeconds / n;
    const double perExchange = (bare - kIntegration) / (exchanges / static_cast<double>(rounds));
    state.counters["patch_ms"] = perPatch * 1e3;
    state.counters["exchange_ms"] = perExchange * 1e3;
    state.counters["loop_cost_per_exchange"] = (perPatch - kSettleMs / 1e3 - bare) / perExchange;
}
BENCHMARK(PatchLoopOwnCost)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The instrument time of a run and the longest integration time it used.
struct RunTime {
    double seconds = 0.0;
    double longestIntegration = 0.0;
};

RunTime TimeRun(OnDisplay &setup, const std::vector<OrvcPatch_t> &patches)
{
    std::vector<OrvcPatchReading_t> readings(patches.size());
    const uint64_t start = OrviVirtualBusTimeUs(setup.bus);
    if (OrvcMeasurePatches(setup.handle, &setup.source, patches.data(),
                           static_cast<uint32_t>(patches.size()), &setup.options, readings.data(),
                           nullptr, nullptr, 0) != OrvcOk) {
        return {};
    }
    RunTime time;
    time.seconds = (OrviVirtualBusTimeUs(setup.bus) - start) / 1e6;
    for (const OrvcPatchReading_t &reading : readings) {
        time.longestIntegration = std::max(time.longestIntegration, reading.integrationSeconds);
    }
    return time;
}

// colord's display-normal.ti1 at a repeatability of Y of 0.1 %: integration picked per patch,
// against the one fixed time that reaches it on the darkest patch.
void PatchSetAtRepeatability(benchmark::State &state)
{
    constexpr double kPrecision = 0.001;
    const std::vector<OrvcPatch_t> patches = DisplayNormalOrSkip(state);
    if (patches.empty()) {
        return;
    }
    OnDisplay setup;
    RunTime picked, fixed;
    for (auto _ : state) {
        setup.options.precision = kPrecision;
        setup.options.integrationSeconds = 0.0;
        picked = TimeRun(setup, patches);
        setup.options.precision = 0.0;
        setup.options.integrationSeconds = picked.longestIntegration;
        fixed = TimeRun(setup, patches);
    }
    state.counters["precision_instrument_s"] = picked.seconds;
    state.counters["fixed_instrument_s"] = fixed.seconds;
    state.counters["fixed_integration_s"] = picked.longestIntegration;
    state.counters["fixed_over_precision"] =
        picked.seconds > 0.0 ? fixed.seconds / picked.seconds : 0.0;
}
BENCHMARK(PatchSetAtRepeatability)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace orvi_bench
