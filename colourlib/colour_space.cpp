// The colour a device RGB should show in an RGB colour space (primaries, white, tone curve),
// scaled to a display's own white and black luminance.
#include <array>
#include <cmath>

#include "orvi_colour.h"

#include "colourlib/arguments.h"
#include "colourlib/tone_target.h"

using orvi::colourlib::AllFinite;

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// XYZ of a chromaticity at Y = 1; false when y is not above 0.
bool UnitXYZ(const OrvcxyY_t &xy, std::array<double, 3> &xyz)
{
    if (!AllFinite(xy.x, xy.y) || !(xy.y > 0.0)) {
        return false;
    }
    xyz = {xy.x / xy.y, 1.0, (1.0 - xy.x - xy.y) / xy.y};
    return true;
}

double Determinant(const Matrix &m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The RGB-to-XYZ matrix whose columns are the primaries scaled so that RGB 1, 1, 1 is the white
// at Y = 1 (the usual derivation: solve the primaries' matrix for the white by Cramer's rule).
bool PrimaryMatrix(const OrvcColourSpace_t &space, Matrix &matrix)
{
    Matrix primaries{};
    std::array<double, 3> white{};
    for (int c = 0; c < 3; ++c) {
        std::array<double, 3> column{};
        if (!UnitXYZ(space.primaries[c], column)) {
            return false;
        }
        for (int row = 0; row < 3; ++row) {
            primaries[row][c] = column[row];
        }
    }
    if (!UnitXYZ(space.white, white)) {
        return false;
    }
    const double determinant = Determinant(primaries);
    if (!(std::fabs(determinant) > 1e-12)) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        Matrix replaced = primaries;
        for (int row = 0; row < 3; ++row) {
            replaced[row][c] = white[row];
        }
        const double scale = Determinant(replaced) / determinant;
        for (int row = 0; row < 3; ++row) {
            matrix[row][c] = primaries[row][c] * scale;
        }
    }
    return true;
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcBuiltInColourSpace(uint32_t which, OrvcColourSpace_t *space)
{
    if (space == nullptr || which > 1) {
        return OrvcErrInvalidArgument;
    }
    // ITU-R BT.709 primaries and D65, shared by sRGB (IEC 61966-2-1).
    OrvcColourSpace_t result{};
    result.primaries[0] = {0.640, 0.330, 1.0};
    result.primaries[1] = {0.300, 0.600, 1.0};
    result.primaries[2] = {0.150, 0.060, 1.0};
    result.white = {0.3127, 0.3290, 1.0};
    result.tone = which == 0 ? OrvcToneTarget_t{OrvcToneSrgb, 0.0}
                             : OrvcToneTarget_t{OrvcToneBt1886, 2.4};
    *space = result;
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcColourSpaceXYZ(const OrvcColourSpace_t *space,
                                                    const double rgb[3], double whiteY,
                                                    double blackY, OrvcXYZ_t *xyz)
{
    using namespace orvi::colourlib;
    if (space == nullptr || rgb == nullptr || xyz == nullptr || !ValidToneTarget(space->tone) ||
        !ValidDisplayLevels(whiteY, blackY)) {
        return OrvcErrInvalidArgument;
    }
    for (int c = 0; c < 3; ++c) {
        if (!AllFinite(rgb[c]) || rgb[c] < 0.0 || rgb[c] > 1.0) {
            return OrvcErrInvalidArgument;
        }
    }
    Matrix matrix{};
    if (!PrimaryMatrix(*space, matrix)) {
        return OrvcErrUndefined;
    }
    std::array<double, 3> linear{};
    for (int c = 0; c < 3; ++c) {
        linear[c] = ToneLuminance(space->tone, rgb[c], whiteY, blackY) / whiteY;
    }
    std::array<double, 3> out{};
    for (int row = 0; row < 3; ++row) {
        out[row] = whiteY * (matrix[row][0] * linear[0] + matrix[row][1] * linear[1] +
                             matrix[row][2] * linear[2]);
    }
    *xyz = {out[0], out[1], out[2]};
    return OrvcOk;
}
