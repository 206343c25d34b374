// Average, maximum and 95th percentile of a verification's per-patch differences, and the
// pass or fail against an average and a maximum limit.
#include <algorithm>
#include <vector>

#include "orvi_colour.h"

#include "colourlib/arguments.h"

using orvi::colourlib::AllFinite;

extern "C" ORVC_API OrvcStatus_t OrvcSummariseDeltaE(const double *deltaE, uint32_t count,
                                                     double averageLimit, double maximumLimit,
                                                     OrvcDeltaESummary_t *summary)
{
    if (deltaE == nullptr || summary == nullptr || count == 0 ||
        !AllFinite(averageLimit, maximumLimit) || averageLimit < 0.0 || maximumLimit < 0.0) {
        return OrvcErrInvalidArgument;
    }
    OrvcDeltaESummary_t result{};
    result.count = count;
    double sum = 0.0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!AllFinite(deltaE[i]) || deltaE[i] < 0.0) {
            return OrvcErrInvalidArgument;
        }
        sum += deltaE[i];
        // Strictly greater, so worst is the first patch with the largest difference, and it stays
        // 0 when all the differences are 0.
        if (deltaE[i] > result.maximum) {
            result.maximum = deltaE[i];
            result.worst = i;
        }
    }
    result.average = sum / count;
    std::vector<double> sorted(deltaE, deltaE + count);
    std::sort(sorted.begin(), sorted.end());
    // The percentile is interpolated between the two sorted values around this rank: 11 values
    // give 0.95 * 10 = 9.5, halfway between indexes 9 and 10.
    const double rank = 0.95 * (count - 1);
    const auto below = static_cast<size_t>(rank);
    // The last index has no neighbour above it: a single value gives rank 0, and below and above
    // are then both 0.
    const size_t above = std::min<size_t>(below + 1, count - 1);
    result.percentile95 = sorted[below] + (rank - below) * (sorted[above] - sorted[below]);
    // Both limits are inclusive, and the percentile takes no part in the verdict.
    result.passed = result.average <= averageLimit && result.maximum <= maximumLimit ? 1 : 0;
    *summary = result;
    return OrvcOk;
}
