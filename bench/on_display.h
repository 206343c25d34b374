// The virtual display benchmarks measure on: an instrument hung in front of a display, the
// display's patch source, and the patches of colord's display-normal.ti1.
#pragma once

#include <vector>

#include <benchmark/benchmark.h>

#include "orvi.h"
#include "orvi_colour.h"
#include "orvi_virtual.h"

namespace orvi_bench {

// An instrument hung in front of a virtual display that settles at once, registered and opened
// on the virtual clock, measuring by frequency, without noise; and the display's patch source.
class OnDisplay {
public:
    OnDisplay();
    ~OnDisplay();
    OnDisplay(const OnDisplay &) = delete;
    OnDisplay &operator=(const OnDisplay &) = delete;

    OrviVirtualBus_t *bus;
    OrviVirtualInstrument_t *instrument;
    OrviVirtualDisplay_t *display;
    void *handle = nullptr;
    OrvcPatchSource_t source{};
    OrvcPatchLoopOptions_t options{};
};

// The patches of colord's display-normal.ti1 (RGB in 0..100 in the file); empty, with the
// benchmark skipped, when colord-data is not installed.
std::vector<OrvcPatch_t> DisplayNormalOrSkip(benchmark::State &state);

} // namespace orvi_bench
