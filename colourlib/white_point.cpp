// A white against its target chromaticity: the distance, and the change of each channel's light
// that brings it there at the same luminance; and the CIE daylight locus for targets in kelvin.
#include <array>
#include <cmath>

#include "orvi_colour.h"

#include "colourlib/arguments.h"

using orvi::colourlib::AllFinite;
using orvi::colourlib::NoneNull;

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>;

double Determinant(const Matrix &m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The luminance each primary (unit-Y columns) gives in a mix of these tristimulus values.
bool Split(const Matrix &columns, const Vector &xyz, Vector &share)
{
    const double determinant = Determinant(columns);
    if (!(std::fabs(determinant) > 1e-12)) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        Matrix replaced = columns;
        for (int row = 0; row < 3; ++row) {
            replaced[row][c] = xyz[row];
        }
        share[c] = Determinant(replaced) / determinant;
        if (!(share[c] > 0.0)) {
            return false; // a mix these primaries cannot show
        }
    }
    return true;
}

bool Unit(const OrvcxyY_t &xy, Vector &column)
{
    if (!AllFinite(xy.x, xy.y) || !(xy.y > 0.0)) {
        return false;
    }
    column = {xy.x / xy.y, 1.0, (1.0 - xy.x - xy.y) / xy.y};
    return true;
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcDaylightLocus(double kelvin, OrvcxyY_t *xyY)
{
    if (xyY == nullptr || !AllFinite(kelvin) || kelvin < 4000.0 || kelvin > 25000.0) {
        return OrvcErrInvalidArgument;
    }
    const double t = 1e3 / kelvin; // CIE 15: x_D in powers of 10³ / T
    const double x = kelvin <= 7000.0
                         ? 0.244063 + 0.09911 * t + 2.9678 * t * t - 4.6070 * t * t * t
                         : 0.237040 + 0.24748 * t + 1.9018 * t * t - 2.0064 * t * t * t;
    *xyY = {x, -3.0 * x * x + 2.870 * x - 0.275, 1.0};
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcWhitePointGuidance(const OrvcXYZ_t *white,
                                                        const OrvcxyY_t *target,
                                                        const OrvcxyY_t primaries[3],
                                                        OrvcWhiteGuidance_t *guidance)
{
    if (!NoneNull(white, target, guidance) || !AllFinite(white->X, white->Y, white->Z) ||
        !AllFinite(target->x, target->y)) {
        return OrvcErrInvalidArgument;
    }
    static const OrvcxyY_t bt709[3] = {{0.640, 0.330, 1.0}, {0.300, 0.600, 1.0}, {0.150, 0.060, 1.0}};
    const OrvcxyY_t *chosen = primaries != nullptr ? primaries : bt709;
    Matrix columns{};
    for (int c = 0; c < 3; ++c) {
        Vector column{};
        if (!AllFinite(chosen[c].x, chosen[c].y)) {
            return OrvcErrInvalidArgument;
        }
        if (!Unit(chosen[c], column)) {
            return OrvcErrUndefined;
        }
        for (int row = 0; row < 3; ++row) {
            columns[row][c] = column[row];
        }
    }
    OrvcWhiteGuidance_t result{};
    OrvcUpVp_t whiteUpVp{}, targetUpVp{};
    Vector targetUnit{};
    if (!(white->Y > 0.0) || OrvcXYZToxyY(white, &result.measured) != OrvcOk ||
        OrvcxyYToUpVp(&result.measured, &whiteUpVp) != OrvcOk || !Unit(*target, targetUnit) ||
        OrvcxyYToUpVp(target, &targetUpVp) != OrvcOk) {
        return OrvcErrUndefined;
    }
    result.deltaUpVp = std::hypot(whiteUpVp.u - targetUpVp.u, whiteUpVp.v - targetUpVp.v);
    const OrvcXYZ_t reference = {targetUnit[0] * white->Y, white->Y, targetUnit[2] * white->Y};
    OrvcLab_t measuredLab{}, targetLab{};
    if (OrvcXYZToLab(white, &reference, &measuredLab) != OrvcOk ||
        OrvcXYZToLab(&reference, &reference, &targetLab) != OrvcOk ||
        OrvcDeltaE2000(&measuredLab, &targetLab, &result.deltaE2000) != OrvcOk) {
        return OrvcErrUndefined;
    }
    Vector now{}, wanted{};
    if (!Split(columns, {white->X, white->Y, white->Z}, now) ||
        !Split(columns, {reference.X, reference.Y, reference.Z}, wanted)) {
        return OrvcErrUndefined;
    }
    for (int c = 0; c < 3; ++c) {
        result.channelChangePercent[c] = 100.0 * (wanted[c] / now[c] - 1.0);
    }
    *guidance = result;
    return OrvcOk;
}
