// A grid of measured cells against its centre: luminance deviation in percent and Δu′v′, each
// checked against limits (ISO 12646's by default).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "orvi_colour.h"

#include "colourlib/arguments.h"
#include "colourlib/reason.h"

using orvi::colourlib::AllFinite;
using orvi::colourlib::NoneNull;

namespace {

void Say(const std::string &text, char *why, size_t whySize)
{
    orvi::colourlib::WriteWhy(why, whySize, text);
}

bool UpVp(const OrvcXYZ_t &xyz, OrvcUpVp_t &upvp)
{
    OrvcxyY_t xyY{};
    return OrvcXYZToxyY(&xyz, &xyY) == OrvcOk && OrvcxyYToUpVp(&xyY, &upvp) == OrvcOk;
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcEvaluateUniformity(const OrvcXYZ_t *cells, uint32_t columns,
                                                        uint32_t rows,
                                                        const OrvcUniformityLimits_t *limits,
                                                        OrvcUniformityCell_t *result,
                                                        OrvcUniformitySummary_t *summary,
                                                        char *why, size_t whySize)
{
    if (!NoneNull(cells, result) || columns % 2 == 0 || rows % 2 == 0) {
        Say("a grid of odd sides (it has a centre cell) and its cells are needed", why, whySize);
        return OrvcErrInvalidArgument;
    }
    const OrvcUniformityLimits_t iso = {ORVC_ISO12646_LUMINANCE_PERCENT, ORVC_ISO12646_DELTA_UPVP};
    const OrvcUniformityLimits_t &limit = limits != nullptr ? *limits : iso;
    if (!AllFinite(limit.luminancePercent, limit.deltaUpVp) || limit.luminancePercent < 0.0 ||
        limit.deltaUpVp < 0.0) {
        Say("the limits must be numbers of 0 or more", why, whySize);
        return OrvcErrInvalidArgument;
    }
    const size_t count = size_t{columns} * rows;
    for (size_t i = 0; i < count; ++i) {
        if (!AllFinite(cells[i].X, cells[i].Y, cells[i].Z)) {
            Say("cell " + std::to_string(i % columns) + ", " + std::to_string(i / columns) +
                    " is not a number",
                why, whySize);
            return OrvcErrInvalidArgument;
        }
    }
    const OrvcXYZ_t &centre = cells[(rows / 2) * size_t{columns} + columns / 2];
    OrvcUpVp_t centreUpVp{};
    if (!(centre.Y > 0.0) || !UpVp(centre, centreUpVp)) {
        Say("the centre cell has no light to compare with", why, whySize);
        return OrvcErrUndefined;
    }
    OrvcUniformitySummary_t total{};
    for (size_t i = 0; i < count; ++i) {
        OrvcUniformityCell_t cell{};
        cell.column = static_cast<uint32_t>(i % columns);
        cell.row = static_cast<uint32_t>(i / columns);
        cell.xyz = cells[i];
        cell.luminanceDeviationPercent = 100.0 * (cells[i].Y - centre.Y) / centre.Y;
        OrvcUpVp_t upvp{};
        if (UpVp(cells[i], upvp)) {
            cell.chromaticityDefined = 1;
            cell.deltaUpVp = std::hypot(upvp.u - centreUpVp.u, upvp.v - centreUpVp.v);
            total.worstDeltaUpVp = std::max(total.worstDeltaUpVp, cell.deltaUpVp);
        }
        const double deviation = std::fabs(cell.luminanceDeviationPercent);
        total.worstLuminancePercent = std::max(total.worstLuminancePercent, deviation);
        cell.passed = cell.chromaticityDefined && deviation <= limit.luminancePercent &&
                              cell.deltaUpVp <= limit.deltaUpVp
                          ? 1
                          : 0;
        total.failedCells += cell.passed ? 0 : 1;
        result[i] = cell;
    }
    total.passed = total.failedCells == 0 ? 1 : 0;
    if (summary != nullptr) {
        *summary = total;
    }
    return OrvcOk;
}
