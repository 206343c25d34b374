// Heap figures of the library, from the global operator new and delete that this program
// replaces: how many allocations, and how many bytes they hold. Allocations made while an
// UncountedScope lives (the virtual instrument's own work) are left out.
#pragma once

#include <cstdint>

namespace orvi_bench {

struct HeapFigures {
    uint64_t allocations = 0; // counted allocations so far
    int64_t liveBytes = 0;    // bytes of counted allocations not freed yet
    int64_t peakBytes = 0;    // the most liveBytes has been since the last ResetPeak
};

HeapFigures Heap();
void ResetPeak();

class UncountedScope {
public:
    UncountedScope();
    ~UncountedScope();
    UncountedScope(const UncountedScope &) = delete;
    UncountedScope &operator=(const UncountedScope &) = delete;

private:
    bool previous_;
};

} // namespace orvi_bench
