/**
 * @file orvi_colour.h
 * @brief liborvi-colour: colorimetry and colour files for applications of the Orvi SDK.
 *
 * A library of its own beside liborvi (`liborvi-colour.so`, `orvi-colour.dll`), built on the
 * public interface of orvi.h and on Little CMS. Its names carry the prefix `Orvc` so that they
 * are never taken for the instrument's own `Orvi` exports.
 *
 * @par Results
 * Every function returns an #OrvcStatus_t unless its comment says otherwise: #OrvcOk (0) on
 * success or a negative code. #OrvcStatusName() and #OrvcStatusText() give a code's name and a
 * sentence. A function that fails leaves every output unchanged unless its comment says
 * otherwise; in particular a result that is not defined for its input (#OrvcErrUndefined) is
 * never written as a number.
 *
 * @par Reasons
 * A function that can fail for a reason a person must read takes `char *why, size_t whySize` as
 * its last two parameters. On failure it writes a NUL-terminated sentence there, cut to fit
 * `whySize` bytes; either may be null or 0 when the caller does not want it.
 *
 * @par Threads
 * The functions keep no state between calls: any of them may be called from any thread at any
 * time, on distinct outputs.
 *
 * @par Colour values
 * XYZ are tristimulus values in any consistent unit (with the SDK's generic calibration Y is a
 * luminance in cd/m²); x, y are CIE 1931 chromaticity coordinates; u′, v′ the CIE 1976 uniform
 * chromaticity scale. The Planckian locus and correlated colour temperature use the CIE 1931 2°
 * observer from 380 to 730 nm (the SDK's built-in table) and the second radiation constant
 * 1.4388e-2 m·K.
 */
#ifndef ORVI_COLOUR_H
#define ORVI_COLOUR_H

#include <stddef.h>
#include <stdint.h>

/** @cond INTERNAL */
#if defined(_WIN32)
#  if defined(ORVC_BUILDING_LIBRARY)
#    define ORVC_API __declspec(dllexport)
#  elif defined(ORVI_STATIC)
#    define ORVC_API
#  else
#    define ORVC_API __declspec(dllimport)
#  endif
#else
#  define ORVC_API __attribute__((visibility("default")))
#endif
/** @endcond */

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------------
 * Status codes
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_status Status codes
 * @brief The result of every function: #OrvcOk or a negative code, in blocks by area.
 *
 * -1 to -99 general and colorimetry, -100 to -199 files (CGATS, CCSS, CCMX, spectra), -200 to
 * -299 flicker analysis, -300 to -399 the patch loop and patch sources, -400 to -499 display
 * evaluations. Codes are never reused for another meaning.
 * @{
 */

/** Status of every function (signed, 32 bits). */
typedef int32_t OrvcStatus_t;

// clang-format off
/** The codes an #OrvcStatus_t takes. */
enum OrvcStatusCode_t {
    OrvcOk = 0,                   /**< The call succeeded. */

    /* -1 to -99: general and colorimetry */
    OrvcErrInvalidArgument = -1,  /**< An argument is null where a value is needed, not finite, or outside the range its comment gives. */
    OrvcErrUndefined = -2,        /**< The result is not defined for this input (its comment says when). */

    /* -100 to -199: files */

    /* -200 to -299: flicker analysis */

    /* -300 to -399: patch loop and patch sources */

    /* -400 to -499: display evaluations */
};
// clang-format on

/**
 * The name of a status code as it is written in this header, such as "OrvcErrUndefined".
 * @returns a static NUL-terminated text, never null: "OrvcUnknownStatus" for a value that is not
 *          a code of this library.
 */
ORVC_API const char *OrvcStatusName(OrvcStatus_t status);

/**
 * A one-sentence description of a status code, for people.
 * @returns a static NUL-terminated text, never null: "Unknown status." for a value that is not a
 *          code of this library.
 */
ORVC_API const char *OrvcStatusText(OrvcStatus_t status);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Colorimetry
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_colorimetry Colorimetry
 * @brief Chromaticity, CIELAB, CIEDE2000, correlated colour temperature and Δuv.
 *
 * Every function tests its pointers first (#OrvcErrInvalidArgument when one is null) and its
 * inputs next (#OrvcErrInvalidArgument when one is not finite); #OrvcErrUndefined then says the
 * result does not exist for finite input. docs/colour-library.md gives the formulae.
 * @{
 */

/** CIE XYZ tristimulus values. */
typedef struct OrvcXYZ_t {
    double X;
    double Y;
    double Z;
} OrvcXYZ_t;

/** CIE 1931 chromaticity x, y and the tristimulus value Y. */
typedef struct OrvcxyY_t {
    double x;
    double y;
    double Y;
} OrvcxyY_t;

/** CIE 1976 uniform chromaticity coordinates u′, v′. */
typedef struct OrvcUpVp_t {
    double u; /**< u′ = 4X / (X + 15Y + 3Z) */
    double v; /**< v′ = 9Y / (X + 15Y + 3Z) */
} OrvcUpVp_t;

/** CIE 1976 L*, a*, b* (CIELAB). */
typedef struct OrvcLab_t {
    double L;
    double a;
    double b;
} OrvcLab_t;

/** A correlated colour temperature and the signed distance from the Planckian locus. */
typedef struct OrvcCCT_t {
    double kelvin; /**< the temperature of the nearest point of the locus in CIE 1960 u, v */
    double duv;    /**< the distance from that point in CIE 1960 u, v; positive above the locus (towards larger v) */
} OrvcCCT_t;

/**
 * x = X / (X + Y + Z), y = Y / (X + Y + Z), and Y.
 * @returns #OrvcErrUndefined when X + Y + Z is 0.
 */
ORVC_API OrvcStatus_t OrvcXYZToxyY(const OrvcXYZ_t *xyz, OrvcxyY_t *xyY);

/**
 * X = x·Y / y, Y, Z = (1 − x − y)·Y / y.
 * @returns #OrvcErrUndefined when y is 0.
 */
ORVC_API OrvcStatus_t OrvcxyYToXYZ(const OrvcxyY_t *xyY, OrvcXYZ_t *xyz);

/**
 * u′ = 4x / (−2x + 12y + 3), v′ = 9y / (−2x + 12y + 3) from the x, y of @p xyY (Y is not used).
 * @returns #OrvcErrUndefined when −2x + 12y + 3 is 0.
 */
ORVC_API OrvcStatus_t OrvcxyYToUpVp(const OrvcxyY_t *xyY, OrvcUpVp_t *upvp);

/**
 * x = 9u′ / (6u′ − 16v′ + 12), y = 4v′ / (6u′ − 16v′ + 12), and the given @p Y.
 * @returns #OrvcErrUndefined when 6u′ − 16v′ + 12 is 0.
 */
ORVC_API OrvcStatus_t OrvcUpVpToxyY(const OrvcUpVp_t *upvp, double Y, OrvcxyY_t *xyY);

/**
 * CIELAB of @p xyz relative to the reference white @p white (CIE 15: L* = 116 f(Y/Yn) − 16,
 * a* = 500 (f(X/Xn) − f(Y/Yn)), b* = 200 (f(Y/Yn) − f(Z/Zn)), f(t) = ∛t above (6/29)³ and
 * t/(3 (6/29)²) + 4/29 below). Both in the same unit.
 * @returns #OrvcErrInvalidArgument when a value of @p white is not above 0.
 */
ORVC_API OrvcStatus_t OrvcXYZToLab(const OrvcXYZ_t *xyz, const OrvcXYZ_t *white, OrvcLab_t *lab);

/**
 * The CIEDE2000 colour difference ΔE00 between two CIELAB colours, with the parametric factors
 * kL = kC = kH = 1.
 */
ORVC_API OrvcStatus_t OrvcDeltaE2000(const OrvcLab_t *lab1, const OrvcLab_t *lab2, double *deltaE);

/**
 * The chromaticity x, y of a Planckian radiator at @p kelvin under the built-in observer; Y of
 * the result is 1.
 * @returns #OrvcErrInvalidArgument when @p kelvin is not above 0.
 */
ORVC_API OrvcStatus_t OrvcPlanckianLocus(double kelvin, OrvcxyY_t *xyY);

/**
 * The correlated colour temperature of the x, y of @p xyY (Y is not used) and its Δuv: the point
 * of the Planckian locus nearest to x, y in CIE 1960 u, v (u = u′, v = ⅔ v′), searched in steps
 * of 5 mired and refined to 1e-7 mired.
 * @returns #OrvcErrUndefined when x, y is not a chromaticity (y ≤ 0, x < 0 or x + y > 1), when
 *          the nearest point of the locus lies outside 1000 K to 100000 K (the method's range),
 *          or when |Δuv| > 0.05 (where CIE 15 gives a correlated colour temperature no meaning).
 */
ORVC_API OrvcStatus_t OrvcCorrelatedColourTemperature(const OrvcxyY_t *xyY, OrvcCCT_t *cct);

/** @} */

#ifdef __cplusplus
}
#endif

#endif /* ORVI_COLOUR_H */
