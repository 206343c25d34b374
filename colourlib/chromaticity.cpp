// Chromaticity coordinates: XYZ <-> xyY (CIE 1931) and xy <-> u'v' (CIE 1976 UCS).
//   x = X / (X + Y + Z)            y = Y / (X + Y + Z)
//   u' = 4x / (-2x + 12y + 3)      v' = 9y / (-2x + 12y + 3)
//   x = 9u' / (6u' - 16v' + 12)    y = 4v' / (6u' - 16v' + 12)
#include "orvi_colour.h"

#include "colourlib/arguments.h"

using orvi::colourlib::AllFinite;
using orvi::colourlib::NoneNull;

extern "C" ORVC_API OrvcStatus_t OrvcXYZToxyY(const OrvcXYZ_t *xyz, OrvcxyY_t *xyY)
{
    if (!NoneNull(xyz, xyY) || !AllFinite(xyz->X, xyz->Y, xyz->Z)) {
        return OrvcErrInvalidArgument;
    }
    const double sum = xyz->X + xyz->Y + xyz->Z;
    const OrvcxyY_t result = {xyz->X / sum, xyz->Y / sum, xyz->Y};
    // A sum of 0 (or one that rounds to it) has no chromaticity.
    if (sum == 0.0 || !AllFinite(result.x, result.y)) {
        return OrvcErrUndefined;
    }
    *xyY = result;
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcxyYToXYZ(const OrvcxyY_t *xyY, OrvcXYZ_t *xyz)
{
    if (!NoneNull(xyY, xyz) || !AllFinite(xyY->x, xyY->y, xyY->Y)) {
        return OrvcErrInvalidArgument;
    }
    const double perY = xyY->Y / xyY->y;
    const OrvcXYZ_t result = {xyY->x * perY, xyY->Y, (1.0 - xyY->x - xyY->y) * perY};
    if (xyY->y == 0.0 || !AllFinite(result.X, result.Z)) {
        return OrvcErrUndefined;
    }
    *xyz = result;
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcxyYToUpVp(const OrvcxyY_t *xyY, OrvcUpVp_t *upvp)
{
    if (!NoneNull(xyY, upvp) || !AllFinite(xyY->x, xyY->y)) {
        return OrvcErrInvalidArgument;
    }
    const double d = -2.0 * xyY->x + 12.0 * xyY->y + 3.0;
    const OrvcUpVp_t result = {4.0 * xyY->x / d, 9.0 * xyY->y / d};
    if (d == 0.0 || !AllFinite(result.u, result.v)) {
        return OrvcErrUndefined;
    }
    *upvp = result;
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcUpVpToxyY(const OrvcUpVp_t *upvp, double Y, OrvcxyY_t *xyY)
{
    if (!NoneNull(upvp, xyY) || !AllFinite(upvp->u, upvp->v, Y)) {
        return OrvcErrInvalidArgument;
    }
    const double d = 6.0 * upvp->u - 16.0 * upvp->v + 12.0;
    const OrvcxyY_t result = {9.0 * upvp->u / d, 4.0 * upvp->v / d, Y};
    if (d == 0.0 || !AllFinite(result.x, result.y)) {
        return OrvcErrUndefined;
    }
    *xyY = result;
    return OrvcOk;
}
