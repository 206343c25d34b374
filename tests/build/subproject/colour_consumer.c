/* Links the colour library through Orvi::colour: D65's chromaticity from its XYZ. */
#include <math.h>
#include <stdio.h>

#include "orvi_colour.h"

int main(void)
{
    const OrvcXYZ_t d65 = {95.047, 100.0, 108.883};
    OrvcxyY_t xyY;
    if (OrvcXYZToxyY(&d65, &xyY) != OrvcOk || fabs(xyY.x - 0.3127) > 1e-4) {
        fprintf(stderr, "OrvcXYZToxyY: %s\n", OrvcStatusName(OrvcXYZToxyY(&d65, &xyY)));
        return 1;
    }
    printf("x = %.4f, y = %.4f\n", xyY.x, xyY.y);
    return 0;
}
