// The luminance of a grey under each tone response target, on a display's own white and black.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "orvi_colour.h"

#include "colourlib/arguments.h"
#include "colourlib/tone_target.h"

using orvi::colourlib::AllFinite;

namespace {

// IEC 61966-2-1: the sRGB curve from a device value to relative luminance.
double Srgb(double level)
{
    return level <= 0.04045 ? level / 12.92 : std::pow((level + 0.055) / 1.055, 2.4);
}

// CIE 15: the relative luminance of lightness L* = 100 × level.
double Lstar(double level)
{
    const double lightness = 100.0 * level;
    constexpr double kappa = 24389.0 / 27.0;
    if (lightness <= 8.0) {
        return lightness / kappa;
    }
    const double f = (lightness + 16.0) / 116.0;
    return f * f * f;
}

// ITU-R BT.1886 Annex 1: L = a · max(V + b, 0)^γ with a and b set by the white and the black.
double Bt1886(double level, double gamma, double whiteY, double blackY)
{
    const double whiteRoot = std::pow(whiteY, 1.0 / gamma);
    const double blackRoot = std::pow(blackY, 1.0 / gamma);
    const double a = std::pow(whiteRoot - blackRoot, gamma);
    const double b = blackRoot / (whiteRoot - blackRoot);
    return a * std::pow(std::max(level + b, 0.0), gamma);
}

// The curve as stored: a C caller's value that is no enumerator is read, not loaded as one.
int CurveOf(const OrvcToneTarget_t &target)
{
    int curve = 0;
    static_assert(sizeof curve == sizeof target.curve);
    std::memcpy(&curve, &target.curve, sizeof curve);
    return curve;
}

} // namespace

namespace orvi::colourlib {

bool ValidToneTarget(const OrvcToneTarget_t &target)
{
    switch (CurveOf(target)) {
    case OrvcTonePower:
    case OrvcToneBt1886:
        return AllFinite(target.gamma) && target.gamma >= 0.1 && target.gamma <= 10.0;
    case OrvcToneSrgb:
    case OrvcToneLstar:
        return true;
    }
    return false;
}

double ToneLuminance(const OrvcToneTarget_t &target, double level, double whiteY, double blackY)
{
    switch (CurveOf(target)) {
    case OrvcTonePower:
        return blackY + (whiteY - blackY) * std::pow(level, target.gamma);
    case OrvcToneSrgb:
        return blackY + (whiteY - blackY) * Srgb(level);
    case OrvcToneBt1886:
        return Bt1886(level, target.gamma, whiteY, blackY);
    case OrvcToneLstar:
        return blackY + (whiteY - blackY) * Lstar(level);
    }
    return 0.0;
}

bool ValidDisplayLevels(double whiteY, double blackY)
{
    return AllFinite(whiteY, blackY) && whiteY > 0.0 && blackY >= 0.0 && blackY < whiteY;
}

} // namespace orvi::colourlib

extern "C" ORVC_API OrvcStatus_t OrvcToneTargetLuminance(const OrvcToneTarget_t *target,
                                                         double level, double whiteY,
                                                         double blackY, double *Y)
{
    using namespace orvi::colourlib;
    if (target == nullptr || Y == nullptr || !ValidToneTarget(*target) || !AllFinite(level) ||
        level < 0.0 || level > 1.0 || !ValidDisplayLevels(whiteY, blackY)) {
        return OrvcErrInvalidArgument;
    }
    *Y = ToneLuminance(*target, level, whiteY, blackY);
    return OrvcOk;
}
