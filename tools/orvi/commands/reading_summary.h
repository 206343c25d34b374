// The repeatability of a series of readings: mean, standard deviation and range of Y, x, y and
// the correlated colour temperature, over the readings where each is defined.
#pragma once

#include <vector>

#include "tools/orvi/output.h"
#include "tools/orvi/commands/reading_range.h"

namespace orvi::tool {

class ReadingSummary {
public:
    // One reading's values; a field without a value (NoValue) is left out of its statistic.
    void Add(const Record &reading, ReadingRange range);
    // One record: readings, the worst range, and <name>_mean, _sd, _min, _max per quantity.
    Record ToRecord() const;
    ReadingRange Worst() const { return worst; }

private:
    std::vector<std::vector<double>> values = std::vector<std::vector<double>>(4);
    unsigned readings = 0;
    ReadingRange worst = ReadingRange::Ok;
};

} // namespace orvi::tool
