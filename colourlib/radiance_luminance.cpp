// Tristimulus values of a spectral radiance on the 380..730 nm grid under the built-in observer
// (x-bar, y-bar, z-bar times 683.002, 1 nm steps), and the scale that gives it a luminance.
#include <algorithm>

#include "colour/default_cmf.h"
#include "orvi_colour.h"

#include "colourlib/arguments.h"

namespace {

using orvi::colourlib::AllFinite;

static_assert(ORVC_SPECTRUM_SAMPLES == orvi::kSpectralSamples, "the SDK's spectral grid");
static_assert(ORVC_SPECTRUM_FIRST_NM == static_cast<int>(orvi::kFirstWavelength),
              "the SDK's spectral grid");

bool AllFiniteValues(const double *values)
{
    return std::all_of(values, values + ORVC_SPECTRUM_SAMPLES,
                       [](double value) { return AllFinite(value); });
}

OrvcXYZ_t Tristimulus(const double *spectrum)
{
    double sum[3] = {0.0, 0.0, 0.0};
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < orvi::kSpectralSamples; ++k) {
            sum[row] += orvi::DefaultCMF[row * orvi::kSpectralSamples + k] * spectrum[k];
        }
    }
    return {sum[0], sum[1], sum[2]};
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcSpectrumXYZ(const double spectrum[ORVC_SPECTRUM_SAMPLES],
                                                 OrvcXYZ_t *xyz)
{
    if (!spectrum || !xyz || !AllFiniteValues(spectrum)) {
        return OrvcErrInvalidArgument;
    }
    const OrvcXYZ_t result = Tristimulus(spectrum);
    if (!AllFinite(result.X, result.Y, result.Z)) {
        return OrvcErrInvalidArgument; // finite values whose sums overflow
    }
    *xyz = result;
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcScaleSpectrumToLuminance(
    double spectrum[ORVC_SPECTRUM_SAMPLES], double luminance)
{
    if (!spectrum || !AllFinite(luminance) || luminance < 0.0 || !AllFiniteValues(spectrum)) {
        return OrvcErrInvalidArgument;
    }
    const double present = Tristimulus(spectrum).Y;
    const double factor = luminance / present;
    if (!(present > 0.0) || !AllFinite(factor)) {
        return OrvcErrUndefined;
    }
    // Scaled into a copy first, so that a value that would overflow leaves the input unchanged.
    double scaled[ORVC_SPECTRUM_SAMPLES];
    for (int k = 0; k < ORVC_SPECTRUM_SAMPLES; ++k) {
        scaled[k] = spectrum[k] * factor;
        if (!AllFinite(scaled[k])) {
            return OrvcErrUndefined;
        }
    }
    std::copy(scaled, scaled + ORVC_SPECTRUM_SAMPLES, spectrum);
    return OrvcOk;
}
