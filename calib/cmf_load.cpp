#include "calib/cmf_load.h"

#include <algorithm>
#include <new>

#include "calib/block_matrices.h"
#include "calib/calibration_choice.h"
#include "colour/cmf_file.h"
#include "colour/default_cmf.h"
#include "base/file_open.h"
#include "colour/matrix.h"

namespace orvi {

namespace {

bool KnownTarget(uint16_t target)
{
    return target >= OrviCMFTargetEmissive && target <= OrviCMFTargetBoth;
}

// Reads the values from input (an open file or a file's text), checks them and takes them in.
template <class Input>
OrviStatus_t Load(CQuor2OrviCalibrator &instrument, Input input, uint16_t target)
{
    double values[kSpectralTripleSize];
    OrviStatus_t status = OrviSuccess;
    try {
        status = ReadCMFData(input, values);
    } catch (const std::bad_alloc &) {
        return OrviErrFailure;
    }
    if (status != OrviSuccess) {
        return status;
    }
    // Values that are not finite, a ȳ curve that carries no plausible luminance, or values that
    // make the matrices non-finite where the built-in table does not (sensitivities not yet read
    // fit no table), are no colour-matching functions.
    if (!AllFinite(values, kSpectralTripleSize) || !LuminanceCurveIsPlausible(values) ||
        (!instrument.generator.FitsFinite(values) && instrument.generator.FitsFinite(DefaultCMF))) {
        return OrviErrCMFFileFormat;
    }
    if ((target & OrviCMFTargetEmissive) != 0) {
        std::copy(values, values + kSpectralTripleSize, instrument.emissiveCMF);
    }
    if ((target & OrviCMFTargetAmbient) != 0) {
        std::copy(values, values + kSpectralTripleSize, instrument.ambientCMF);
    }
    ResetToGenericCalibration(instrument);
    instrument.generator.GenerateAmbientMatrix(instrument.ambientCMF);
    ApplyAmbientMatrix(instrument);
    return OrviSuccess;
}

} // namespace

OrviStatus_t LoadCMFDataFile(CQuor2OrviCalibrator &instrument, const char *path, uint16_t target)
{
    if (!KnownTarget(target)) {
        return OrviErrInvalidArgument;
    }
    FilePtr file = path != nullptr ? OpenUtf8Path(path, "r") : nullptr;
    if (!file) {
        return OrviErrCMFFileOpen;
    }
    return Load(instrument, file.get(), target);
}

OrviStatus_t LoadCMFData(CQuor2OrviCalibrator &instrument, std::string_view text, uint16_t target)
{
    if (!KnownTarget(target)) {
        return OrviErrInvalidArgument;
    }
    return Load(instrument, text, target);
}

} // namespace orvi
