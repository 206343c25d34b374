#include "bench_instrument.h"

#include <chrono>
#include <cstdlib>

#include "allocation_counter.h"

namespace orvi_bench {
namespace {

constexpr uint32_t kLogLimit = 1u << 16;

// Time and allocations inside one call into the virtual instrument.
class ModelCall {
public:
    explicit ModelCall(uint64_t &nanoseconds)
        : nanoseconds_(nanoseconds), start_(std::chrono::steady_clock::now())
    {
    }
    ~ModelCall()
    {
        nanoseconds_ += static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                  std::chrono::steady_clock::now() - start_)
                                                  .count());
    }
    ModelCall(const ModelCall &) = delete;
    ModelCall &operator=(const ModelCall &) = delete;

private:
    UncountedScope uncounted_;
    uint64_t &nanoseconds_;
    std::chrono::steady_clock::time_point start_;
};

BenchInstrument &Self(void *context)
{
    return *static_cast<BenchInstrument *>(context);
}

void Require(bool condition)
{
    if (!condition) {
        std::abort(); // the benchmark's set-up failed: its figures would mean nothing
    }
}

} // namespace

BenchInstrument::BenchInstrument(const InstrumentOptions &options)
{
    UncountedScope uncounted;
    bus_ = OrviVirtualBusCreate();
    instrument_ = OrviVirtualBusAddInstrument(bus_, 0, 0);
    OrviVirtualSetNoise(instrument_, 0.0, 1);
    OrviVirtualBusSetLatencyModel(bus_, options.latencyModel ? 1 : 0);
    if (options.configure) {
        options.configure(instrument_);
    }
    OrviVirtualBusGetBackend(bus_, &model_);
    const OrviHidBackend_t timed{this, Open, Write, Read, Close, Sleep};
    Require(OrviSetHidBackend(&timed) == OrviSuccess);
    Require(OrviInitialize() == OrviSuccess);
    Require(OrviGetDeviceHandle(0, &handle_) == OrviSuccess);
    if (options.open) {
        Require(OrviDeviceOpen(handle_) == OrviSuccess);
    }
    Exchanges();
}

BenchInstrument::~BenchInstrument()
{
    UncountedScope uncounted;
    OrviDestroy();
    OrviSetHidBackend(nullptr);
    OrviVirtualBusDestroy(bus_);
}

uint64_t BenchInstrument::Exchanges()
{
    const uint32_t logged = OrviVirtualLogCount(instrument_);
    if (logged >= kLogLimit) {
        ModelCall call(modelNs_);
        exchangesCleared_ += logged;
        OrviVirtualClearLog(instrument_);
        return exchangesCleared_;
    }
    return exchangesCleared_ + logged;
}

int32_t BenchInstrument::Open(void *c, uint16_t v, uint16_t p, uint32_t i, void **d, char *path,
                              size_t n, uint16_t *in, uint16_t *out)
{
    ModelCall call(Self(c).modelNs_);
    const OrviHidBackend_t &model = Self(c).model_;
    return model.open(model.context, v, p, i, d, path, n, in, out);
}

int32_t BenchInstrument::Write(void *c, void *d, const uint8_t *report, size_t length)
{
    ModelCall call(Self(c).modelNs_);
    const OrviHidBackend_t &model = Self(c).model_;
    return model.write(model.context, d, report, length);
}

int32_t BenchInstrument::Read(void *c, void *d, uint8_t *report, size_t length, uint32_t timeoutMs)
{
    ModelCall call(Self(c).modelNs_);
    const OrviHidBackend_t &model = Self(c).model_;
    return model.read(model.context, d, report, length, timeoutMs);
}

void BenchInstrument::Close(void *c, void *d)
{
    ModelCall call(Self(c).modelNs_);
    const OrviHidBackend_t &model = Self(c).model_;
    model.close(model.context, d);
}

void BenchInstrument::Sleep(void *c, uint32_t milliseconds)
{
    ModelCall call(Self(c).modelNs_);
    const OrviHidBackend_t &model = Self(c).model_;
    model.sleep(model.context, milliseconds);
}

Figures::Figures(BenchInstrument &instrument) : instrument_(instrument)
{
    Resume();
}

void Figures::Resume()
{
    exchangesFrom_ = instrument_.Exchanges();
    instrumentFrom_ = OrviVirtualBusTimeUs(instrument_.Bus());
    modelFrom_ = instrument_.ModelNanoseconds();
    allocationsFrom_ = Heap().allocations;
    cpuFrom_ = std::clock();
    running_ = true;
}

void Figures::Pause()
{
    if (!running_) {
        return;
    }
    cpu_ += std::clock() - cpuFrom_;
    exchanges_ += instrument_.Exchanges() - exchangesFrom_;
    instrumentUs_ += OrviVirtualBusTimeUs(instrument_.Bus()) - instrumentFrom_;
    modelNs_ += instrument_.ModelNanoseconds() - modelFrom_;
    allocations_ += Heap().allocations - allocationsFrom_;
    running_ = false;
}

void Figures::Report(benchmark::State &state, uint64_t calls)
{
    Pause();
    if (calls == 0) {
        return;
    }
    const double n = static_cast<double>(calls);
    const double cpuUs = 1e6 * static_cast<double>(cpu_) / CLOCKS_PER_SEC / n;
    const double instrumentUs = static_cast<double>(instrumentUs_) / n;
    state.counters["exchanges"] = static_cast<double>(exchanges_) / n;
    state.counters["instrument_us"] = instrumentUs;
    state.counters["model_us"] = static_cast<double>(modelNs_) / 1e3 / n;
    state.counters["allocs"] = static_cast<double>(allocations_) / n;
    if (instrumentUs > 0.0) {
        state.counters["host_share_pct"] = 100.0 * cpuUs / instrumentUs;
    }
}

} // namespace orvi_bench
