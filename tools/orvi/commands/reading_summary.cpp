#include "tools/orvi/commands/reading_summary.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace orvi::tool {

namespace {

const char *const kQuantities[4] = {"Y", "x", "y", "cct"};
const char *const kUnits[4] = {"cd/m²", "", "", "K"}; // shown in text

} // namespace

void ReadingSummary::Add(const Record &reading, ReadingRange range)
{
    ++readings;
    worst = Worse(worst, range);
    for (const Field &field : reading) {
        for (size_t q = 0; q < values.size(); ++q) {
            const double *number = std::get_if<double>(&field.value);
            if (field.name == kQuantities[q] && number != nullptr && std::isfinite(*number)) {
                values[q].push_back(*number);
            }
        }
    }
}

Record ReadingSummary::ToRecord() const
{
    Record record = {{"readings", int64_t{readings}, ""}, {"range", RangeName(worst), ""}};
    for (size_t q = 0; q < values.size(); ++q) {
        const std::vector<double> &v = values[q];
        const std::string name = kQuantities[q];
        const std::string unit = kUnits[q];
        if (v.empty()) {
            for (const char *statistic : {"_mean", "_sd", "_min", "_max"}) {
                record.push_back({name + statistic, NoValue{}, unit});
            }
            continue;
        }
        const double n = static_cast<double>(v.size());
        const double mean = std::accumulate(v.begin(), v.end(), 0.0) / n;
        double squares = 0.0;
        for (double value : v) {
            squares += (value - mean) * (value - mean);
        }
        // The sample standard deviation; a single value has none.
        const Field::Value sd =
            v.size() > 1 ? Field::Value{std::sqrt(squares / (n - 1.0))} : Field::Value{NoValue{}};
        const auto [low, high] = std::minmax_element(v.begin(), v.end());
        record.insert(record.end(), {{name + "_mean", mean, unit},
                                     {name + "_sd", sd, unit},
                                     {name + "_min", *low, unit},
                                     {name + "_max", *high, unit}});
    }
    return record;
}

} // namespace orvi::tool
