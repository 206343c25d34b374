// A virtual instrument for the benchmarks, behind a backend that times the virtual instrument's
// own work and keeps its allocations out of the library's heap figures, and the counters every
// benchmark reports.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <functional>

#include "orvi.h"
#include "orvi_virtual.h"

namespace orvi_bench {

struct InstrumentOptions {
    bool latencyModel = false;
    bool open = true;
    // Called after the instrument is plugged in, before it is registered.
    std::function<void(OrviVirtualInstrument_t *)> configure{};
};

class BenchInstrument {
public:
    explicit BenchInstrument(const InstrumentOptions &options = {});
    ~BenchInstrument();
    BenchInstrument(const BenchInstrument &) = delete;
    BenchInstrument &operator=(const BenchInstrument &) = delete;

    void *Handle() const { return handle_; }
    OrviVirtualBus_t *Bus() const { return bus_; }
    OrviVirtualInstrument_t *Instrument() const { return instrument_; }

    // Requests the instrument received so far; the log is emptied now and then so it stays small.
    uint64_t Exchanges();
    // Nanoseconds of wall time spent inside the virtual instrument so far.
    uint64_t ModelNanoseconds() const { return modelNs_; }

private:
    static int32_t Open(void *c, uint16_t v, uint16_t p, uint32_t i, void **d, char *path, size_t n,
                        uint16_t *in, uint16_t *out);
    static int32_t Write(void *c, void *d, const uint8_t *report, size_t length);
    static int32_t Read(void *c, void *d, uint8_t *report, size_t length, uint32_t timeoutMs);
    static void Close(void *c, void *d);
    static void Sleep(void *c, uint32_t milliseconds);

    OrviVirtualBus_t *bus_ = nullptr;
    OrviVirtualInstrument_t *instrument_ = nullptr;
    OrviHidBackend_t model_{};
    void *handle_ = nullptr;
    uint64_t modelNs_ = 0;
    uint64_t exchangesCleared_ = 0;
};

// Figures taken before and after the measured calls, reported per call as counters:
//   exchanges      requests the instrument received (from its request log)
//   instrument_us  time on the instrument's clock
//   model_us       host time spent inside the virtual instrument, which a real instrument
//                  spends on its own processor; it is part of the CPU time reported
//   allocs         heap allocations of the library (the virtual instrument's left out)
//   host_share_pct host CPU time (the library and the virtual instrument together, so an
//                  upper bound of the library's share) as a share of instrument_us
class Figures {
public:
    explicit Figures(BenchInstrument &instrument);
    // Take the figures of the calls since construction (or since the last Resume).
    void Pause();
    void Resume();
    void Report(benchmark::State &state, uint64_t calls);

private:
    BenchInstrument &instrument_;
    uint64_t exchanges_ = 0;
    uint64_t instrumentUs_ = 0;
    uint64_t modelNs_ = 0;
    uint64_t allocations_ = 0;
    std::clock_t cpu_ = 0;
    // Starting values of the running stretch.
    uint64_t exchangesFrom_ = 0;
    uint64_t instrumentFrom_ = 0;
    uint64_t modelFrom_ = 0;
    uint64_t allocationsFrom_ = 0;
    std::clock_t cpuFrom_ = 0;
    bool running_ = false;
};

// Runs `step` between two measured calls, outside both the benchmark's timing and the figures.
template <typename Step>
void Untimed(benchmark::State &state, Figures &figures, Step step)
{
    state.PauseTiming();
    figures.Pause();
    step();
    figures.Resume();
    state.ResumeTiming();
}

} // namespace orvi_bench
