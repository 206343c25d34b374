// Calibration exports: the caller's matrix fit, the catalogue, display data, support folder, CMF.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "orvi.h"

#include "calib/calibration_choice.h"
#include "calib/catalogue.h"
#include "calib/cmf_load.h"
#include "colour/matrix.h"
#include "interface/instrument_call.h"

using namespace orvi;

namespace {

constexpr uint16_t kMinSamples = 3;
constexpr uint16_t kMaxSamples = 32;

bool HasZeroValue(const double *referenceYxy, const double *measuredRGB, uint16_t count)
{
    for (uint16_t i = 0; i < count; ++i) {
        const double *yxy = referenceYxy + 4 * i;
        const double *rgb = measuredRGB + 3 * i;
        if (yxy[0] == 0.0 || yxy[1] == 0.0 || yxy[2] == 0.0 || rgb[0] == 0.0 || rgb[1] == 0.0 ||
            rgb[2] == 0.0) {
            return true;
        }
    }
    return false;
}

// Weighted least squares over the samples: columns w * XYZ against columns w * RGB.
// The matrix is written only when every element is finite: singular rows or a NaN among the
// inputs determine no matrix (OrviErrInvalidArgument), and matrixOut keeps what it held.
OrviStatus_t FitSamples(const double *referenceYxy, const double *measuredRGB,
                        const double *weights, uint16_t count, double *matrixOut)
{
    double xyz[3 * kMaxSamples];
    double rgb[3 * kMaxSamples];
    for (uint16_t i = 0; i < count; ++i) {
        const double luminance = referenceYxy[4 * i];
        const double x = referenceYxy[4 * i + 1];
        const double y = referenceYxy[4 * i + 2];
        const double tristimulus[3] = {x * luminance / y, luminance, (1.0 - x - y) * luminance / y};
        for (int c = 0; c < 3; ++c) {
            xyz[c * count + i] = weights[i] * tristimulus[c];
            rgb[c * count + i] = weights[i] * measuredRGB[3 * i + c];
        }
    }
    double matrix[9];
    if (FitMatrix(xyz, 3, count, rgb, 3, count, matrix) != 0) {
        return OrviErrFailure;
    }
    for (double element : matrix) {
        if (!std::isfinite(element)) {
            return OrviErrInvalidArgument;
        }
    }
    std::copy(std::begin(matrix), std::end(matrix), matrixOut);
    return OrviSuccess;
}

} // namespace

extern "C" {

ORVI_API OrviStatus_t OrviFuncCalculateCalibrationMatrix(void *handle, const double *referenceYxy,
                                                         uint32_t unusedFlags,
                                                         const double *measuredRGB,
                                                         const double *weights, uint16_t count,
                                                         double *matrixOut)
{
    (void)unusedFlags;
    // The fit uses nothing of the instrument: any non-null handle will do, registered or not.
    if (handle == nullptr) {
        return OrviErrInvalidDeviceHandle;
    }
    if (count < kMinSamples || count > kMaxSamples ||
        HasZeroValue(referenceYxy, measuredRGB, count)) {
        return TranslateStatus(OrviErrInvalidArgument);
    }
    return TranslateStatus(FitSamples(referenceYxy, measuredRGB, weights, count, matrixOut));
}

ORVI_API OrviStatus_t OrviGetCalibrationList(void *handle, uint32_t *count,
                                             CalibrationEntry ***list)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        *count = instrument.catalogueCount;
        *list = instrument.catalogue;
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviGetCalibration(void *handle, CalibrationEntry **entry)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        *entry = instrument.currentEntry;
        return OrviSuccess;
    });
}

ORVI_API OrviStatus_t OrviSetCalibration(void *handle, CalibrationEntry *entry)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        return ChooseCalibration(instrument, entry);
    });
}

ORVI_API OrviStatus_t OrviSetCalibrationByIndex(void *handle, uint32_t index)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        // A null entry for an index out of range: refused after the open state is tested.
        return ChooseCalibration(
            instrument, index < instrument.catalogueCount ? instrument.catalogue[index] : nullptr);
    });
}

ORVI_API OrviStatus_t OrviSetCalibrationFromFile(void *handle, const char *path)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        return path == nullptr ? OrviErrInvalidArgument
                               : ApplyDisplayFile(instrument, path, nullptr);
    });
}

ORVI_API OrviStatus_t OrviSetCalibrationFromBuffer(void *handle, const void *data, uint32_t length)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        return ApplyDisplayBuffer(instrument, static_cast<const uint8_t *>(data), length);
    });
}

ORVI_API OrviStatus_t OrviSetSupportFilePath(void *handle, const char *path)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        return SetSupportFolder(instrument, path);
    });
}

ORVI_API OrviStatus_t OrviLoadCMFDataFile(void *handle, const char *path, uint16_t target)
{
    return CallTranslated(handle, [&](CQuor2OrviCalibrator &instrument) {
        return LoadCMFDataFile(instrument, path, target);
    });
}

} // extern "C"
