// A measured grey ramp against a tone target: effective gamma, luminance error, the greys'
// chromaticity drift from the white and CIEDE2000 against the target grey.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "orvi_colour.h"

#include "colourlib/arguments.h"
#include "colourlib/tone_target.h"
#include "colourlib/reason.h"

using orvi::colourlib::AllFinite;
using orvi::colourlib::NoneNull;

namespace {

void Say(const std::string &text, char *why, size_t whySize)
{
    orvi::colourlib::WriteWhy(why, whySize, text);
}

// The index of the first step at `level`, or count when there is none.
uint32_t FindLevel(const double *levels, uint32_t count, double level)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (levels[i] == level) {
            return i;
        }
    }
    return count;
}

struct Reference {
    double whiteY;
    double blackY;
    OrvcUpVp_t whiteUpVp;
    OrvcXYZ_t labWhite;    // the reference white at the measured white's luminance
    OrvcxyY_t chromaticity; // the reference white's x, y
};

void EvaluateStep(const OrvcToneTarget_t &target, const Reference &ref, double level,
                  const OrvcXYZ_t &xyz, OrvcGreyStep_t &step)
{
    step = OrvcGreyStep_t{};
    step.level = level;
    step.xyz = xyz;
    step.targetY = orvi::colourlib::ToneLuminance(target, level, ref.whiteY, ref.blackY);
    if (step.targetY > 0.0) {
        step.luminanceErrorDefined = 1;
        step.luminanceErrorPercent = 100.0 * (xyz.Y - step.targetY) / step.targetY;
    }
    if (level > 0.0 && level < 1.0 && xyz.Y > ref.blackY) {
        step.gamma = std::log((xyz.Y - ref.blackY) / (ref.whiteY - ref.blackY)) / std::log(level);
        step.gammaDefined = AllFinite(step.gamma) ? 1 : 0;
    }
    OrvcxyY_t xyY{};
    OrvcUpVp_t upvp{};
    if (OrvcXYZToxyY(&xyz, &xyY) == OrvcOk && OrvcxyYToUpVp(&xyY, &upvp) == OrvcOk) {
        step.chromaticityDefined = 1;
        step.x = xyY.x;
        step.y = xyY.y;
        step.deltaUpVp = std::hypot(upvp.u - ref.whiteUpVp.u, upvp.v - ref.whiteUpVp.v);
        step.cctDefined = OrvcCorrelatedColourTemperature(&xyY, &step.cct) == OrvcOk ? 1 : 0;
    }
    const OrvcxyY_t targetxyY{ref.chromaticity.x, ref.chromaticity.y, step.targetY};
    OrvcXYZ_t targetXYZ{};
    OrvcLab_t measuredLab{}, targetLab{};
    if (OrvcxyYToXYZ(&targetxyY, &targetXYZ) == OrvcOk &&
        OrvcXYZToLab(&xyz, &ref.labWhite, &measuredLab) == OrvcOk &&
        OrvcXYZToLab(&targetXYZ, &ref.labWhite, &targetLab) == OrvcOk) {
        step.deltaEDefined =
            OrvcDeltaE2000(&measuredLab, &targetLab, &step.deltaE2000) == OrvcOk ? 1 : 0;
    }
}

// Averages and maxima over the steps whose figure is defined; the white and black luminance are
// those of the first steps at level 1 and 0 (0 without a black).
void Summarise(const OrvcGreyStep_t *steps, uint32_t count, OrvcGreyscaleSummary_t &summary)
{
    summary = OrvcGreyscaleSummary_t{};
    double gammaSum = 0.0, deltaESum = 0.0;
    summary.maximumDeltaUpVp = std::numeric_limits<double>::quiet_NaN(); // until a step has one
    bool white = false, black = false; // the first step at each level counts
    for (uint32_t i = 0; i < count; ++i) {
        const OrvcGreyStep_t &step = steps[i];
        if (step.level == 1.0 && !white) {
            summary.whiteY = step.xyz.Y;
            white = true;
        } else if (step.level == 0.0 && !black) {
            summary.blackY = std::max(step.xyz.Y, 0.0);
            black = true;
        }
        if (step.gammaDefined) {
            ++summary.gammaSteps;
            gammaSum += step.gamma;
        }
        if (step.deltaEDefined) {
            ++summary.deltaESteps;
            deltaESum += step.deltaE2000;
            if (step.deltaE2000 > summary.maximumDeltaE2000 || summary.deltaESteps == 1) {
                summary.maximumDeltaE2000 = step.deltaE2000;
                summary.worstDeltaEStep = i;
            }
        }
        if (step.chromaticityDefined && !std::isnan(step.deltaUpVp)) {
            summary.maximumDeltaUpVp = std::isnan(summary.maximumDeltaUpVp)
                                           ? step.deltaUpVp
                                           : std::max(summary.maximumDeltaUpVp, step.deltaUpVp);
        }
        if (step.luminanceErrorDefined) {
            summary.maximumLuminanceErrorPercent =
                std::max(summary.maximumLuminanceErrorPercent, std::fabs(step.luminanceErrorPercent));
        }
    }
    summary.averageGamma = summary.gammaSteps ? gammaSum / summary.gammaSteps : 0.0;
    summary.averageDeltaE2000 = summary.deltaESteps ? deltaESum / summary.deltaESteps : 0.0;
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcEvaluateGreyscale(const double *levels,
                                                       const OrvcXYZ_t *measured, uint32_t count,
                                                       const OrvcToneTarget_t *target,
                                                       const OrvcxyY_t *whitePoint,
                                                       OrvcGreyStep_t *steps,
                                                       OrvcGreyscaleSummary_t *summary, char *why,
                                                       size_t whySize)
{
    if (!NoneNull(levels, measured, target, steps) || count < 2 ||
        !orvi::colourlib::ValidToneTarget(*target)) {
        Say("the levels, the measurements, a valid target and at least 2 steps are needed", why,
            whySize);
        return OrvcErrInvalidArgument;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const OrvcXYZ_t &xyz = measured[i];
        if (!AllFinite(levels[i], xyz.X, xyz.Y, xyz.Z) || levels[i] < 0.0 || levels[i] > 1.0) {
            Say("step " + std::to_string(i) + ": a level outside 0..1 or a value that is not a number",
                why, whySize);
            return OrvcErrInvalidArgument;
        }
    }
    if (whitePoint != nullptr && !AllFinite(whitePoint->x, whitePoint->y)) {
        Say("the white point is not a number", why, whySize);
        return OrvcErrInvalidArgument;
    }
    const uint32_t whiteIndex = FindLevel(levels, count, 1.0);
    if (whiteIndex == count) {
        Say("no step is at level 1 (the white)", why, whySize);
        return OrvcErrUndefined;
    }
    const uint32_t blackIndex = FindLevel(levels, count, 0.0);
    Reference ref{};
    ref.whiteY = measured[whiteIndex].Y;
    ref.blackY = blackIndex < count ? std::max(measured[blackIndex].Y, 0.0) : 0.0;
    OrvcxyY_t whitexyY{};
    if (!orvi::colourlib::ValidDisplayLevels(ref.whiteY, ref.blackY) ||
        OrvcXYZToxyY(&measured[whiteIndex], &whitexyY) != OrvcOk ||
        OrvcxyYToUpVp(&whitexyY, &ref.whiteUpVp) != OrvcOk) {
        Say("the white is not brighter than the black or has no chromaticity", why, whySize);
        return OrvcErrUndefined;
    }
    ref.chromaticity = whitePoint != nullptr ? *whitePoint : whitexyY;
    const OrvcxyY_t labWhitexyY{ref.chromaticity.x, ref.chromaticity.y, ref.whiteY};
    if (OrvcxyYToXYZ(&labWhitexyY, &ref.labWhite) != OrvcOk || !(ref.labWhite.X > 0.0) ||
        !(ref.labWhite.Z > 0.0)) {
        Say("the white point is not a chromaticity", why, whySize);
        return OrvcErrInvalidArgument;
    }
    for (uint32_t i = 0; i < count; ++i) {
        EvaluateStep(*target, ref, levels[i], measured[i], steps[i]);
    }
    if (summary != nullptr) {
        Summarise(steps, count, *summary);
    }
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcSummariseGreyscale(const OrvcGreyStep_t *steps, uint32_t count,
                                                        OrvcGreyscaleSummary_t *summary)
{
    if (!NoneNull(steps, summary) || count == 0) {
        return OrvcErrInvalidArgument;
    }
    Summarise(steps, count, *summary);
    return OrvcOk;
}
