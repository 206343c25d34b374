// The Planckian locus under the built-in observer and the correlated colour temperature: the
// locus point nearest to a chromaticity in CIE 1960 u, v, found by a 5-mired scan and refined by
// a golden-section search. The scan runs past both ends of the method's range, so a nearest point
// beyond them is found there and refused instead of being clamped to the end.
#include <cmath>
#include <limits>

#include "colour/default_cmf.h"
#include "orvi_colour.h"

#include "colourlib/arguments.h"

namespace {

using orvi::colourlib::AllFinite;
using orvi::colourlib::NoneNull;

struct Uv {
    double u; // CIE 1960 u (= u')
    double v; // CIE 1960 v (= 2/3 v')
};

constexpr double kSecondRadiationConstant = 1.4388e-2; // m K
constexpr double kMinMired = 10.0;                     // 100000 K
constexpr double kMaxMired = 1000.0;                   // 1000 K
constexpr double kCoarseStep = 5.0;                    // mired
constexpr double kScanMargin = kCoarseStep;            // scanned beyond each end of the range
constexpr double kRefinedTo = 1e-7;                    // mired
constexpr double kGoldenRatio = 0.6180339887498949;
constexpr double kMaxDuv = 0.05;

Uv UvFromXy(double x, double y)
{
    const double d = -2.0 * x + 12.0 * y + 3.0;
    return {4.0 * x / d, 6.0 * y / d};
}

// x, y of a Planckian radiator: Planck's law weighted by the observer, 380..730 nm at 1 nm.
void PlanckianXy(double kelvin, double &x, double &y)
{
    double sum[3] = {0.0, 0.0, 0.0};
    for (int k = 0; k < orvi::kSpectralSamples; ++k) {
        const double metres = (orvi::kFirstWavelength + k) * 1e-9;
        const double radiance = 1.0 / (std::pow(metres, 5.0) *
                                       std::expm1(kSecondRadiationConstant / (metres * kelvin)));
        for (int row = 0; row < 3; ++row) {
            sum[row] += orvi::DefaultCMF[row * orvi::kSpectralSamples + k] * radiance;
        }
    }
    const double total = sum[0] + sum[1] + sum[2];
    x = sum[0] / total;
    y = sum[1] / total;
}

Uv LocusAtMired(double mired)
{
    double x = 0.0;
    double y = 0.0;
    PlanckianXy(1e6 / mired, x, y);
    return UvFromXy(x, y);
}

double DistanceSquared(Uv a, Uv b)
{
    const double du = a.u - b.u;
    const double dv = a.v - b.v;
    return du * du + dv * dv;
}

// Golden-section search for the mired value nearest to the target inside [low, high].
double RefineMired(Uv target, double low, double high)
{
    double a = low;
    double b = high;
    double c = b - kGoldenRatio * (b - a);
    double d = a + kGoldenRatio * (b - a);
    double fc = DistanceSquared(LocusAtMired(c), target);
    double fd = DistanceSquared(LocusAtMired(d), target);
    while (b - a > kRefinedTo) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - kGoldenRatio * (b - a);
            fc = DistanceSquared(LocusAtMired(c), target);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + kGoldenRatio * (b - a);
            fd = DistanceSquared(LocusAtMired(d), target);
        }
    }
    return 0.5 * (a + b);
}

// The nearest mired value of the scan, refined between its neighbours.
double NearestMired(Uv target)
{
    const double first = kMinMired - kScanMargin;
    const double last = kMaxMired + kScanMargin;
    double bestMired = first;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (double mired = first; mired <= last; mired += kCoarseStep) {
        const double distance = DistanceSquared(LocusAtMired(mired), target);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestMired = mired;
        }
    }
    const double low = std::fmax(first, bestMired - kCoarseStep);
    const double high = std::fmin(last, bestMired + kCoarseStep);
    return RefineMired(target, low, high);
}

// Positive when the point lies on the side of the locus towards larger v.
double SignedDistance(Uv target, double mired)
{
    const Uv p = LocusAtMired(mired);
    const Uv before = LocusAtMired(mired - 0.01);
    const Uv after = LocusAtMired(mired + 0.01);
    double nu = -(after.v - before.v);
    double nv = after.u - before.u;
    if (nv < 0.0) {
        nu = -nu;
        nv = -nv;
    }
    const double side = (target.u - p.u) * nu + (target.v - p.v) * nv;
    const double distance = std::sqrt(DistanceSquared(target, p));
    return side < 0.0 ? -distance : distance;
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcPlanckianLocus(double kelvin, OrvcxyY_t *xyY)
{
    if (!NoneNull(xyY) || !AllFinite(kelvin) || !(kelvin > 0.0)) {
        return OrvcErrInvalidArgument;
    }
    double x = 0.0;
    double y = 0.0;
    PlanckianXy(kelvin, x, y);
    if (!AllFinite(x, y)) {
        return OrvcErrUndefined; // so cold that no radiance reaches the observer's range
    }
    *xyY = {x, y, 1.0};
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcCorrelatedColourTemperature(const OrvcxyY_t *xyY,
                                                                 OrvcCCT_t *cct)
{
    if (!NoneNull(xyY, cct) || !AllFinite(xyY->x, xyY->y)) {
        return OrvcErrInvalidArgument;
    }
    const double x = xyY->x;
    const double y = xyY->y;
    if (!(y > 0.0) || !(x >= 0.0) || x + y > 1.0) {
        return OrvcErrUndefined;
    }
    const Uv target = UvFromXy(x, y);
    const double mired = NearestMired(target);
    // Within the search's own resolution of an end the point is still the end's.
    if (mired < kMinMired - kRefinedTo || mired > kMaxMired + kRefinedTo) {
        return OrvcErrUndefined;
    }
    const double duv = SignedDistance(target, mired);
    if (!(std::fabs(duv) <= kMaxDuv)) {
        return OrvcErrUndefined;
    }
    *cct = {1e6 / mired, duv};
    return OrvcOk;
}
