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
    OrvcErrFileOpen = -100,        /**< The file does not exist or cannot be opened or read. */
    OrvcErrFileNotRegular = -101,  /**< The path names a directory, a pipe or a device, not a regular file (it is never opened). */
    OrvcErrFileTooLarge = -102,    /**< The file or text is larger than its reader takes (#ORVC_CGATS_MAX_SIZE). */
    OrvcErrFileSyntax = -103,      /**< The text is not a well-formed CGATS file or spectrum text (it is empty, or a line is malformed or contradicts another); the reason names the line. */
    OrvcErrFileType = -104,        /**< The file is CGATS of another type than the reader takes, such as a CCMX given as a CCSS. */
    OrvcErrFileContent = -105,     /**< The file is well-formed but its content is unusable: a field or keyword missing or contradicting another, a value that is not a number or out of range; the reason names it. */
    OrvcErrTextNotWritable = -106, /**< A text cannot be written into a CGATS file: a line break or other control character, both kinds of quote, a name that is no CGATS name, or too long. */
    OrvcErrBufferTooSmall = -107,  /**< The output buffer is too small; the size needed was returned. */
    OrvcErrFileWrite = -108,       /**< The file cannot be written. */

    /* -200 to -299: flicker analysis */
    OrvcErrCaptureFailed = -200,  /**< A light capture of the instrument failed; the instrument's status is in the result. */

    /* -300 to -399: patch loop and patch sources */
    OrvcErrPatchSource = -300,    /**< The patch source could not show a patch (the window was closed, the command failed); the sentence says why. */
    OrvcErrMeasurement = -301,    /**< The instrument failed a reading (unplugged, timed out, refused); the sentence names its status. */
    OrvcErrStopped = -302,        /**< The caller's callback stopped the run. */
    OrvcErrNotSettled = -303,     /**< The display's light did not settle within the longest wait measured for. */
    OrvcErrPatchWindowNotOpened = -350,  /**< No browser page opened the patch window's address in time. */
    OrvcErrPatchWindowClosed = -351,     /**< The patch window's page was closed or stopped asking for colours, or the window was closed. */
    OrvcErrPatchWindowNotPainted = -352, /**< The patch window's page did not confirm a colour in time. */
    OrvcErrPatchWindowServer = -353,     /**< The patch window's server could not start on the loopback address. */

    /* -400 to -499: display evaluations */
    OrvcErrProfile = -400,        /**< Little CMS could not build the ICC profile, or the bytes are no RGB display profile it can use. */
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

/**
 * Reads a spectrum text onto the grid: one sample a line, a wavelength in nanometres and a value
 * (a radiance in W/(sr·m²·nm), or relative), separated by blanks, tabs, a comma or a semicolon,
 * each number as OrvcParseNumber() reads it; blank lines and lines that start with `#` are left
 * out. The wavelengths rise from line to line and the samples cover 380 to 730 nm; the grid's
 * values are linear between the two samples around them (a sample on a grid wavelength gives its
 * own value). A line may be 1024 characters long, without a NUL byte; a text 100000 lines.
 * @param text      the bytes of the text (need not be NUL-terminated; may be null when @p size is 0)
 * @param size      how many bytes
 * @param source    the text's name in the reasons, such as its path (null: "spectrum text")
 * @param spectrum  #ORVC_SPECTRUM_SAMPLES values, written only on success
 * @param why       the reason of a failure, which names the source and the line (may be null)
 * @param whySize   the size of @p why in bytes (may be 0)
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null @p spectrum, or a null @p text with a
 *          size; #OrvcErrFileSyntax for a line that is not two numbers (a decimal comma makes it
 *          three), is too long or holds a NUL byte; #OrvcErrFileTooLarge for more lines than that;
 *          #OrvcErrFileContent for a value that is not finite, a negative value, wavelengths
 *          that do not rise, or samples that do not cover the grid.
 */
ORVC_API OrvcStatus_t OrvcSpectrumReadText(const void *text, size_t size, const char *source,
                                           double spectrum[ORVC_SPECTRUM_SAMPLES], char *why,
                                           size_t whySize);

/**
 * Reads a spectrum file (path in UTF-8, at most #ORVC_CGATS_MAX_SIZE bytes): a CGATS spectral
 * file when its name ends in `.sp`, whose one table holds one set (read as
 * OrvcCgatsSpectrum() reads it), and otherwise a spectrum text (OrvcSpectrumReadText()). The
 * reasons name the path.
 * @param path      the file
 * @param spectrum  #ORVC_SPECTRUM_SAMPLES values, written only on success
 * @param why       the reason of a failure (may be null)
 * @param whySize   the size of @p why in bytes (may be 0)
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer; #OrvcErrFileOpen;
 *          #OrvcErrFileNotRegular; #OrvcErrFileTooLarge; #OrvcErrFileSyntax and
 *          #OrvcErrFileContent as OrvcSpectrumReadText() and OrvcCgatsRead() give them, and
 *          #OrvcErrFileContent for a CGATS file of more than one set or table.
 */
ORVC_API OrvcStatus_t OrvcSpectrumReadFile(const char *path,
                                           double spectrum[ORVC_SPECTRUM_SAMPLES], char *why,
                                           size_t whySize);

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
    OrvcFlickerMeasured = 0,   /**< A periodic flicker with its fundamental found: the frequency holds, and each metric that is not NaN (those its captures' phases cannot give are; see phasesMet). */
    OrvcFlickerSteady = 1,     /**< No modulation of detectablePercent or more in any capture. */
    OrvcFlickerTooDim = 2,     /**< No modulation seen, but the light is too dim for the 8-bit captures to show one of 5 %: the light may flicker. */
    OrvcFlickerSaturated = 3,  /**< A capture reached the top of its range (3 samples or more at 255): the flicker cannot be measured. */
    OrvcFlickerBeyondRange = 4 /**< A modulation was seen but no frequency below 5 kHz at which the captures repeat (an aperiodic flicker, or pulses shorter than the 100 µs between samples that the captures catch too rarely). */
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
    /** Percent flicker (modulation depth), 100 (max − min) / (max + min) of the light; NaN where
     *  the captures meet fewer than 5 phases of a period (phasesMet) and the waveform's shape,
     *  so its extremes, cannot be told. */
    double percentFlicker;
    /** The contrast method's percentage: 100 (max − min) / mean, peak-to-peak (AC) over mean
     *  (DC); for a sine it is twice the percent flicker. NaN as flickerIndex is. */
    double contrastPercent;
    /** RMS flicker: 100 × the standard deviation of the light over its mean. NaN as flickerIndex
     *  is. */
    double rmsPercent;
    /** Flicker index: the light's area above its mean over the whole area, over whole periods.
     *  NaN where phasesMet is under 25 × the depth 2 p / (100 + p) (p the percent flicker; or p
     *  is NaN) and the waveform is not smooth (nearly all of it in the fundamental): b phases
     *  show the share of a period at each level only to about 1 / (2 b), which moves the index
     *  by about depth / (2 b), more than 0.02 there. */
    double flickerIndex;
    /** The class of frequencyHz and percentFlicker (#OrvcIeee1789Undefined unless measured, or
     *  where percentFlicker is NaN). */
    OrvcIeee1789Class_t ieee1789;
    /** The smallest percent flicker the captures would have shown, from their mean level: for
     *  every verdict. */
    double detectablePercent;
    /** Mean sample level of the captures (0..255). */
    double meanLevel;
    /** The instrument's status when a capture failed (#OrvcErrCaptureFailed), else 0. */
    int32_t instrumentStatus;
    /** The distinct phases of a period that the capture giving RMS flicker and the flicker index
     *  meets, up to 32 (its phase bins; fewer where the period is a short whole fraction of the
     *  100 µs sampling grid: 2000 Hz meets 5); 0 unless measured. */
    int32_t phasesMet;
} OrvcFlickerResult_t;

/**
 * Analyse captures of one light (pure: no instrument is involved). At least one capture must
 * hold several periods of the flicker. The candidates for the fundamental are the captures' own
 * fundamentals (each from a capture holding four periods or more), those confirmed at their
 * folded place in the other captures first; each is moved to where the captures, laid over its
 * periods, repeat best, and the fundamental is the candidate at which they repeat (judged by two
 * captures holding a period of it, or by the fastest one), the most captures judging, the
 * highest of those. Percent flicker and the contrast percentage take the extremes of the waveform
 * the whole periods average to (the mean of the samples at each phase), so sample noise does not
 * widen them; RMS flicker and flicker index come from the samples over whole periods of the
 * capture, of those holding two periods or more, whose samples meet the most phases of a period
 * (then the one with the most samples per period). A dark level whose samples are mostly 0 reads
 * as 0 (its noise is cut off there). A period that is a/b of the 100 µs grid (1000 Hz: 10 phases)
 * is met at b phases by every capture: a metric those phases cannot give to its accuracy is NaN
 * (see #OrvcFlickerResult_t), and a pulse narrower than a phase may never be sampled
 * (docs/measurement.md lists these limits and those near 2.5 kHz).
 * Every capture samples on the instrument's 100 µs grid: a flicker at f above 5 kHz gives exactly
 * the samples of its fold |f − 10 kHz × round(f / 10 kHz)|, and is reported as that frequency.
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
 * in 256 samples, or a slower one (down to 250 per second) whose samples drift through nearly
 * every phase of a period close to a whole number of sampling intervals, then
 * #OrvcAnalyseFlicker(). Where the first three cannot tell the frequency from a mirror of it
 * about a quarter or half of a capture's rate (2494 Hz and 2509 Hz about 2500 Hz), one more
 * capture first, at the shortest interval from 200 µs whose samples tell the two apart. About
 * 1.2 s of instrument time plus the last captures (25.6 ms × their interval, at most about 1 s
 * unless eight periods need more) and five exchanges per capture.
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

/* ---------------------------------------------------------------------------------------------
 * Patch sources
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_patch_source Patch sources
 * @brief What shows the patches of a run: a display, a window, a pattern generator, a person.
 * @{
 */

/** Where a patch is shown. */
typedef enum OrvcPatchArea_t {
    OrvcPatchFull = 0,   /**< the whole screen */
    OrvcPatchWindow = 1, /**< a centred window of OrvcPatch_t::windowPercent of the screen's area */
    OrvcPatchCell = 2    /**< one cell of a grid of OrvcPatch_t::columns x OrvcPatch_t::rows */
} OrvcPatchArea_t;

/** One patch of a run. */
typedef struct OrvcPatch_t {
    double rgb[3];          /**< device RGB, each 0..1 */
    uint32_t index;         /**< this patch, from 0 */
    uint32_t count;         /**< the patches in the run */
    OrvcPatchArea_t area;   /**< where it is shown */
    double windowPercent;   /**< #OrvcPatchWindow: the window's area in percent of the screen */
    uint32_t columns;       /**< #OrvcPatchCell: the grid's columns */
    uint32_t rows;          /**< #OrvcPatchCell: the grid's rows */
    uint32_t column;        /**< #OrvcPatchCell: the cell's column, from 0 (the left) */
    uint32_t row;           /**< #OrvcPatchCell: the cell's row, from 0 (the top) */
} OrvcPatch_t;

/** Shows patches: the patch loop calls show for each patch of a run and finish at its end. */
typedef struct OrvcPatchSource_t {
    void *context; /**< handed back to every call */
    /** Shows the patch; returns #OrvcOk once it is on the screen (painted/presented), or a
        negative status with a sentence in why (e.g. the window was closed). */
    OrvcStatus_t (*show)(void *context, const OrvcPatch_t *patch, char *why, size_t whySize);
    /** May be null: called once when the run ends, whatever its outcome. */
    void (*finish)(void *context);
} OrvcPatchSource_t;

/** @} */

/* ---------------------------------------------------------------------------------------------
 * The patch loop
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_patches The patch loop
 * @brief Show a colour on a display, wait until it has settled, measure it, go on.
 *
 * The display is driven through a patch source (#OrvcPatchSource_t): the virtual display
 * (orvi_virtual.h), a command run before each reading, the browser patch window, or an
 * application's own window. The instrument is any handle of orvi.h, opened.
 *
 * Threads: a run blocks on the caller's thread; the source's functions and the callbacks are
 * called from it. The instrument must not be used by another thread during the run.
 * @{
 */

/** One measured patch. */
typedef struct OrvcPatchReading_t {
    OrvcXYZ_t xyz;             /**< As the instrument reports it through its current calibration
                                    (absolute: cd/m² with the SDK's calibrations). */
    double integrationSeconds; /**< The integration time of the reading kept. */
    double repeatabilityY;     /**< #OrvcPatchLoopOptions_t::precision runs: the estimated relative
                                    standard deviation of Y at that time; 0 otherwise. */
} OrvcPatchReading_t;

/** How a run waits and measures. Zero-initialise it, then set what you need. */
typedef struct OrvcPatchLoopOptions_t {
    /** Milliseconds to wait after the source has shown a patch and before it is measured. */
    uint32_t settleMs;
    /** Above 0: the integration time of every reading (seconds); 0 keeps the instrument's. */
    double integrationSeconds;
    /** Above 0: pick each patch's integration time so that the relative standard deviation of Y
        reaches this (0.001 is 0.1 %): a short first reading of probeSeconds, then one of the time
        the estimate asks for, from probeSeconds to maxIntegrationSeconds. The estimate is the
        count resolution of a frequency reading, so these runs measure in the frequency mode;
        the instrument's mode and integration time are put back at the end. */
    double precision;
    double probeSeconds;          /**< 0: 0.05 s. */
    double maxIntegrationSeconds; /**< 0: 10 s. */
    /** May be null (then the run sleeps for real): waits this many milliseconds, in the time of
        the instrument's world (OrviVirtualBusWait() for the virtual bus). */
    void (*wait)(void *context, uint32_t milliseconds);
    void *waitContext; /**< Handed to wait. */
    /** May be null: called with each patch as soon as it is measured (to save it at once); any
        status but #OrvcOk stops the run with #OrvcErrStopped. */
    OrvcStatus_t (*measured)(void *context, const OrvcPatch_t *patch,
                             const OrvcPatchReading_t *reading);
    void *measuredContext; /**< Handed to measured. */
} OrvcPatchLoopOptions_t;

/**
 * Measure patches one after the other: show each through the source, wait settleMs, measure,
 * report it to the measured callback and into @p readings. A patch whose count is 0 is passed
 * on with index set to its place in @p patches and count to @p count; one whose count is set
 * keeps its index and count (a run that goes on with the rest of a longer set numbers its
 * patches as in the whole set). The source's finish is called once at the end, whatever the
 * outcome.
 * @param instrument An opened instrument handle of orvi.h.
 * @param source The patch source; its show must be set.
 * @param patches @p count patches.
 * @param count How many; 0 measures nothing.
 * @param options May be null: no wait, the instrument's integration time.
 * @param[out] readings May be null; else @p count readings, written up to the patch that failed.
 * @param[out] done May be null; the patches measured (all of them on success).
 * @param[out] why The reason of a failure, naming the patch.
 * @param whySize Its size.
 * @returns #OrvcOk; #OrvcErrInvalidArgument (nothing shown) for a null source, show or patches
 *          with a count, or an RGB value outside 0..1 or a negative or non-finite option;
 *          #OrvcErrPatchSource, #OrvcErrMeasurement or #OrvcErrStopped at the patch that failed;
 *          what came before it stays measured and reported.
 */
ORVC_API OrvcStatus_t OrvcMeasurePatches(void *instrument, const OrvcPatchSource_t *source,
                                         const OrvcPatch_t *patches, uint32_t count,
                                         const OrvcPatchLoopOptions_t *options,
                                         OrvcPatchReading_t *readings, uint32_t *done, char *why,
                                         size_t whySize);

/**
 * Measure how long the display takes to settle, once: white for a second, then black read in
 * short readings until Y stays within 1 % of the white-black range of its end value, then white
 * again the same way. The result is the longer of the two, from the moment the source had
 * shown the colour, rounded up to whole milliseconds. The source's finish is not called: the
 * same source goes on to show the patch run.
 * @param instrument An opened instrument handle of orvi.h.
 * @param source The patch source.
 * @param readingSeconds The short readings' integration time; 0: 0.02 s.
 * @param maxMs The longest settling time looked for; 0: 2000 ms.
 * @param wait As OrvcPatchLoopOptions_t::wait; may be null.
 * @param waitContext Its context.
 * @param[out] settleMs The settling time.
 * @param[out] why The reason of a failure.
 * @param whySize Its size.
 * @returns #OrvcOk; #OrvcErrInvalidArgument; #OrvcErrPatchSource; #OrvcErrMeasurement;
 *          #OrvcErrNotSettled when the light still moved after maxMs. The instrument's integration
 *          time and mode are put back.
 */
ORVC_API OrvcStatus_t OrvcMeasureSettleTime(void *instrument, const OrvcPatchSource_t *source,
                                            double readingSeconds, uint32_t maxMs,
                                            void (*wait)(void *context, uint32_t milliseconds),
                                            void *waitContext, uint32_t *settleMs, char *why,
                                            size_t whySize);

/**
 * A patch source that runs a program before each reading, with no shell: the template's words
 * become its arguments, each "{r}", "{g}", "{b}" in a word replaced by that channel in 0..1
 * (six decimals) and each "{r8}", "{g8}", "{b8}" by it in 0..255 (rounded); a template with
 * none of them gets r, g, b appended as three arguments. The patch counts as shown when the
 * program exits with status 0; any other end stops the run with a sentence.
 * @param argv The template: the program (looked up in PATH when it has no folder) and its
 *        arguments; @p argc words, copied.
 * @param argc At least 1.
 * @param[out] source Filled in; release it with OrvcReleaseCommandPatchSource().
 * @returns #OrvcOk, or #OrvcErrInvalidArgument.
 */
ORVC_API OrvcStatus_t OrvcCommandPatchSource(const char *const *argv, uint32_t argc,
                                             OrvcPatchSource_t *source);
/**
 * Free what OrvcCommandPatchSource() keeps; the source may not be used afterwards.
 * @param source A source it filled in; others are left alone.
 */
ORVC_API void OrvcReleaseCommandPatchSource(OrvcPatchSource_t *source);

/**
 * Split a command line into words as a POSIX shell splits a simple command, without running a
 * shell: blanks separate words; single quotes keep everything literally; double quotes keep
 * everything but \" and \\; a backslash outside quotes keeps the next character. Nothing is
 * expanded ($, *, ~, ; and | are ordinary characters).
 * @param line The text.
 * @param[out] words Receives the words one after the other, each NUL-terminated.
 * @param wordsSize Size of @p words.
 * @param[out] count The number of words.
 * @param[out] why The reason of a failure.
 * @param whySize Its size.
 * @returns #OrvcOk; #OrvcErrInvalidArgument for an unclosed quote, no word at all, or words that
 *          do not fit.
 */
ORVC_API OrvcStatus_t OrvcSplitCommandLine(const char *line, char *words, size_t wordsSize,
                                           uint32_t *count, char *why, size_t whySize);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Patch window in a browser
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_patch_window Patch window in a browser
 * @brief Patches shown by a web page that the library serves on this computer.
 *
 * OrvcPatchWindowOpen() starts a small HTTP server on 127.0.0.1 only, on a free port, and
 * gives the address to open in a browser: `http://127.0.0.1:PORT/TOKEN/`, where TOKEN is 128
 * bits from the system's cryptographic random source. Requests without the token get 404 and
 * change nothing. The page (plain HTML and JavaScript) fills the area of each patch with its
 * colour as the 8-bit sRGB value round(255 · value) per channel, paints the rest of the page
 * black, and confirms the colour once the browser has presented the frame that shows it; the
 * source's show returns then. A window of p % is centred and has the page's shape (each side
 * √(p/100) of the page's); grid columns count from the left, rows from the top. A click on the
 * page makes it fill the screen.
 *
 * Browsers convert CSS colours from sRGB to the display's profile when the system has one;
 * to measure the display's own response, start the browser with `--force-color-profile=srgb`
 * (Chromium) or give the display an sRGB profile.
 *
 * The page asks for each colour by long polling: it sends a request that the server answers
 * with the next patch as soon as there is one (or empty after at most a third of the poll
 * time-out), so every request also tells the server that the page is alive, and the next
 * request after a patch is its confirmation. A page that leaves says so at once; a page that
 * stops asking for a poll time-out counts as closed.
 *
 * Threads: the server answers from threads of its own until OrvcPatchWindowClose(). The
 * source's show and finish are called by one thread at a time; OrvcPatchWindowClose() must not
 * overlap them.
 * @{
 */

/** How long a patch window waits for the browser, in milliseconds; 0 takes the default. */
typedef struct OrvcPatchWindowOptions_t {
    /** For a page to open the address before the first patch of a run (default 120000). */
    uint32_t openTimeoutMs;
    /** A page that has not asked for a colour for this long is closed (default 5000, at least 50). */
    uint32_t pollTimeoutMs;
    /** For the page to confirm that a colour is on the screen (default 10000). */
    uint32_t paintTimeoutMs;
} OrvcPatchWindowOptions_t;

/** A patch window: its server and the state of its page. */
typedef struct OrvcPatchWindow_t OrvcPatchWindow_t;

/** The size of an address buffer that every patch window's address fits, NUL included. */
#define ORVC_PATCH_WINDOW_URL_SIZE 64

/**
 * Starts a patch window's server and gives its address.
 * @param options the time-outs; null takes every default
 * @param window receives the window, to close with OrvcPatchWindowClose()
 * @param url receives the address to open in a browser, NUL-terminated
 * @param urlSize the size of @p url, at least #ORVC_PATCH_WINDOW_URL_SIZE
 * @param why receives the reason of a failure (may be null)
 * @param whySize the size of @p why
 * @returns #OrvcErrInvalidArgument when @p window or @p url is null, @p urlSize is too small or
 *          the poll time-out is below 50 ms; #OrvcErrPatchWindowServer when no port of
 *          127.0.0.1 could be bound or the random source failed. On failure *window is null
 *          (when @p window is given) and nothing is left running.
 */
ORVC_API OrvcStatus_t OrvcPatchWindowOpen(const OrvcPatchWindowOptions_t *options,
                                          OrvcPatchWindow_t **window, char *url, size_t urlSize,
                                          char *why, size_t whySize);

/**
 * Fills @p source with the window's patch source, valid until OrvcPatchWindowClose().
 *
 * Its show checks the patch (#OrvcErrInvalidArgument: a value outside 0..1 or not finite, a
 * window outside (0, 100] %, a cell outside its grid, an unknown area), then waits for a page
 * when the run has none yet (its first patch, or the first after finish): up to the open
 * time-out, else #OrvcErrPatchWindowNotOpened. It sends the patch and returns #OrvcOk once the
 * page has confirmed it; #OrvcErrPatchWindowClosed when the page left, stopped asking for the
 * poll time-out, or had done so earlier in the run; #OrvcErrPatchWindowNotPainted when the
 * page asks but does not confirm within the paint time-out (a tab in the background draws
 * nothing). Every failure comes with a sentence. Its finish ends the run: the page goes dark,
 * says so, and stays ready for another run.
 * @param window a window from OrvcPatchWindowOpen()
 * @param source receives the window's patch source
 * @returns #OrvcErrInvalidArgument when a pointer is null.
 */
ORVC_API OrvcStatus_t OrvcPatchWindowSource(OrvcPatchWindow_t *window, OrvcPatchSource_t *source);

/**
 * Stops the server (the page then says that the window has closed) and frees the window.
 * @param window a window from OrvcPatchWindowOpen(); null is ignored
 */
ORVC_API void OrvcPatchWindowClose(OrvcPatchWindow_t *window);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * CGATS files
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_cgats CGATS files
 * @brief CGATS text files (the exchange format of colour measurement data) read and written
 * through Little CMS: tables of keywords, named fields and sets of cells.
 *
 * A reader takes the bytes of a file in a buffer (`text`, `size`; `source` names it in the
 * reasons, such as its path) or a file by its path (UTF-8). It refuses, with a reason that names
 * the file and the line (or the set and field) and never by aborting: an empty text; a first
 * line that names no CGATS type; a line that is neither a keyword with one value nor a section
 * word; a repeated keyword; a `NUMBER_OF_FIELDS` or `NUMBER_OF_SETS` that is not a whole number
 * from 1 to 32766, comes after the section it counts, or differs from the fields named or the sets
 * read (the sets are counted from the data, never taken from the claim); a set with another
 * number of values than there are fields; a quote that is not closed on its line; a control
 * character, or a byte outside printable ASCII outside quotes and comments; a missing
 * `BEGIN_DATA_FORMAT`, `END_DATA_FORMAT`, `BEGIN_DATA` or `END_DATA`; an `.INCLUDE` of another
 * file; a text larger than #ORVC_CGATS_MAX_SIZE; a path that is a directory, a pipe or a device.
 * A file may hold several tables, each starting with its type line. Keyword values and cells are
 * kept exactly as written (numbers are not re-printed). docs/file-formats.md states the rules.
 *
 * A writer quotes each keyword value (in single quotes when it holds a double quote) and each cell
 * that needs it, and refuses what no quoting can hold (#OrvcErrTextNotWritable): a line break or
 * other control character, both kinds of quote (a cell: a double quote and a blank), names that
 * are not CGATS names (a letter or _, then letters, digits and _). #OrvcCgatsFormatNumber writes
 * numbers round-trip exact. Writing to a buffer follows one rule: @p size bytes at @p text, the
 * size needed (the NUL included) in @p needed; #OrvcErrBufferTooSmall when it does not fit, with
 * @p needed set (@p text may then be null with @p size 0).
 *
 * The objects keep no global state: distinct objects may be used from distinct threads.
 * @{
 */

/** The largest text or file a reader takes: 16 MiB. */
#define ORVC_CGATS_MAX_SIZE (16u << 20)
/** Room for any number #OrvcCgatsFormatNumber writes, its NUL included. */
#define ORVC_NUMBER_TEXT_SIZE 32

/** A CGATS document: one or more tables (opaque; #OrvcCgatsFree releases it). */
typedef struct OrvcCgats_t OrvcCgats_t;
/** One table of a document, owned by it: valid until the document is freed. */
typedef struct OrvcCgatsTable_t OrvcCgatsTable_t;

/**
 * Reads a CGATS text (see the group's rules).
 * @param text     the bytes of the file (need not be NUL-terminated; may be null when @p size is 0)
 * @param size     how many bytes
 * @param source   the file's name in the reasons (null: "CGATS text")
 * @param cgats    the document, on success; release it with #OrvcCgatsFree
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns #OrvcOk; #OrvcErrInvalidArgument when @p cgats is null or @p text is null with a
 *          @p size; #OrvcErrFileTooLarge; #OrvcErrFileSyntax.
 */
ORVC_API OrvcStatus_t OrvcCgatsRead(const void *text, size_t size, const char *source,
                                    OrvcCgats_t **cgats, char *why, size_t whySize);

/**
 * Reads a CGATS file by its path, as #OrvcCgatsRead; the reasons name the path.
 * @param path     the file (UTF-8)
 * @param cgats    the document, on success; release it with #OrvcCgatsFree
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns as #OrvcCgatsRead, and #OrvcErrFileOpen, #OrvcErrFileNotRegular.
 */
ORVC_API OrvcStatus_t OrvcCgatsReadFile(const char *path, OrvcCgats_t **cgats, char *why,
                                        size_t whySize);

/**
 * A new document without tables, for writing.
 * @param cgats  the document; release it with #OrvcCgatsFree
 * @returns #OrvcOk; #OrvcErrInvalidArgument when @p cgats is null.
 */
ORVC_API OrvcStatus_t OrvcCgatsCreate(OrvcCgats_t **cgats);

/**
 * Releases a document and its tables.
 * @param cgats  the document (null is allowed)
 */
ORVC_API void OrvcCgatsFree(OrvcCgats_t *cgats);

/**
 * The number of tables of a document.
 * @param cgats  the document
 * @returns the count; 0 for null.
 */
ORVC_API uint32_t OrvcCgatsTableCount(const OrvcCgats_t *cgats);

/**
 * A table of a document.
 * @param cgats  the document
 * @param index  the table, from 0
 * @returns the table, or null when there is no such table.
 */
ORVC_API OrvcCgatsTable_t *OrvcCgatsTableAt(OrvcCgats_t *cgats, uint32_t index);

/**
 * Appends a table for writing.
 * @param cgats      the document
 * @param sheetType  its CGATS type, the first line (such as "CCMX" or "CGATS.17"): letters,
 *                   digits, _, . and -, at most 64, not starting with a digit
 * @param table      the new table (may be null)
 * @param why        the reason of a failure (may be null)
 * @param whySize    the bytes at @p why
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null argument or a 65th table;
 *          #OrvcErrTextNotWritable for a type that is not one.
 */
ORVC_API OrvcStatus_t OrvcCgatsAddTable(OrvcCgats_t *cgats, const char *sheetType,
                                        OrvcCgatsTable_t **table, char *why, size_t whySize);

/**
 * A table's CGATS type.
 * @param table  the table
 * @returns the type as read or given; null for a null table.
 */
ORVC_API const char *OrvcCgatsSheetType(const OrvcCgatsTable_t *table);

/**
 * The number of keywords of a table. NUMBER_OF_FIELDS and NUMBER_OF_SETS are not among them (the
 * fields and sets give them).
 * @param table  the table
 * @returns the count; 0 for null.
 */
ORVC_API uint32_t OrvcCgatsKeywordCount(const OrvcCgatsTable_t *table);

/**
 * A keyword of a table, in file order.
 * @param table  the table
 * @param index  the keyword, from 0
 * @param name   its name (owned by the table)
 * @param value  its value (owned by the table)
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or an index out of range.
 */
ORVC_API OrvcStatus_t OrvcCgatsKeywordAt(const OrvcCgatsTable_t *table, uint32_t index,
                                         const char **name, const char **value);

/**
 * The value of a keyword.
 * @param table  the table
 * @param name   the keyword's name, compared without regard to case
 * @returns the value (owned by the table), or null when the table has no such keyword.
 */
ORVC_API const char *OrvcCgatsKeyword(const OrvcCgatsTable_t *table, const char *name);

/**
 * Sets a keyword: replaces the value of one of that name or appends it.
 * @param table    the table
 * @param name     a CGATS name, not reserved (NUMBER_OF_FIELDS, NUMBER_OF_SETS, KEYWORD and the
 *                 section words are)
 * @param value    the text ("" is allowed)
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null argument; #OrvcErrTextNotWritable for a
 *          name that is not allowed or a value no quoting can hold.
 */
ORVC_API OrvcStatus_t OrvcCgatsSetKeyword(OrvcCgatsTable_t *table, const char *name,
                                          const char *value, char *why, size_t whySize);

/**
 * The number of fields of a table's data format.
 * @param table  the table
 * @returns the count; 0 for null.
 */
ORVC_API uint32_t OrvcCgatsFieldCount(const OrvcCgatsTable_t *table);

/**
 * The name of a field.
 * @param table  the table
 * @param index  the field, from 0
 * @returns the name (owned by the table), or null when there is no such field.
 */
ORVC_API const char *OrvcCgatsField(const OrvcCgatsTable_t *table, uint32_t index);

/**
 * The column of a field.
 * @param table  the table
 * @param name   the field's name, compared without regard to case
 * @returns its index from 0, or -1 when the table has no such field.
 */
ORVC_API int32_t OrvcCgatsFindField(const OrvcCgatsTable_t *table, const char *name);

/**
 * Sets the data format of a table that has no sets yet.
 * @param table    the table
 * @param count    the number of fields, 1 to 32766
 * @param names    @p count CGATS names, no two alike
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null argument or a table with sets;
 *          #OrvcErrTextNotWritable for a count or a name that is not allowed.
 */
ORVC_API OrvcStatus_t OrvcCgatsSetFields(OrvcCgatsTable_t *table, uint32_t count,
                                         const char *const *names, char *why, size_t whySize);

/**
 * The number of sets (rows) of a table.
 * @param table  the table
 * @returns the count; 0 for null.
 */
ORVC_API uint32_t OrvcCgatsSetCount(const OrvcCgatsTable_t *table);

/**
 * A cell as written.
 * @param table  the table
 * @param set    the set, from 0
 * @param field  the field, from 0
 * @returns the text (owned by the table), or null out of range.
 */
ORVC_API const char *OrvcCgatsCell(const OrvcCgatsTable_t *table, uint32_t set, uint32_t field);

/**
 * A cell as a number: the whole cell must be one decimal number as #OrvcParseNumber reads it, or
 * "nan", "inf" or "-inf" (as #OrvcCgatsFormatNumber writes a value that is not finite; any case).
 * @param table    the table
 * @param set      the set, from 0
 * @param field    the field, from 0
 * @param value    the number, written only on success
 * @param why      the reason of a failure, naming the set and field (may be null)
 * @param whySize  the bytes at @p why
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a cell out of range;
 *          #OrvcErrFileContent when it is not a number.
 */
ORVC_API OrvcStatus_t OrvcCgatsCellNumber(const OrvcCgatsTable_t *table, uint32_t set,
                                          uint32_t field, double *value, char *why,
                                          size_t whySize);

/**
 * Appends a set to a table that has its fields.
 * @param table    the table
 * @param cells    one text per field, in the fields' order
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null argument, a table without fields or one
 *          with 32766 sets; #OrvcErrTextNotWritable for a cell no quoting can hold.
 */
ORVC_API OrvcStatus_t OrvcCgatsAddSet(OrvcCgatsTable_t *table, const char *const *cells,
                                      char *why, size_t whySize);

/**
 * The document as CGATS text, which #OrvcCgatsRead reads back cell for cell (see the group's rule
 * for buffers). Every table needs its fields and at least one set.
 * @param cgats    the document
 * @param text     the buffer (may be null when @p size is 0)
 * @param size     the bytes at @p text
 * @param needed   the bytes the text takes, its NUL included
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null @p cgats or @p needed;
 *          #OrvcErrTextNotWritable naming the table that cannot be written; #OrvcErrBufferTooSmall.
 */
ORVC_API OrvcStatus_t OrvcCgatsWrite(const OrvcCgats_t *cgats, char *text, size_t size,
                                     size_t *needed, char *why, size_t whySize);

/**
 * Writes the document to a file, replacing it.
 * @param cgats    the document
 * @param path     the file (UTF-8)
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns as #OrvcCgatsWrite, and #OrvcErrFileWrite.
 */
ORVC_API OrvcStatus_t OrvcCgatsWriteFile(const OrvcCgats_t *cgats, const char *path, char *why,
                                         size_t whySize);

/**
 * A number as a cell: the shortest decimal text that reads back as exactly @p value ("nan",
 * "inf" or "-inf" where it is not finite), NUL-terminated.
 * @param value  the number
 * @param text   the buffer
 * @param size   the bytes at @p text (#ORVC_NUMBER_TEXT_SIZE always suffices)
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null @p text; #OrvcErrBufferTooSmall.
 */
ORVC_API OrvcStatus_t OrvcCgatsFormatNumber(double value, char *text, size_t size);

/**
 * One set of a spectral table (CCSS samples, `.sp` spectra) on the SDK's grid (see Spectra): the
 * table's `SPECTRAL_BANDS` values, evenly spaced from `SPECTRAL_START_NM` to `SPECTRAL_END_NM`, in
 * its `SPEC_` fields in their order, linearly interpolated between the two nearest bands (a band
 * on a grid wavelength gives its own value). The wavelength each field's name gives (`SPEC_380`
 * for 380 nm, or `SPEC_380000` in thousandths of a nanometre) must be the one the keywords give
 * its band, within 0.5 nm.
 * @param table     the table
 * @param set       the set, from 0
 * @param spectrum  #ORVC_SPECTRUM_SAMPLES values, written only on success
 * @param why       the reason of a failure (may be null)
 * @param whySize   the bytes at @p why
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a set out of range;
 *          #OrvcErrFileContent when a keyword is missing or not a number, the field names and
 *          the keywords disagree (the reason names both), a value is not a finite number or is
 *          negative, or the bands do not cover 380 to 730 nm.
 */
ORVC_API OrvcStatus_t OrvcCgatsSpectrum(const OrvcCgatsTable_t *table, uint32_t set,
                                        double spectrum[ORVC_SPECTRUM_SAMPLES], char *why,
                                        size_t whySize);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * CCSS display calibrations
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_ccss CCSS display calibrations
 * @brief Colorimeter calibration spectral sets (CCSS, a CGATS file of type `CCSS`): the spectra
 * of a display type's samples, as display data for `OrviSetCalibrationFromBuffer`.
 *
 * The first table's samples (3 to 100 sets) are read with #OrvcCgatsSpectrum's rules. The display
 * data names the display by `DESCRIPTOR` (or `DISPLAY` when there is none) and labels it with
 * `TECHNOLOGY`, a blank and `DISPLAY`; each sample is named by its `SAMPLE_ID`, `SAMPLE_NAME` or
 * `SAMPLE_LOC`, or "sample N". The display-data format holds 63 bytes of each text and liborvi's
 * catalogue 31 characters of the label: a text cut so is cut at a character boundary and said in
 * #OrvcCcssWarnings.
 * @{
 */

/** A CCSS file read (opaque; #OrvcCcssFree releases it). */
typedef struct OrvcCcss_t OrvcCcss_t;

/** The texts of a CCSS that the display data carries (#OrvcCcssText). */
typedef enum OrvcCcssText_t {
    OrvcCcssDisplayName = 0, /**< the catalogue entry's name */
    OrvcCcssLabelPrefix = 1, /**< the label's first part */
    OrvcCcssLabelSuffix = 2  /**< the label's second part */
} OrvcCcssText_t;

/**
 * Reads a CCSS text.
 * @param text     the bytes of the file (need not be NUL-terminated; may be null when @p size is 0)
 * @param size     how many bytes
 * @param source   the file's name in the reasons and in the display data's comment, "from ..."
 *                 (null: "CCSS text")
 * @param ccss     the CCSS, on success; release it with #OrvcCcssFree
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns #OrvcOk; as #OrvcCgatsRead; #OrvcErrFileType when the CGATS type is not CCSS;
 *          #OrvcErrFileContent as #OrvcCgatsSpectrum, and for fewer than 3 or more than 100
 *          samples.
 */
ORVC_API OrvcStatus_t OrvcCcssRead(const void *text, size_t size, const char *source,
                                   OrvcCcss_t **ccss, char *why, size_t whySize);

/**
 * Reads a CCSS file by its path, as #OrvcCcssRead and #OrvcCgatsReadFile.
 * @param path     the file (UTF-8)
 * @param ccss     the CCSS, on success; release it with #OrvcCcssFree
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns as #OrvcCcssRead, and #OrvcErrFileOpen, #OrvcErrFileNotRegular.
 */
ORVC_API OrvcStatus_t OrvcCcssReadFile(const char *path, OrvcCcss_t **ccss, char *why,
                                       size_t whySize);

/**
 * Releases a CCSS.
 * @param ccss  the CCSS (null is allowed)
 */
ORVC_API void OrvcCcssFree(OrvcCcss_t *ccss);

/**
 * The display data of the samples for `OrviSetCalibrationFromBuffer`: a 600-byte header and one
 * display record with its spectrum per sample, 380 to 730 nm at 1 nm.
 * @param ccss  the CCSS
 * @param data  the bytes, owned by @p ccss
 * @param size  how many
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer.
 */
ORVC_API OrvcStatus_t OrvcCcssDisplayData(const OrvcCcss_t *ccss, const uint8_t **data,
                                          size_t *size);

/**
 * The number of samples.
 * @param ccss  the CCSS
 * @returns the count; 0 for null.
 */
ORVC_API uint32_t OrvcCcssSampleCount(const OrvcCcss_t *ccss);

/**
 * A sample.
 * @param ccss      the CCSS
 * @param sample    the sample, from 0
 * @param name      its name, owned by @p ccss (may be null when not wanted)
 * @param spectrum  its #ORVC_SPECTRUM_SAMPLES values on the grid (may be null when not wanted)
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null @p ccss or a sample out of range.
 */
ORVC_API OrvcStatus_t OrvcCcssSample(const OrvcCcss_t *ccss, uint32_t sample, const char **name,
                                     double spectrum[ORVC_SPECTRUM_SAMPLES]);

/**
 * A text of the CCSS in full, before the display data cuts it.
 * @param ccss   the CCSS
 * @param which  the text
 * @returns the text (owned by @p ccss), or null for a null @p ccss or another value.
 */
ORVC_API const char *OrvcCcssText(const OrvcCcss_t *ccss, OrvcCcssText_t which);

/**
 * What the display data or the catalogue cuts.
 * @param ccss  the CCSS
 * @returns a sentence a line, each ending in a line break, or "" when nothing is cut; owned by
 *          @p ccss (null for a null @p ccss).
 */
ORVC_API const char *OrvcCcssWarnings(const OrvcCcss_t *ccss);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * CCMX corrections
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_ccmx CCMX corrections
 * @brief Colorimeter correction matrices (CCMX, a CGATS file of type `CCMX`): a 3×3 matrix M with
 * reference XYZ = M × instrument XYZ, one matrix row per set in the fields XYZ_X, XYZ_Y, XYZ_Z.
 * @{
 */

/** Room for a keyword text of a CCMX, its NUL included (CGATS values hold up to 1022 bytes). */
#define ORVC_CCMX_TEXT_SIZE 1024

/** A CCMX correction and the keywords that describe it (NUL-terminated texts, "" when absent). */
typedef struct OrvcCcmx_t {
    double matrix[9];                     /**< row-major: X = m[0]·X′ + m[1]·Y′ + m[2]·Z′ … */
    char descriptor[ORVC_CCMX_TEXT_SIZE]; /**< DESCRIPTOR: what the correction is */
    char originator[ORVC_CCMX_TEXT_SIZE]; /**< ORIGINATOR: what made it */
    char created[ORVC_CCMX_TEXT_SIZE];    /**< CREATED: when */
    char instrument[ORVC_CCMX_TEXT_SIZE]; /**< INSTRUMENT: what measured the instrument XYZ */
    char display[ORVC_CCMX_TEXT_SIZE];    /**< DISPLAY: the display it was made on */
    char reference[ORVC_CCMX_TEXT_SIZE];  /**< REFERENCE: what measured the reference XYZ */
} OrvcCcmx_t;

/**
 * Reads a CCMX text.
 * @param text     the bytes of the file (need not be NUL-terminated; may be null when @p size is 0)
 * @param size     how many bytes
 * @param source   the file's name in the reasons (null: "CCMX text")
 * @param ccmx     the correction, written only on success
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns #OrvcOk; as #OrvcCgatsRead; #OrvcErrFileType when the CGATS type is not CCMX;
 *          #OrvcErrFileContent when `COLOR_REP` is there and not XYZ, the table does not hold 3
 *          sets, a field XYZ_X, XYZ_Y or XYZ_Z is missing, or a matrix value is not a finite
 *          number.
 */
ORVC_API OrvcStatus_t OrvcCcmxRead(const void *text, size_t size, const char *source,
                                   OrvcCcmx_t *ccmx, char *why, size_t whySize);

/**
 * Reads a CCMX file by its path, as #OrvcCcmxRead and #OrvcCgatsReadFile.
 * @param path     the file (UTF-8)
 * @param ccmx     the correction, written only on success
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns as #OrvcCcmxRead, and #OrvcErrFileOpen, #OrvcErrFileNotRegular.
 */
ORVC_API OrvcStatus_t OrvcCcmxReadFile(const char *path, OrvcCcmx_t *ccmx, char *why,
                                       size_t whySize);

/**
 * A correction as CCMX text (see the CGATS group's rule for buffers): its keywords (an empty text
 * is written as ""), COLOR_REP "XYZ" and the matrix, each number round-trip exact.
 * @param ccmx     the correction
 * @param text     the buffer (may be null when @p size is 0)
 * @param size     the bytes at @p text
 * @param needed   the bytes the text takes, its NUL included
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null @p ccmx or @p needed, a text without its
 *          NUL or a matrix value that is not finite; #OrvcErrTextNotWritable for a text no
 *          quoting can hold (such as one with a line break); #OrvcErrBufferTooSmall.
 */
ORVC_API OrvcStatus_t OrvcCcmxWrite(const OrvcCcmx_t *ccmx, char *text, size_t size,
                                    size_t *needed, char *why, size_t whySize);

/**
 * Writes a correction to a file, replacing it.
 * @param ccmx     the correction
 * @param path     the file (UTF-8)
 * @param why      the reason of a failure (may be null)
 * @param whySize  the bytes at @p why
 * @returns as #OrvcCcmxWrite, and #OrvcErrFileWrite.
 */
ORVC_API OrvcStatus_t OrvcCcmxWriteFile(const OrvcCcmx_t *ccmx, const char *path, char *why,
                                        size_t whySize);

/**
 * The corrected tristimulus values, M × @p measured.
 * @param ccmx       the correction
 * @param measured   the instrument's X, Y, Z
 * @param corrected  the corrected X, Y, Z (may be @p measured itself)
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a value that is not finite.
 */
ORVC_API OrvcStatus_t OrvcCcmxApply(const OrvcCcmx_t *ccmx, const OrvcXYZ_t *measured,
                                    OrvcXYZ_t *corrected);

/** @} */

/* ---------------------------------------------------------------------------------------------
 * Display evaluations
 * ------------------------------------------------------------------------------------------- */

/**
 * @defgroup orvc_evaluations Display evaluations
 * @brief Contrast, greyscale and verification figures from measured values.
 *
 * These functions take what a run measured and compute the figures; they measure nothing
 * themselves, so an application can feed them readings from any source. docs/display-evaluations.md
 * gives the definitions and the tool's commands built on them.
 * @{
 */

/** One luminance reading and how far it can be trusted (see OrviGetReadingVerdict() of orvi.h). */
typedef struct OrvcLuminance_t {
    double Y;           /**< the reading's luminance (cd/m²), 0 or more */
    double uncertainty; /**< the bound of its error, in the unit of Y, 0 or more */
    uint32_t resolved;  /**< 1 when the reading is a reading (in range); 0 when the light was too little to read */
} OrvcLuminance_t;

/** Full-white and full-black luminance and their ratio, filled by OrvcEvaluateContrast(). */
typedef struct OrvcContrast_t {
    double whiteY;           /**< the white's luminance */
    double whiteUncertainty; /**< its bound */
    uint32_t blackResolved;  /**< 1: the black was measured; 0: it is only known to lie below blackY */
    double blackY;           /**< resolved: the black's luminance; else the most light the reading leaves open */
    double blackUncertainty; /**< resolved: its bound; else 0 */
    double ratio;            /**< resolved: white / black; else the least ratio, white / blackY */
    double ratioLow;         /**< the least ratio the bounds allow: (white - its bound) / (black + its bound) */
    double ratioHigh;        /**< resolved: the largest, (white + its bound) / (black - its bound); else 0 (no bound) */
} OrvcContrast_t;

/**
 * Contrast from a full-white and a full-black reading. A black that is not resolved, or whose
 * bound reaches down to 0 (Y ≤ uncertainty), was not measured: it is reported as lying below
 * Y + uncertainty, and the ratio as at least white / that.
 * @param white     the white reading; it must be resolved with Y above its uncertainty
 * @param black     the black reading
 * @param contrast  written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a negative or non-finite value;
 *          #OrvcErrUndefined when the white is not resolved or not above its bound, or when an
 *          unresolved black carries no bound (Y + uncertainty is 0).
 */
ORVC_API OrvcStatus_t OrvcEvaluateContrast(const OrvcLuminance_t *white,
                                           const OrvcLuminance_t *black, OrvcContrast_t *contrast);

/** Tone responses a greyscale is compared with. */
typedef enum OrvcToneCurve_t {
    OrvcTonePower = 0,  /**< a power law of OrvcToneTarget_t::gamma above the black */
    OrvcToneSrgb = 1,   /**< the sRGB curve (IEC 61966-2-1) above the black */
    OrvcToneBt1886 = 2, /**< ITU-R BT.1886 with the display's white and black and OrvcToneTarget_t::gamma (2.4 as the standard gives it) */
    OrvcToneLstar = 3   /**< perceptually even steps: L* = 100 × the level, above the black */
} OrvcToneCurve_t;

/** A tone response target. */
typedef struct OrvcToneTarget_t {
    OrvcToneCurve_t curve; /**< the curve */
    double gamma;          /**< #OrvcTonePower and #OrvcToneBt1886: the exponent, 0.1..10 */
} OrvcToneTarget_t;

/**
 * The luminance a target gives a grey of a level on a display of a white and a black luminance.
 * Every curve but BT.1886 is Yb + (Yw − Yb) · t(level) with t the curve's relative response;
 * BT.1886 is a · max(level + b, 0)^γ with a and b from Yw and Yb as that recommendation defines.
 * @param target  the target
 * @param level   the grey's device value, 0..1
 * @param whiteY  the display's white luminance, above 0
 * @param blackY  its black luminance, 0 to below whiteY
 * @param Y       the target's luminance, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer, an unknown curve, or a value out
 *          of its range or not finite.
 */
ORVC_API OrvcStatus_t OrvcToneTargetLuminance(const OrvcToneTarget_t *target, double level,
                                              double whiteY, double blackY, double *Y);

/** One measured step of a greyscale and its figures, filled by OrvcEvaluateGreyscale(). */
typedef struct OrvcGreyStep_t {
    double level;                  /**< the grey's device value, 0..1 */
    OrvcXYZ_t xyz;                 /**< as measured */
    double targetY;                /**< the target's luminance for this level */
    uint32_t luminanceErrorDefined;/**< 1 when luminanceErrorPercent is set (targetY above 0) */
    double luminanceErrorPercent;  /**< 100 (Y − targetY) / targetY */
    uint32_t gammaDefined;         /**< 1 when gamma is set: level strictly between 0 and 1, Y above the black */
    double gamma;                  /**< effective gamma: ln((Y − Yb) / (Yw − Yb)) / ln(level) */
    uint32_t chromaticityDefined;  /**< 1 when x, y and deltaUpVp are set (X + Y + Z above 0) */
    double x;                      /**< CIE 1931 x */
    double y;                      /**< CIE 1931 y */
    double deltaUpVp;              /**< the distance in u′, v′ from the white's chromaticity */
    uint32_t cctDefined;           /**< 1 when cct is set (see OrvcCorrelatedColourTemperature()) */
    OrvcCCT_t cct;                 /**< correlated colour temperature and Δuv */
    uint32_t deltaEDefined;        /**< 1 when deltaE2000 is set */
    double deltaE2000;             /**< CIEDE2000 against the target: targetY at the reference white's chromaticity, CIELAB relative to the reference white at the white's luminance */
} OrvcGreyStep_t;

/** Summary of a greyscale, filled by OrvcEvaluateGreyscale(). */
typedef struct OrvcGreyscaleSummary_t {
    double whiteY;             /**< the white's luminance (the step at level 1) */
    double blackY;             /**< the black's luminance (the step at level 0; 0 when there is none) */
    uint32_t gammaSteps;       /**< steps with an effective gamma */
    double averageGamma;       /**< their mean effective gamma (0 when gammaSteps is 0) */
    uint32_t deltaESteps;      /**< steps with a CIEDE2000 */
    double averageDeltaE2000;  /**< their mean */
    double maximumDeltaE2000;  /**< their largest */
    uint32_t worstDeltaEStep;  /**< the index of that step */
    double maximumDeltaUpVp;   /**< the largest Δu′v′ from the white (NaN when no step has one) */
    double maximumLuminanceErrorPercent; /**< the largest |luminance error| */
} OrvcGreyscaleSummary_t;

/**
 * Evaluate a measured grey ramp against a tone target. The step at level 1 is the white; the
 * step at level 0, if any, the black (0 otherwise). Δu′v′ is from the white's chromaticity; the
 * CIEDE2000 compares each step with a grey of the target luminance at the reference white's
 * chromaticity, both in CIELAB relative to that white at the measured white luminance.
 * @param levels      @p count device values, each 0..1, in any order
 * @param measured    @p count measured XYZ, in the order of @p levels
 * @param count       at least 2
 * @param target      the tone target
 * @param whitePoint  the reference white's chromaticity (Y not used); null: the measured white's
 * @param steps       @p count steps, written on success
 * @param summary     may be null; written on success
 * @param why         a sentence on failure
 * @param whySize     its size
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer, fewer than 2 steps, a value out of
 *          range or not finite, or an invalid target; #OrvcErrUndefined when no step is at level 1
 *          or the white is not above the black or has no chromaticity.
 */
ORVC_API OrvcStatus_t OrvcEvaluateGreyscale(const double *levels, const OrvcXYZ_t *measured,
                                            uint32_t count, const OrvcToneTarget_t *target,
                                            const OrvcxyY_t *whitePoint, OrvcGreyStep_t *steps,
                                            OrvcGreyscaleSummary_t *summary, char *why,
                                            size_t whySize);

/**
 * Sum up greyscale steps as they are, e.g. after a caller has cleared the figures of readings
 * that were not readings (the `…Defined` flags, or a Δu′v′ set to NaN): the averages and maxima of
 * #OrvcGreyscaleSummary_t over the steps whose figure is defined, as OrvcEvaluateGreyscale()
 * sums them. whiteY and blackY are the Y of the first steps at level 1 and 0 (0 when there is none);
 * maximumDeltaUpVp is NaN when no step has a Δu′v′.
 * @param steps    @p count steps
 * @param count    at least 1
 * @param summary  written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or no step.
 */
ORVC_API OrvcStatus_t OrvcSummariseGreyscale(const OrvcGreyStep_t *steps, uint32_t count,
                                             OrvcGreyscaleSummary_t *summary);

/** The colour space a verification expects of the display. */
typedef struct OrvcColourSpace_t {
    OrvcxyY_t primaries[3]; /**< red, green, blue chromaticity (Y not used) */
    OrvcxyY_t white;        /**< the white's chromaticity (Y not used) */
    OrvcToneTarget_t tone;  /**< the tone response of each channel */
} OrvcColourSpace_t;

/**
 * The colour spaces built in: 0 sRGB (BT.709 primaries, D65, the sRGB curve), 1 BT.709 as a
 * studio display shows it (the same primaries and white, BT.1886 with γ 2.4).
 * @param which  0 or 1
 * @param space  written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or another value.
 */
ORVC_API OrvcStatus_t OrvcBuiltInColourSpace(uint32_t which, OrvcColourSpace_t *space);

/**
 * The colour a device RGB should show in a colour space on a display of a white and a black
 * luminance: each channel's luminance share from the tone curve (OrvcToneTargetLuminance() of
 * the channel's value, over whiteY), mixed through the primaries so that R = G = B = 1 is the
 * space's white at whiteY.
 * @param space   the colour space
 * @param rgb     the device values, each 0..1
 * @param whiteY  the display's white luminance, above 0
 * @param blackY  its black luminance, 0 to below whiteY
 * @param xyz     written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a value out of range;
 *          #OrvcErrUndefined when the primaries do not span a colour space (y of one is 0, or
 *          they lie on a line).
 */
ORVC_API OrvcStatus_t OrvcColourSpaceXYZ(const OrvcColourSpace_t *space, const double rgb[3],
                                         double whiteY, double blackY, OrvcXYZ_t *xyz);

/** Summary of the differences of a verification, filled by OrvcSummariseDeltaE(). */
typedef struct OrvcDeltaESummary_t {
    uint32_t count;      /**< the patches */
    double average;      /**< their mean CIEDE2000 */
    double maximum;      /**< the largest */
    uint32_t worst;      /**< the index of that patch */
    double percentile95; /**< the 95th percentile (linear between the nearest ranks) */
    uint32_t passed;     /**< 1 when average ≤ the average limit and maximum ≤ the maximum limit */
} OrvcDeltaESummary_t;

/**
 * Average, maximum and 95th percentile of per-patch differences, and whether they keep limits.
 * The percentile is the value at rank 0.95 (count − 1) of the sorted differences, linear between
 * the two nearest.
 * @param deltaE        @p count differences, each 0 or more
 * @param count         at least 1
 * @param averageLimit  the largest average that passes, 0 or more
 * @param maximumLimit  the largest single difference that passes, 0 or more
 * @param summary       written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer, no patch, or a negative or
 *          non-finite value.
 */
ORVC_API OrvcStatus_t OrvcSummariseDeltaE(const double *deltaE, uint32_t count, double averageLimit,
                                          double maximumLimit, OrvcDeltaESummary_t *summary);

/** The limits a uniformity check applies to every cell against the centre. */
typedef struct OrvcUniformityLimits_t {
    double luminancePercent; /**< the largest |luminance deviation| from the centre, percent of the centre's */
    double deltaUpVp;        /**< the largest distance in u′, v′ from the centre's chromaticity */
} OrvcUniformityLimits_t;

/** ISO 12646's limits for displays for colour proofing, as published: every luminance within
    10 % of the centre's (5 % recommended) and every chromaticity within 0.01 in u′, v′ of it. */
#define ORVC_ISO12646_LUMINANCE_PERCENT 10.0
/** See #ORVC_ISO12646_LUMINANCE_PERCENT. */
#define ORVC_ISO12646_DELTA_UPVP 0.01

/** One cell of a uniformity grid against the centre, filled by OrvcEvaluateUniformity(). */
typedef struct OrvcUniformityCell_t {
    uint32_t column;                  /**< from 0 at the left */
    uint32_t row;                     /**< from 0 at the top */
    OrvcXYZ_t xyz;                    /**< as measured */
    double luminanceDeviationPercent; /**< 100 (Y − Y of the centre) / Y of the centre */
    uint32_t chromaticityDefined;     /**< 1 when deltaUpVp is set (X + Y + Z above 0) */
    double deltaUpVp;                 /**< the distance in u′, v′ from the centre's chromaticity */
    uint32_t passed;                  /**< 1 when both keep their limits (an undefined chromaticity fails) */
} OrvcUniformityCell_t;

/** Summary of a uniformity grid, filled by OrvcEvaluateUniformity(). */
typedef struct OrvcUniformitySummary_t {
    double worstLuminancePercent; /**< the largest |luminance deviation| of any cell */
    double worstDeltaUpVp;        /**< the largest Δu′v′ of any cell */
    uint32_t failedCells;         /**< the cells that do not keep the limits */
    uint32_t passed;              /**< 1 when every cell keeps them */
} OrvcUniformitySummary_t;

/**
 * Compares each cell of a grid with the centre cell: luminance deviation in percent and Δu′v′.
 * @param cells     columns × rows measured XYZ, row by row from the top, each row from the left
 * @param columns   odd, 1 or more
 * @param rows      odd, 1 or more (a grid of odd sides has a centre cell)
 * @param limits    the limits; null: ISO 12646's (#ORVC_ISO12646_LUMINANCE_PERCENT, #ORVC_ISO12646_DELTA_UPVP)
 * @param result    columns × rows cells in the order of @p cells, written on success
 * @param summary   may be null; written on success
 * @param why       a sentence on failure
 * @param whySize   its size
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer, an even or zero side, a value that
 *          is not finite or a negative limit; #OrvcErrUndefined when the centre's Y is not above 0
 *          or it has no chromaticity.
 */
ORVC_API OrvcStatus_t OrvcEvaluateUniformity(const OrvcXYZ_t *cells, uint32_t columns,
                                             uint32_t rows, const OrvcUniformityLimits_t *limits,
                                             OrvcUniformityCell_t *result,
                                             OrvcUniformitySummary_t *summary, char *why,
                                             size_t whySize);

/**
 * The chromaticity of CIE daylight of a correlated colour temperature (CIE 15's daylight locus,
 * 4000 K to 25000 K, with the temperature as given: 6504 K is D65's).
 * @param kelvin  4000 to 25000
 * @param xyY     x, y with Y set to 1, written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a temperature outside the range.
 */
ORVC_API OrvcStatus_t OrvcDaylightLocus(double kelvin, OrvcxyY_t *xyY);

/** Where a white stands against its target and how to move it, filled by OrvcWhitePointGuidance(). */
typedef struct OrvcWhiteGuidance_t {
    OrvcxyY_t measured;              /**< the white's x, y and Y */
    double deltaUpVp;                /**< its distance in u′, v′ from the target */
    double deltaE2000;               /**< CIEDE2000 to the target at the white's luminance (CIELAB relative to the target) */
    double channelChangePercent[3];  /**< R, G, B: raise (positive) or lower (negative) that channel's light by this share of what it gives now, so that the white reaches the target at its present luminance */
} OrvcWhiteGuidance_t;

/**
 * How far a white is from a target chromaticity and which channels to raise or lower. The
 * white's light is split among the primaries (their chromaticities; the BT.709 ones when the
 * display's are not given), and the split that gives the target at the same luminance is
 * compared with it, channel by channel.
 * @param white      the measured white
 * @param target     the target's x, y (Y not used)
 * @param primaries  the display's red, green and blue x, y (Y not used); null: BT.709's
 * @param guidance   written on success
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer or a value that is not finite;
 *          #OrvcErrUndefined when the white has no light or chromaticity, the target is no
 *          chromaticity, or the primaries cannot mix the white or the target.
 */
ORVC_API OrvcStatus_t OrvcWhitePointGuidance(const OrvcXYZ_t *white, const OrvcxyY_t *target,
                                             const OrvcxyY_t primaries[3],
                                             OrvcWhiteGuidance_t *guidance);

/** What a display profile is built from, all measured at one place of the screen, in one unit
    (cd/m² with the SDK's calibrations). */
typedef struct OrvcDisplayMeasurements_t {
    OrvcXYZ_t white;             /**< RGB 1, 1, 1 */
    OrvcXYZ_t black;             /**< RGB 0, 0, 0 */
    OrvcXYZ_t primaries[3];      /**< RGB 1, 0, 0; 0, 1, 0; 0, 0, 1 */
    uint32_t rampCount;          /**< the levels of each channel's ramp, at least 2 */
    const double *rampLevels;    /**< rampCount device values, rising, from 0 to 1 inclusive */
    const OrvcXYZ_t *ramps[3];   /**< for red, green, blue: rampCount XYZ of that channel alone at each level */
} OrvcDisplayMeasurements_t;

/** How OrvcBuildDisplayProfile() writes the profile. Zero-initialise it, then set what you need. */
typedef struct OrvcProfileOptions_t {
    uint32_t iccVersion;     /**< 4 (ICC v4.3; also for 0) or 2 (ICC v2.1) */
    const char *description; /**< the profile's description (ASCII); null or empty: "Orvi display profile" */
} OrvcProfileOptions_t;

/**
 * Builds a matrix/shaper display profile with Little CMS. The matrix is made from the primaries'
 * chromaticities with the black taken off and the white's, scaled so that RGB 1, 1, 1 is the
 * measured white; the black is kept by starting each tone curve above 0 (at the share of each
 * channel that mixes it). Each tone curve is the channel's measured Y above the black over its
 * full drive, 1024 entries, interpolated between the ramp's levels in its local exponent (exact
 * for a power law, close for sRGB- and BT.1886-like curves); a ramp that falls is made
 * non-decreasing. The profile carries its description, the white's luminance (lumi), the
 * chromatic adaptation from the white to D50 (chad, Bradford) with the colorants adapted as the
 * format requires, and D50 as its media white point.
 * @param measurements  the measurements
 * @param options       may be null: ICC v4, the default description
 * @param profile       receives the profile; may be null to learn its length
 * @param profileSize   the bytes at @p profile
 * @param profileLength the profile's length in bytes, written on success and on #OrvcErrBufferTooSmall
 * @param why           a sentence on failure
 * @param whySize       its size
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer, a value not finite, levels that
 *          do not rise from 0 to 1, or another version; #OrvcErrUndefined when the white is not
 *          above the black or the primaries mix no white; #OrvcErrProfile when Little CMS
 *          refuses; #OrvcErrBufferTooSmall when @p profile is too small (nothing written).
 */
ORVC_API OrvcStatus_t OrvcBuildDisplayProfile(const OrvcDisplayMeasurements_t *measurements,
                                              const OrvcProfileOptions_t *options, void *profile,
                                              size_t profileSize, size_t *profileLength,
                                              char *why, size_t whySize);

/**
 * The XYZ an RGB display profile predicts for device RGB values, through Little CMS (relative
 * colorimetric to the profile connection space), with the profile's chromatic adaptation (chad)
 * undone and scaled so that the white's Y is @p whiteY: the colours the display shows.
 * @param profile   the ICC profile's bytes
 * @param size      their length
 * @param rgb       @p count triples, each value 0..1
 * @param count     the triples
 * @param whiteY    the white's luminance; 0: the profile's luminance tag (lumi)
 * @param xyz       @p count results, written on success
 * @param why       a sentence on failure
 * @param whySize   its size
 * @returns #OrvcOk; #OrvcErrInvalidArgument for a null pointer, a value out of range or a negative
 *          @p whiteY; #OrvcErrProfile when the bytes are no RGB display profile Little CMS can use,
 *          or @p whiteY is 0 and the profile has no luminance tag.
 */
ORVC_API OrvcStatus_t OrvcDisplayProfileXYZ(const void *profile, size_t size, const double *rgb,
                                            uint32_t count, double whiteY, OrvcXYZ_t *xyz,
                                            char *why, size_t whySize);

/** @} */

#ifdef __cplusplus
}
#endif

#endif /* ORVI_COLOUR_H */
