// The light in front of a virtual instrument's sensors, set from C.
#include <cmath>

#include "orvi_virtual.h"
#include "sim/bus_lock.h"
#include "sim/light_display.h"
#include "sim/light_sources.h"
#include "sim/virtual_instrument.h"

extern "C" {

ORVI_VIRTUAL_API void OrviVirtualSetLightSpectrum(OrviVirtualInstrument_t *inst,
                                                  const double radiance[351])
{
    const SimLock lock(inst);
    if (inst != nullptr) {
        inst->display = nullptr;
        inst->light.radiance = radiance != nullptr ? SanitisedSpectrum(radiance) : Spectrum{};
    }
}

ORVI_VIRTUAL_API void OrviVirtualSetLightBlackbody(OrviVirtualInstrument_t *inst, double kelvin,
                                                   double luminance)
{
    const SimLock lock(inst);
    if (inst != nullptr) {
        inst->display = nullptr;
        inst->light.radiance = BlackbodySpectrum(kelvin, luminance);
    }
}

ORVI_VIRTUAL_API void OrviVirtualSetLightD65(OrviVirtualInstrument_t *inst, double luminance)
{
    const SimLock lock(inst);
    if (inst != nullptr) {
        inst->display = nullptr;
        inst->light.radiance = D65Spectrum(luminance);
    }
}

ORVI_VIRTUAL_API void OrviVirtualSetLightDisplay(OrviVirtualInstrument_t *inst, double red,
                                                 double green, double blue, double luminance)
{
    const SimLock lock(inst);
    if (inst != nullptr) {
        const double drive[kDisplayPrimaries] = {red, green, blue};
        inst->display = nullptr;
        inst->light.radiance = DisplaySpectrum(drive, luminance);
    }
}

ORVI_VIRTUAL_API void OrviVirtualDisplayPrimary(int primary, double luminance, double radiance[351])
{
    if (radiance != nullptr) {
        const Spectrum spectrum = DisplayPrimarySpectrum(primary, luminance);
        for (int k = 0; k < kSpectrumSamples; ++k) {
            radiance[k] = spectrum[k];
        }
    }
}

ORVI_VIRTUAL_API void OrviVirtualSetDark(OrviVirtualInstrument_t *inst)
{
    const SimLock lock(inst);
    if (inst != nullptr) {
        inst->display = nullptr;
        inst->light.radiance = Spectrum{};
    }
}

ORVI_VIRTUAL_API void OrviVirtualSetNoise(OrviVirtualInstrument_t *inst, double relative,
                                          uint32_t seed)
{
    const SimLock lock(inst);
    if (inst != nullptr) {
        inst->light.noiseRelative = std::isfinite(relative) && relative > 0.0 ? relative : 0.0;
        inst->light.noiseSeed = seed;
        inst->light.noise.Seed(seed);
    }
}

ORVI_VIRTUAL_API void OrviVirtualSetFlicker(OrviVirtualInstrument_t *inst, int waveform,
                                            double frequencyHz, double depth, double dutyCycle)
{
    const SimLock lock(inst);
    if (inst == nullptr) {
        return;
    }
    const bool known = waveform == OrviVirtualSquare || waveform == OrviVirtualSine;
    SimFlicker &flicker = inst->light.flicker;
    flicker.waveform = known ? waveform : OrviVirtualSteady;
    flicker.frequencyHz = std::isfinite(frequencyHz) && frequencyHz > 0.0 ? frequencyHz : 0.0;
    flicker.depth = ClampedToUnit(depth);
    flicker.dutyCycle = ClampedToUnit(dutyCycle);
}

ORVI_VIRTUAL_API void OrviVirtualSetCaptureModel(OrviVirtualInstrument_t *inst, int model,
                                                 double countsPerCandela)
{
    const SimLock lock(inst);
    if (inst == nullptr) {
        return;
    }
    inst->light.captureModel = model == OrviVirtualCaptureIntegrated
                                   ? OrviVirtualCaptureIntegrated
                                   : OrviVirtualCaptureInstantaneous;
    inst->light.captureCountsPerCandela = std::isfinite(countsPerCandela) && countsPerCandela > 0.0
                                              ? countsPerCandela
                                              : kDefaultCaptureCountsPerCandela;
}

} // extern "C"
