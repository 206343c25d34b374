// CIELAB and the CIEDE2000 difference, through Little CMS (cmsXYZ2Lab, cmsCIE2000DeltaE), which
// follow CIE 15 and CIE 142 with the white point given.
#include <lcms2.h>

#include "orvi_colour.h"

#include "colourlib/arguments.h"

using orvi::colourlib::AllFinite;
using orvi::colourlib::NoneNull;

extern "C" ORVC_API OrvcStatus_t OrvcXYZToLab(const OrvcXYZ_t *xyz, const OrvcXYZ_t *white,
                                              OrvcLab_t *lab)
{
    if (!NoneNull(xyz, white, lab) || !AllFinite(xyz->X, xyz->Y, xyz->Z) ||
        !AllFinite(white->X, white->Y, white->Z) ||
        !(white->X > 0.0 && white->Y > 0.0 && white->Z > 0.0)) {
        return OrvcErrInvalidArgument;
    }
    const cmsCIEXYZ colour = {xyz->X, xyz->Y, xyz->Z};
    const cmsCIEXYZ reference = {white->X, white->Y, white->Z};
    cmsCIELab result = {};
    cmsXYZ2Lab(&reference, &result, &colour);
    if (!AllFinite(result.L, result.a, result.b)) {
        return OrvcErrUndefined; // a white so small against the colour that the ratios overflow
    }
    *lab = {result.L, result.a, result.b};
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcDeltaE2000(const OrvcLab_t *lab1, const OrvcLab_t *lab2,
                                                double *deltaE)
{
    if (!NoneNull(lab1, lab2, deltaE) || !AllFinite(lab1->L, lab1->a, lab1->b) ||
        !AllFinite(lab2->L, lab2->a, lab2->b)) {
        return OrvcErrInvalidArgument;
    }
    const cmsCIELab first = {lab1->L, lab1->a, lab1->b};
    const cmsCIELab second = {lab2->L, lab2->a, lab2->b};
    const double difference = cmsCIE2000DeltaE(&first, &second, 1.0, 1.0, 1.0);
    if (!AllFinite(difference)) {
        return OrvcErrUndefined;
    }
    *deltaE = difference;
    return OrvcOk;
}
