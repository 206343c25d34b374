// A matrix/shaper ICC display profile from measured primaries, white, black and channel ramps,
// built and read through Little CMS, and the display colours a profile predicts.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <lcms2.h>

#include "orvi_colour.h"

#include "colourlib/arguments.h"
#include "colourlib/reason.h"

using orvi::colourlib::AllFinite;
using orvi::colourlib::NoneNull;

namespace {

using Vector = std::array<double, 3>;
using Matrix = std::array<Vector, 3>; // rows

// Also the divisor of the even spacing in RelativeCurve: entry e stands for the drive e / 1023, so
// the first entry is exactly 0 and the last exactly 1.
constexpr uint32_t kCurveEntries = 1024;

void Say(const std::string &text, char *why, size_t whySize)
{
    orvi::colourlib::WriteWhy(why, whySize, text);
}

// Lets unique_ptr close the profile on every return path; it is not called for a null handle.
struct ProfileCloser {
    void operator()(void *profile) const { cmsCloseProfile(profile); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

struct CurveFreer {
    void operator()(cmsToneCurve *curve) const { cmsFreeToneCurve(curve); }
};
using Curve = std::unique_ptr<cmsToneCurve, CurveFreer>;

bool FiniteXYZ(const OrvcXYZ_t &xyz) { return AllFinite(xyz.X, xyz.Y, xyz.Z); }

Vector Minus(const OrvcXYZ_t &a, const OrvcXYZ_t &b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }

double Determinant(const Matrix &m)
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// x solving m x = v by Cramer's rule; false for a singular m.
bool Solve(const Matrix &m, const Vector &v, Vector &x)
{
    const double determinant = Determinant(m);
    // Written as a negated comparison so that a NaN determinant is refused along with a zero one.
    // The bound is tiny because the matrix may hold values of any scale; a quotient that overflows
    // is caught by the finite check at the end.
    if (!(std::fabs(determinant) > 1e-300)) {
        return false;
    }
    for (int c = 0; c < 3; ++c) {
        Matrix replaced = m;
        for (int row = 0; row < 3; ++row) {
            replaced[row][c] = v[row];
        }
        x[c] = Determinant(replaced) / determinant;
    }
    return AllFinite(x[0], x[1], x[2]);
}

// x, y of tristimulus values; false when they sum to 0 or less.
bool Chromaticity(const Vector &xyz, cmsCIExyY &xyY)
{
    const double sum = xyz[0] + xyz[1] + xyz[2];
    // A positive sum alone is not enough, since callers divide by y to get back to XYZ.
    if (!(sum > 0.0) || !(xyz[1] > 0.0)) {
        return false;
    }
    xyY = {xyz[0] / sum, xyz[1] / sum, 1.0};
    return true;
}

// The channel's measured Y above the black over its full drive, at 1024 evenly spaced levels:
// between two ramp levels the local exponent ln(rel) / ln(level) is interpolated, below the
// first level above 0 the exponent found there is kept; the result never falls.
std::vector<float> RelativeCurve(const double *levels, const OrvcXYZ_t *ramp, uint32_t count,
                                 double blackY)
{
    // CheckMeasurements has made sure that this is above 0, that the levels rise strictly from 0
    // to 1 and that there are at least two of them; the divisions below rest on that.
    const double fullY = ramp[count - 1].Y - blackY;
    std::vector<double> rel(count);
    for (uint32_t i = 0; i < count; ++i) {
        // A reading below the black becomes 0 and one above full drive becomes 1. The running
        // maximum then flattens dips from measuring noise: 0.30, 0.29, 0.35 becomes 0.30, 0.30,
        // 0.35.
        rel[i] = std::clamp((ramp[i].Y - blackY) / fullY, 0.0, 1.0);
        if (i > 0) {
            rel[i] = std::max(rel[i], rel[i - 1]);
        }
    }
    rel[count - 1] = 1.0;
    // The local exponent at each ramp level strictly inside 0..1 with light above the black.
    auto exponent = [&](uint32_t i) {
        return rel[i] > 0.0 ? std::log(rel[i]) / std::log(levels[i]) : 0.0;
    };
    std::vector<float> curve(kCurveEntries);
    uint32_t segment = 1;
    for (uint32_t e = 0; e < kCurveEntries; ++e) {
        const double v = static_cast<double>(e) / (kCurveEntries - 1);
        // The drive v only grows, so the segment moves forward and is never searched from the
        // start. It stops at the last segment, which keeps hi a valid index.
        while (segment < count - 1 && levels[segment] < v) {
            ++segment;
        }
        double value = 0.0;
        if (v <= 0.0) {
            value = rel[0];
        } else if (v >= 1.0) {
            value = 1.0;
        } else {
            const uint32_t lo = segment - 1, hi = segment;
            // The exponent needs logarithms of a level and of a light that are both above 0, and a
            // level below 1, since ln(1) = 0 would be the divisor. The end levels 0 and 1
            // therefore have no exponent of their own.
            const bool loInside = levels[lo] > 0.0 && rel[lo] > 0.0;
            const bool hiInside = levels[hi] < 1.0 && rel[hi] > 0.0;
            if (loInside && hiInside) {
                const double t = (v - levels[lo]) / (levels[hi] - levels[lo]);
                value = std::pow(v, exponent(lo) + t * (exponent(hi) - exponent(lo)));
            } else if (hiInside) {
                // The segment starts at level 0 or at a level with no light. With 0.25 measured at
                // level 0.5 as the first step, the exponent is ln 0.25 / ln 0.5 = 2, and a drive
                // of 0.25 gives 0.0625.
                value = std::pow(v, exponent(hi));
            } else if (loInside) {
                // The last segment, up to full drive: the exponent of the level before it is kept,
                // and the power still reaches 1 at drive 1.
                value = std::pow(v, exponent(lo));
            } else {
                // No end has an exponent, as with a ramp of just the levels 0 and 1, so the light
                // is interpolated directly.
                const double t = (v - levels[lo]) / (levels[hi] - levels[lo]);
                value = rel[lo] + t * (rel[hi] - rel[lo]);
            }
        }
        curve[e] = static_cast<float>(value);
    }
    // The power branches start from 0 even when level 0 measured some light above the black, so
    // entries after the first could fall below it; this pass lifts them to it.
    for (uint32_t e = 1; e < kCurveEntries; ++e) {
        curve[e] = std::max(curve[e], curve[e - 1]);
    }
    return curve;
}

// Malformed input, such as a missing ramp or levels out of order, gives OrvcErrInvalidArgument,
// while well-formed readings that no display model fits give OrvcErrUndefined. The count and the
// pointers are checked before any ramp is read.
OrvcStatus_t CheckMeasurements(const OrvcDisplayMeasurements_t &m, std::string &reason)
{
    if (!FiniteXYZ(m.white) || !FiniteXYZ(m.black) || !FiniteXYZ(m.primaries[0]) ||
        !FiniteXYZ(m.primaries[1]) || !FiniteXYZ(m.primaries[2])) {
        reason = "a white, black or primary value is not a number";
        return OrvcErrInvalidArgument;
    }
    if (m.rampCount < 2 || !NoneNull(m.rampLevels, m.ramps[0], m.ramps[1], m.ramps[2])) {
        reason = "each channel needs a ramp of at least 2 levels";
        return OrvcErrInvalidArgument;
    }
    if (m.rampLevels[0] != 0.0 || m.rampLevels[m.rampCount - 1] != 1.0) {
        reason = "the ramps must run from level 0 to level 1";
        return OrvcErrInvalidArgument;
    }
    for (uint32_t i = 0; i < m.rampCount; ++i) {
        // Equal levels are refused as well, because RelativeCurve divides by the difference
        // between neighbours.
        if (!AllFinite(m.rampLevels[i]) || (i > 0 && !(m.rampLevels[i] > m.rampLevels[i - 1]))) {
            reason = "the ramp levels must rise";
            return OrvcErrInvalidArgument;
        }
        for (int c = 0; c < 3; ++c) {
            if (!FiniteXYZ(m.ramps[c][i])) {
                reason = "a ramp value is not a number";
                return OrvcErrInvalidArgument;
            }
        }
    }
    for (int c = 0; c < 3; ++c) {
        // Each channel's curve is divided by its full-drive Y above the black, which must
        // therefore be more than 0.
        if (!(m.ramps[c][m.rampCount - 1].Y > m.black.Y)) {
            reason = "a channel at full drive is not brighter than the black";
            return OrvcErrUndefined;
        }
    }
    if (!(m.white.Y > m.black.Y) || !(m.black.Y >= 0.0)) {
        reason = "the white is not brighter than the black";
        return OrvcErrUndefined;
    }
    return OrvcOk;
}

// The primaries' chromaticities and the curves' starting values that keep the black: with the
// matrix M0 of the primaries above the black scaled to the white above the black, k = M0⁻¹ black
// is each channel's share of it, and M0 diag(1 + k) maps RGB 1, 1, 1 to the white.
bool MatrixModel(const OrvcDisplayMeasurements_t &m, cmsCIExyYTRIPLE &primaries, Vector &share)
{
    const Vector whiteAbove = Minus(m.white, m.black);
    Matrix columns{};
    for (int c = 0; c < 3; ++c) {
        const Vector above = Minus(m.primaries[c], m.black);
        cmsCIExyY xyY{};
        if (!Chromaticity(above, xyY)) {
            return false;
        }
        (&primaries.Red)[c] = xyY;
        // XYZ of the chromaticity at Y = 1, so the scale solved below is the luminance each
        // channel adds to the white above the black. The primaries' own measured luminances do not
        // enter the result.
        const Vector unit = {xyY.x / xyY.y, 1.0, (1.0 - xyY.x - xyY.y) / xyY.y};
        for (int row = 0; row < 3; ++row) {
            columns[row][c] = unit[row];
        }
    }
    Vector scale{};
    // A scale of 0 or less means the white lies on or outside the triangle of the primaries, so no
    // mixture of positive light makes it.
    if (!Solve(columns, whiteAbove, scale) || scale[0] <= 0.0 || scale[1] <= 0.0 ||
        scale[2] <= 0.0) {
        return false;
    }
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) {
            columns[row][c] *= scale[c];
        }
    }
    const Vector black = {m.black.X, m.black.Y, m.black.Z};
    if (!Solve(columns, black, share)) {
        return false;
    }
    // A black whose colour lies outside the primaries' triangle gives a negative share, which
    // would start a curve below 0. After the clamp the black is matched only approximately.
    for (double &k : share) {
        k = std::max(k, 0.0);
    }
    return true;
}

bool WriteText(cmsHPROFILE profile, cmsTagSignature tag, const std::string &text)
{
    cmsMLU *mlu = cmsMLUalloc(nullptr, 1);
    // The calls are chained so that a failed allocation skips the rest. Little CMS keeps its own
    // copy of a written tag, so the text object is freed whether or not the write worked.
    const bool ok = mlu != nullptr && cmsMLUsetASCII(mlu, "en", "US", text.c_str()) &&
                    cmsWriteTag(profile, tag, mlu);
    cmsMLUfree(mlu);
    return ok;
}

// Returns null on failure, with reason and status set; on success status is OrvcOk and the caller
// owns the profile. The measurements must have passed CheckMeasurements.
Profile BuildProfile(const OrvcDisplayMeasurements_t &m, uint32_t version,
                     const std::string &description, std::string &reason, OrvcStatus_t &status)
{
    cmsCIExyYTRIPLE primaries{};
    Vector share{};
    cmsCIExyY white{};
    if (!MatrixModel(m, primaries, share) ||
        !Chromaticity({m.white.X, m.white.Y, m.white.Z}, white)) {
        reason = "the primaries mix no white: they lie on a line or outside the white";
        status = OrvcErrUndefined;
        return nullptr;
    }
    // The owners stay alive until the function returns, while curvePointers only lends the curves
    // to the call that builds the profile.
    std::array<Curve, 3> curves;
    cmsToneCurve *curvePointers[3] = {};
    for (int c = 0; c < 3; ++c) {
        std::vector<float> table = RelativeCurve(m.rampLevels, m.ramps[c], m.rampCount, m.black.Y);
        for (float &value : table) {
            // Lifts the curve's start to the channel's share of the black and keeps its end at 1.
            // With a white of Y 100 and a black of Y 0.1 of the same chromaticity the share is 0.1
            // / 99.9, and the curve starts at 0.1 / 100 = 0.001.
            value = static_cast<float>((share[c] + value) / (1.0 + share[c]));
        }
        curves[c].reset(cmsBuildTabulatedToneCurveFloat(nullptr, kCurveEntries, table.data()));
        curvePointers[c] = curves[c].get();
        if (curvePointers[c] == nullptr) {
            reason = "Little CMS could not build a tone curve";
            status = OrvcErrProfile;
            return nullptr;
        }
    }
    Profile profile(cmsCreateRGBProfile(&white, &primaries, curvePointers));
    if (!profile) {
        reason = "Little CMS could not build the profile from these primaries";
        status = OrvcErrProfile;
        return nullptr;
    }
    // Set before the texts are written, because Little CMS chooses the type of a text tag by the
    // profile's version at that moment.
    cmsSetProfileVersion(profile.get(), version == 2 ? 2.1 : 4.3);
    cmsSetDeviceClass(profile.get(), cmsSigDisplayClass);
    // A profile's colours are relative to its white, so the white's absolute luminance is kept in
    // this tag; OrvcDisplayProfileXYZ reads it back when it is given no luminance.
    const cmsCIEXYZ luminance = {0.0, m.white.Y, 0.0};
    if (!WriteText(profile.get(), cmsSigProfileDescriptionTag, description) ||
        !WriteText(profile.get(), cmsSigCopyrightTag, "No copyright, use freely") ||
        !cmsWriteTag(profile.get(), cmsSigLuminanceTag, &luminance)) {
        reason = "Little CMS could not write the profile's tags";
        status = OrvcErrProfile;
        return nullptr;
    }
    status = OrvcOk;
    return profile;
}

// The inverse of the profile's adaptation to D50; the identity when it has none.
Matrix Unadaptation(cmsHPROFILE profile)
{
    Matrix identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    // Little CMS gives the tag as nine doubles, row by row.
    const auto *chad =
        static_cast<const cmsFloat64Number *>(cmsReadTag(profile, cmsSigChromaticAdaptationTag));
    // The tag's memory belongs to the profile and is not freed here.
    if (chad == nullptr) {
        return identity;
    }
    Matrix adapt{};
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 3; ++c) {
            adapt[row][c] = chad[3 * row + c];
        }
    }
    Matrix inverse{};
    for (int c = 0; c < 3; ++c) {
        Vector column{};
        // Solving for each unit vector gives one column of the inverse. A row of the identity
        // serves as its column, since the matrix is symmetric. A singular adaptation is treated
        // like a missing one.
        if (!Solve(adapt, identity[c], column)) {
            return identity;
        }
        for (int row = 0; row < 3; ++row) {
            inverse[row][c] = column[row];
        }
    }
    return inverse;
}

} // namespace

// Can be called twice: with a null profile it only reports the length and returns OrvcOk, then
// with a buffer of that size it writes the bytes. Both calls check the measurements and build the
// whole profile, so a query fails for the same bad input.
extern "C" ORVC_API OrvcStatus_t OrvcBuildDisplayProfile(
    const OrvcDisplayMeasurements_t *measurements, const OrvcProfileOptions_t *options,
    void *profile, size_t profileSize, size_t *profileLength, char *why, size_t whySize)
{
    if (!NoneNull(measurements, profileLength)) {
        Say("the measurements and the length are needed", why, whySize);
        return OrvcErrInvalidArgument;
    }
    // Null options and a version of 0 both mean version 4.
    const uint32_t version = options != nullptr && options->iccVersion != 0 ? options->iccVersion : 4;
    if (version != 2 && version != 4) {
        Say("the ICC version must be 2 or 4", why, whySize);
        return OrvcErrInvalidArgument;
    }
    const std::string description = options != nullptr && options->description != nullptr &&
                                            options->description[0] != '\0'
                                        ? options->description
                                        : "Orvi display profile";
    std::string reason;
    OrvcStatus_t status = CheckMeasurements(*measurements, reason);
    if (status != OrvcOk) {
        Say(reason, why, whySize);
        return status;
    }
    Profile built = BuildProfile(*measurements, version, description, reason, status);
    if (!built) {
        Say(reason, why, whySize);
        return status;
    }
    cmsUInt32Number length = 0;
    // Without a buffer Little CMS only works out the size.
    if (!cmsSaveProfileToMem(built.get(), nullptr, &length) || length == 0) {
        Say("Little CMS could not write the profile", why, whySize);
        return OrvcErrProfile;
    }
    *profileLength = length;
    // The length has been stored by now, so a caller whose buffer is too small also learns the
    // size to allocate.
    if (profile == nullptr || profileSize < length) {
        if (profile != nullptr) {
            Say("the profile needs " + std::to_string(length) + " bytes", why, whySize);
            return OrvcErrBufferTooSmall;
        }
        return OrvcOk;
    }
    if (!cmsSaveProfileToMem(built.get(), profile, &length)) {
        Say("Little CMS could not write the profile", why, whySize);
        return OrvcErrProfile;
    }
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcDisplayProfileXYZ(const void *profile, size_t size,
                                                       const double *rgb, uint32_t count,
                                                       double whiteY, OrvcXYZ_t *xyz, char *why,
                                                       size_t whySize)
{
    // The size is limited because Little CMS takes a 32-bit length, and the cast below would
    // otherwise cut it. A white luminance of 0 is allowed and asks for the profile's own.
    if (!NoneNull(profile, rgb, xyz) || !AllFinite(whiteY) || whiteY < 0.0 ||
        size > UINT32_MAX) {
        Say("the profile, the values and a white luminance of 0 or more are needed", why, whySize);
        return OrvcErrInvalidArgument;
    }
    for (size_t i = 0; i < size_t{count} * 3; ++i) {
        if (!AllFinite(rgb[i]) || rgb[i] < 0.0 || rgb[i] > 1.0) {
            // Names the colour and not the single number: the bad value at index 7 belongs to RGB
            // value 2, counted from 0.
            Say("RGB value " + std::to_string(i / 3) + " is outside 0..1", why, whySize);
            return OrvcErrInvalidArgument;
        }
    }
    Profile device(cmsOpenProfileFromMem(profile, static_cast<cmsUInt32Number>(size)));
    if (!device || cmsGetColorSpace(device.get()) != cmsSigRgbData) {
        Say("the bytes are no RGB ICC profile", why, whySize);
        return OrvcErrProfile;
    }
    if (whiteY == 0.0) {
        const auto *luminance = static_cast<const cmsCIEXYZ *>(cmsReadTag(device.get(), cmsSigLuminanceTag));
        if (luminance == nullptr || !(luminance->Y > 0.0)) {
            Say("the profile has no luminance tag: give the white's luminance", why, whySize);
            return OrvcErrProfile;
        }
        whiteY = luminance->Y;
    }
    Profile pcs(cmsCreateXYZProfile());
    // The relative intent puts the display's white at the D50 white with Y = 1. NOOPTIMIZE keeps
    // Little CMS from replacing the profile's curves and matrix with a faster approximation.
    cmsHTRANSFORM transform =
        pcs ? cmsCreateTransform(device.get(), TYPE_RGB_DBL, pcs.get(), TYPE_XYZ_DBL,
                                 INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE)
            : nullptr;
    if (transform == nullptr) {
        Say("Little CMS cannot turn this profile's RGB into XYZ", why, whySize);
        return OrvcErrProfile;
    }
    const Matrix back = Unadaptation(device.get());
    std::vector<cmsCIEXYZ> adapted(count);
    cmsDoTransform(transform, rgb, adapted.data(), count);
    cmsDeleteTransform(transform);
    for (uint32_t i = 0; i < count; ++i) {
        const Vector pcsValue = {adapted[i].X, adapted[i].Y, adapted[i].Z};
        Vector out{};
        for (int row = 0; row < 3; ++row) {
            // Undoes the adaptation, then scales to absolute luminance. RGB 1, 1, 1 comes out of
            // the transform as about 0.964, 1, 0.825; the inverse turns that into the display's
            // own white at Y = 1, and a whiteY of 120 gives Y = 120.
            out[row] = whiteY * (back[row][0] * pcsValue[0] + back[row][1] * pcsValue[1] +
                                 back[row][2] * pcsValue[2]);
        }
        xyz[i] = {out[0], out[1], out[2]};
    }
    return OrvcOk;
}
