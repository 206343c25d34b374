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
    OrvcErrNotANumber = -3,       /**< A text is not one decimal number (see OrvcParseNumber()). */
    OrvcErrNumberOutOfRange = -4, /**< A decimal number's magnitude is beyond the largest double. */

    /* -100 to -199: files */

    /* -200 to -299: flicker analysis */
    OrvcErrCaptureFailed = -200,  /**< A light capture of the instrument failed; the instrument's status is in the result. */

    /* -300 to -399: patch loop and patch sources */

    /* -400 to -499: display evaluations */
};
// clang-format on

/**
 * The name of a status code as it is written in this header, such as "OrvcErrUndefined".
 * @param status  any value
 * @returns a static NUL-terminated text, never null: "OrvcUnknownStatus" for a value that is not
 *          a code of this library.
 */
ORVC_API const char *OrvcStatusName(OrvcStatus_t status);

/**
 * A one-sentence description of a status code, for people.
 * @param status  any value
 * @returns a static NUL-terminated text, never null: "Unknown status." for a value that is not a
 *          code of this library.
 */
ORVC_API const char *OrvcStatusText(OrvcStatus_t status);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Numbers
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_numbers Numbers in text
 * @brief The one reader of decimal numbers that the SDK's files and the orvi tool use.
 * @{
 */

/**
 * Reads the @p length bytes at @p text as one decimal number, the same whatever the program's
 * locale: an optional sign, digits with at most one decimal point (at least one digit), and
 * optionally an exponent (`e` or `E`, an optional sign, digits) — `-7.25`, `+.5`, `1E+3`,
 * `3.28e-310`. Nothing else is taken: no blanks, no decimal comma, no hexadecimal form, no
 * `inf` or `nan`. The value is the double nearest to the decimal (subnormal values included);
 * one below the smallest subnormal gives 0 with its sign.
 * @param text    the characters (need not be NUL-terminated; may be null when @p length is 0)
 * @param length  how many bytes of @p text to read
 * @param value   the number, written only on success
 * @returns #OrvcErrInvalidArgument when @p value is null or @p text is null with a length,
 *          #OrvcErrNotANumber when the text is not one decimal number (an empty text included),
 *          #OrvcErrNumberOutOfRange when its magnitude is beyond the largest double.
 */
ORVC_API OrvcStatus_t OrvcParseNumber(const char *text, size_t length, double *value);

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
    double X; /**< X */
    double Y; /**< Y, the luminance (or a relative luminance) */
    double Z; /**< Z */
} OrvcXYZ_t;

/** CIE 1931 chromaticity x, y and the tristimulus value Y. */
typedef struct OrvcxyY_t {
    double x; /**< x = X / (X + Y + Z) */
    double y; /**< y = Y / (X + Y + Z) */
    double Y; /**< Y, the luminance (or a relative luminance) */
} OrvcxyY_t;

/** CIE 1976 uniform chromaticity coordinates u′, v′. */
typedef struct OrvcUpVp_t {
    double u; /**< u′ = 4X / (X + 15Y + 3Z) */
    double v; /**< v′ = 9Y / (X + 15Y + 3Z) */
} OrvcUpVp_t;

/** CIE 1976 L*, a*, b* (CIELAB). */
typedef struct OrvcLab_t {
    double L; /**< lightness L*, 100 for the reference white */
    double a; /**< a*, red (positive) to green (negative) */
    double b; /**< b*, yellow (positive) to blue (negative) */
} OrvcLab_t;

/** A correlated colour temperature and the signed distance from the Planckian locus. */
typedef struct OrvcCCT_t {
    double kelvin; /**< the temperature of the nearest point of the locus in CIE 1960 u, v */
    double duv;    /**< the distance from that point in CIE 1960 u, v; positive above the locus (towards larger v) */
} OrvcCCT_t;

/**
 * Chromaticity from tristimulus values: x = X / (X + Y + Z), y = Y / (X + Y + Z), and Y.
 * @param xyz  the tristimulus values
 * @param xyY  the chromaticity and Y, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a value that is not finite;
 *          #OrvcErrUndefined when X + Y + Z is 0.
 */
ORVC_API OrvcStatus_t OrvcXYZToxyY(const OrvcXYZ_t *xyz, OrvcxyY_t *xyY);

/**
 * Tristimulus values from chromaticity: X = x·Y / y, Y, Z = (1 − x − y)·Y / y.
 * @param xyY  the chromaticity and Y
 * @param xyz  the tristimulus values, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a value that is not finite;
 *          #OrvcErrUndefined when y is 0.
 */
ORVC_API OrvcStatus_t OrvcxyYToXYZ(const OrvcxyY_t *xyY, OrvcXYZ_t *xyz);

/**
 * CIE 1976 u′, v′ from x, y: u′ = 4x / (−2x + 12y + 3), v′ = 9y / (−2x + 12y + 3).
 * @param xyY   the chromaticity (Y is not used)
 * @param upvp  u′ and v′, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or an x or y that is not finite;
 *          #OrvcErrUndefined when −2x + 12y + 3 is 0.
 */
ORVC_API OrvcStatus_t OrvcxyYToUpVp(const OrvcxyY_t *xyY, OrvcUpVp_t *upvp);

/**
 * x, y from CIE 1976 u′, v′: x = 9u′ / (6u′ − 16v′ + 12), y = 4v′ / (6u′ − 16v′ + 12).
 * @param upvp  u′ and v′
 * @param Y     the Y to give the result
 * @param xyY   the chromaticity and @p Y, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a value that is not finite;
 *          #OrvcErrUndefined when 6u′ − 16v′ + 12 is 0.
 */
ORVC_API OrvcStatus_t OrvcUpVpToxyY(const OrvcUpVp_t *upvp, double Y, OrvcxyY_t *xyY);

/**
 * CIELAB relative to a reference white (CIE 15): L* = 116 f(Y/Yn) − 16,
 * a* = 500 (f(X/Xn) − f(Y/Yn)), b* = 200 (f(Y/Yn) − f(Z/Zn)), with f(t) = ∛t above (6/29)³ and
 * f(t) = t / (3 (6/29)²) + 4/29 at or below it.
 * @param xyz    the colour's tristimulus values
 * @param white  the reference white's Xn, Yn, Zn, in the unit of @p xyz
 * @param lab    L*, a*, b*, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer, a value that is not finite or a
 *          value of @p white that is not above 0; #OrvcErrUndefined when a ratio overflows.
 */
ORVC_API OrvcStatus_t OrvcXYZToLab(const OrvcXYZ_t *xyz, const OrvcXYZ_t *white, OrvcLab_t *lab);

/**
 * The CIEDE2000 colour difference ΔE00 (CIE 142) between two CIELAB colours, with the
 * parametric factors kL = kC = kH = 1. It is symmetric in its two colours.
 * @param lab1     the first colour
 * @param lab2     the second colour
 * @param deltaE   ΔE00, 0 or more, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a value that is not finite.
 */
ORVC_API OrvcStatus_t OrvcDeltaE2000(const OrvcLab_t *lab1, const OrvcLab_t *lab2, double *deltaE);

/**
 * The chromaticity of a Planckian radiator under the built-in observer: Planck's law at 1 nm
 * from 380 to 730 nm weighted by x̄, ȳ, z̄.
 * @param kelvin  the radiator's temperature
 * @param xyY     its x, y, with Y set to 1, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a @p kelvin that is not finite
 *          and above 0; #OrvcErrUndefined for a radiator so cold that its radiance in the range
 *          is below what a double holds.
 */
ORVC_API OrvcStatus_t OrvcPlanckianLocus(double kelvin, OrvcxyY_t *xyY);

/**
 * The correlated colour temperature and Δuv of a chromaticity: the point of the Planckian locus
 * (OrvcPlanckianLocus()) nearest to x, y in CIE 1960 u, v (u = u′, v = ⅔ v′), found in steps of
 * 5 mired and refined to 1e-7 mired, and the signed distance from it.
 * @param xyY  the chromaticity (Y is not used)
 * @param cct  the temperature and Δuv, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or an x or y that is not finite;
 *          #OrvcErrUndefined when x, y is not a chromaticity (y ≤ 0, x < 0 or x + y > 1), when
 *          the nearest point of the locus lies outside 1000 K to 100000 K (the method's range:
 *          a 900 K radiator has none), or when |Δuv| > 0.05 (where CIE 15 gives a correlated
 *          colour temperature no meaning).
 */
ORVC_API OrvcStatus_t OrvcCorrelatedColourTemperature(const OrvcxyY_t *xyY, OrvcCCT_t *cct);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Spectra
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_spectra Spectra
 * @brief Spectral radiance on the SDK's grid: 380 to 730 nm at 1 nm, element k at 380 + k nm,
 * the grid of the built-in observer and of the virtual instrument's lights.
 * @{
 */

/** The values of a spectrum on the SDK's grid. */
#define ORVC_SPECTRUM_SAMPLES 351
/** The wavelength of a spectrum's first value, in nanometres (the last is 730 nm). */
#define ORVC_SPECTRUM_FIRST_NM 380

/**
 * The tristimulus values of a spectral radiance under the built-in observer: X = Σ x̄(λ) S(λ)
 * over the grid (1 nm steps), with x̄, ȳ, z̄ the CIE 1931 2° observer times 683.002, so that a
 * radiance in W/(sr·m²·nm) gives Y in cd/m².
 * @param spectrum  #ORVC_SPECTRUM_SAMPLES values
 * @param xyz       X, Y, Z, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a value that is not finite.
 */
ORVC_API OrvcStatus_t OrvcSpectrumXYZ(const double spectrum[ORVC_SPECTRUM_SAMPLES],
                                      OrvcXYZ_t *xyz);

/**
 * Scales a spectrum in place so that its luminance (Y of OrvcSpectrumXYZ()) is @p luminance:
 * a relative spectrum (such as a CIE illuminant's table) becomes a radiance in W/(sr·m²·nm).
 * @param spectrum   #ORVC_SPECTRUM_SAMPLES values, scaled on success and unchanged otherwise
 * @param luminance  the luminance to give it, in cd/m² (0 or more)
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer, a value that is not finite or a
 *          negative @p luminance; #OrvcErrUndefined when the spectrum's luminance is not above 0
 *          (no factor gives it the luminance asked for).
 */
ORVC_API OrvcStatus_t OrvcScaleSpectrumToLuminance(double spectrum[ORVC_SPECTRUM_SAMPLES],
                                                   double luminance);

/**
 * The chromaticity of monochromatic light under the built-in observer: x̄/(x̄ + ȳ + z̄) and
 * ȳ/(x̄ + ȳ + z̄) at @p nm, a point of the spectrum locus.
 * @param nm   a wavelength of the grid, 380 to 730
 * @param xyY  its x, y, with Y set to 1, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a wavelength off the grid.
 */
ORVC_API OrvcStatus_t OrvcSpectralLocus(uint32_t nm, OrvcxyY_t *xyY);

/**
 * CIE standard illuminant D65 on the grid: its relative spectral power (S(560 nm) = 100) from
 * the CIE's 5 nm table, linear between the samples. OrvcScaleSpectrumToLuminance() makes it a
 * light of a given luminance.
 * @param spectrum  #ORVC_SPECTRUM_SAMPLES values, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer.
 */
ORVC_API OrvcStatus_t OrvcIlluminantD65(double spectrum[ORVC_SPECTRUM_SAMPLES]);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Flicker analysis
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_flicker Flicker analysis
 * @brief The flicker of a light from 256-sample captures of the instrument: its frequency with a
 * fraction, percent flicker, the contrast-method percentage, RMS flicker, flicker index and the
 * risk class of IEEE 1789-2015, and a verdict that says when the captures could not tell.
 *
 * #OrvcAnalyseFlicker() is pure: it takes captures and returns the result. #OrvcMeasureFlicker()
 * takes the captures it needs through OrviCaptureBacklight() and analyses them. The guide
 * (docs/measurement.md) gives each metric's definition and its limits on 256 samples.
 * @{
 */

/** The largest number of captures #OrvcAnalyseFlicker() takes. */
#define ORVC_FLICKER_MAX_CAPTURES 8

/** One capture: 256 samples, one every interval × 100 µs (10000 / interval per second). */
typedef struct OrvcFlickerCapture_t {
    uint8_t interval;     /**< 1..255 */
    uint8_t samples[256]; /**< Oldest first, proportional to the light. */
} OrvcFlickerCapture_t;

/** What an analysis could tell. */
typedef enum OrvcFlickerVerdict_t {
    OrvcFlickerMeasured = 0,   /**< A periodic flicker with its fundamental found: every metric holds. */
    OrvcFlickerSteady = 1,     /**< No modulation of detectablePercent or more in any capture. */
    OrvcFlickerTooDim = 2,     /**< No modulation seen, but the light is too dim for the 8-bit captures to show one of 5 %: the light may flicker. */
    OrvcFlickerSaturated = 3,  /**< A capture reached the top of its range (3 samples or more at 255): the flicker cannot be measured. */
    OrvcFlickerBeyondRange = 4 /**< A modulation was seen but its fundamental was not found below 5 kHz consistently at all rates (a higher or aperiodic flicker). */
} OrvcFlickerVerdict_t;

/** Risk classes of the recommended practice of IEEE 1789-2015 (modulation % against f). */
typedef enum OrvcIeee1789Class_t {
    OrvcIeee1789Undefined = 0, /**< No frequency: the verdict is not #OrvcFlickerMeasured. */
    OrvcIeee1789NoEffect = 1,  /**< No observable effect: below 0.01·f % under 90 Hz, 0.0333·f % from 90 to 3000 Hz, any modulation above 3000 Hz. */
    OrvcIeee1789LowRisk = 2,   /**< Low risk: below 0.025·f % under 90 Hz, 0.08·f % from 90 to 1250 Hz, any modulation above 1250 Hz. */
    OrvcIeee1789Risk = 3       /**< Beyond the low-risk level. */
} OrvcIeee1789Class_t;

/** The result of a flicker analysis. The numbers hold only where the verdict says so. */
typedef struct OrvcFlickerResult_t {
    /** What the analysis could tell; the numbers below say when they hold. */
    OrvcFlickerVerdict_t verdict;
    /** Fundamental frequency in Hz with its fraction (#OrvcFlickerMeasured), else 0. */
    double frequencyHz;
    /** Percent flicker (modulation depth), 100 (max − min) / (max + min) of the light. */
    double percentFlicker;
    /** The contrast method's percentage: 100 (max − min) / mean, peak-to-peak (AC) over mean
     *  (DC); for a sine it is twice the percent flicker. */
    double contrastPercent;
    /** RMS flicker: 100 × the standard deviation of the light over its mean. */
    double rmsPercent;
    /** Flicker index: the light's area above its mean over the whole area, over whole periods. */
    double flickerIndex;
    /** The class of frequencyHz and percentFlicker (#OrvcIeee1789Undefined unless measured). */
    OrvcIeee1789Class_t ieee1789;
    /** The smallest percent flicker the captures would have shown, from their mean level: for
     *  every verdict. */
    double detectablePercent;
    /** Mean sample level of the captures (0..255). */
    double meanLevel;
    /** The instrument's status when a capture failed (#OrvcErrCaptureFailed), else 0. */
    int32_t instrumentStatus;
} OrvcFlickerResult_t;

/**
 * Analyse captures of one light (pure: no instrument is involved). At least one capture must
 * hold several periods of the flicker; the frequency is taken from the capture that shows its
 * fundamental unfolded with four periods or more and confirmed at the folded place in every
 * other capture that shows a modulation, then refined from the capture whose rate folds the
 * fewest harmonics near it. The other metrics come from the capture with the most samples per
 * period among those holding two whole periods or more.
 * @param captures The captures, any order; intervals 1..255.
 * @param count 1..#ORVC_FLICKER_MAX_CAPTURES.
 * @param[out] result The result; written on #OrvcOk.
 * @param why A sentence on #OrvcErrInvalidArgument; may be null.
 * @param whySize Its size; may be 0.
 * @returns #OrvcOk with the verdict in the result, or #OrvcErrInvalidArgument.
 */
ORVC_API OrvcStatus_t OrvcAnalyseFlicker(const OrvcFlickerCapture_t *captures, size_t count,
                                         OrvcFlickerResult_t *result, char *why, size_t whySize);

/**
 * Measure the flicker of the light in front of an instrument: captures at 10000, 1428.6 and 250
 * samples per second, and one more at the rate that puts eight periods of the frequency they find
 * in 256 samples, then #OrvcAnalyseFlicker(). About 1.2 s of instrument time plus the last
 * capture (25.6 ms × its interval) and five exchanges per capture.
 * @param handle An instrument handle of liborvi with firmware 538 or later.
 * @param[out] result The result; written on #OrvcOk and on #OrvcErrCaptureFailed (the
 *        instrument's status in instrumentStatus, the other fields 0).
 * @param why A sentence on failure; may be null.
 * @param whySize Its size; may be 0.
 * @returns #OrvcOk, #OrvcErrInvalidArgument for a null result, or #OrvcErrCaptureFailed.
 */
ORVC_API OrvcStatus_t OrvcMeasureFlicker(void *handle, OrvcFlickerResult_t *result, char *why,
                                         size_t whySize);

/**
 * The IEEE 1789-2015 class of a flicker of @p hertz at @p percentFlicker (see
 * #OrvcIeee1789Class_t for the boundaries).
 * @param hertz The flicker's frequency in Hz, above 0.
 * @param percentFlicker Its percent flicker (modulation depth), 0..100.
 * @param[out] ieeeClass The class; written on #OrvcOk.
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null output, a frequency not above 0 or a
 *          percentage outside 0..100.
 */
ORVC_API OrvcStatus_t OrvcIeee1789Classify(double hertz, double percentFlicker,
                                           OrvcIeee1789Class_t *ieeeClass);

/** @} */

#ifdef __cplusplus
}
#endif

#endif /* ORVI_COLOUR_H */
