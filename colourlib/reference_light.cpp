// Reference lights of the built-in tables: the chromaticity of monochromatic light under the
// built-in observer, and CIE illuminant D65 on the 380..730 nm grid (linear between its 5 nm
// samples).
#include "colour/data/d65.h"
#include "colour/default_cmf.h"
#include "orvi_colour.h"

#include "colourlib/arguments.h"

namespace {

constexpr int kLastNm = ORVC_SPECTRUM_FIRST_NM + ORVC_SPECTRUM_SAMPLES - 1;

// D65 at a whole wavelength, between the two 5 nm samples around it.
double D65At(int nm)
{
    int i = 0;
    while (i + 2 < orvi::kD65SampleCount && orvi::kD65Table[i + 1].nm <= nm) {
        ++i;
    }
    const orvi::D65Sample &a = orvi::kD65Table[i];
    const orvi::D65Sample &b = orvi::kD65Table[i + 1];
    return a.power + (b.power - a.power) * (nm - a.nm) / (b.nm - a.nm);
}

} // namespace

extern "C" ORVC_API OrvcStatus_t OrvcSpectralLocus(uint32_t nm, OrvcxyY_t *xyY)
{
    if (!xyY || nm < ORVC_SPECTRUM_FIRST_NM || nm > static_cast<uint32_t>(kLastNm)) {
        return OrvcErrInvalidArgument;
    }
    const int k = static_cast<int>(nm) - ORVC_SPECTRUM_FIRST_NM;
    const double x = orvi::DefaultCMF[k];
    const double y = orvi::DefaultCMF[orvi::kSpectralSamples + k];
    const double z = orvi::DefaultCMF[2 * orvi::kSpectralSamples + k];
    *xyY = {x / (x + y + z), y / (x + y + z), 1.0};
    return OrvcOk;
}

extern "C" ORVC_API OrvcStatus_t OrvcIlluminantD65(double spectrum[ORVC_SPECTRUM_SAMPLES])
{
    if (!spectrum) {
        return OrvcErrInvalidArgument;
    }
    for (int k = 0; k < ORVC_SPECTRUM_SAMPLES; ++k) {
        spectrum[k] = D65At(ORVC_SPECTRUM_FIRST_NM + k);
    }
    return OrvcOk;
}
