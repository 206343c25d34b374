#include "calib/calibration_choice.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "calib/block_matrices.h"
#include "calib/catalogue.h"
#include "base/text_field.h"
#include "base/module_folder.h"

namespace orvi {

namespace {

constexpr int16_t kIdentityIndex = -1;
constexpr int16_t kStoredMatrixSlots = 4;
constexpr uint32_t kTreatedAsGeneric = 2;

void ApplyStoredMatrix(CQuor2OrviCalibrator &instrument, int16_t slot)
{
    const StoredMatrix &stored = instrument.externalRecord.storedMatrices[slot];
    double *current = instrument.Block().currentMatrix;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            current[r * 3 + c] = static_cast<double>(stored.matrix[r][c]);
        }
    }
}

void ApplyGenericMatrix(CQuor2OrviCalibrator &instrument)
{
    instrument.generator.GenerateCMFMatrix(instrument.emissiveCMF);
    ApplyEmissiveMatrix(instrument);
}

// The display matrix of the data, left in the generator; the current matrix is not yet changed.
OrviStatus_t ComputeBufferMatrix(CQuor2OrviCalibrator &instrument, const uint8_t *data,
                                 uint32_t length)
{
    OrviStatus_t status = instrument.generator.LoadDisplayDataBuffer(data, length);
    if (status == OrviSuccess) {
        status = instrument.generator.ComputeDisplayMatrix(instrument.emissiveCMF);
    }
    return status;
}

// The user entry: from the kept buffer copy when that is where it came from, else its file.
OrviStatus_t ChooseUserEntry(CQuor2OrviCalibrator &instrument, const CalibrationEntry &entry)
{
    const std::string path = FieldString(entry.path, sizeof entry.path);
    if (instrument.calibrationBuffer && path == kFromBufferName) {
        const OrviStatus_t status = ComputeBufferMatrix(
            instrument, instrument.calibrationBuffer.get(), instrument.calibrationBufferLength);
        if (status == OrviSuccess) {
            ApplyEmissiveMatrix(instrument);
            MakeUserEntryCurrent(instrument);
        }
        return status;
    }
    return ApplyDisplayFile(instrument, path.c_str(), nullptr);
}

OrviStatus_t ChooseMatrixEntry(CQuor2OrviCalibrator &instrument, int16_t index)
{
    if (index == kIdentityIndex) {
        SetIdentityMatrix(instrument);
    } else if (index >= 0 && index < kStoredMatrixSlots) {
        ApplyStoredMatrix(instrument, index);
    } else {
        return OrviErrInvalidArgument;
    }
    return OrviSuccess;
}

} // namespace

OrviStatus_t ChooseCalibration(CQuor2OrviCalibrator &instrument, CalibrationEntry *entry)
{
    if (!IsOpen(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    if (entry == nullptr) {
        return OrviErrInvalidArgument;
    }
    OrviStatus_t status = OrviSuccess;
    switch (entry->type) {
    case CalMatrix:
        status = ChooseMatrixEntry(instrument, entry->index);
        break;
    case CalGenericCMF:
    case kTreatedAsGeneric:
        ApplyGenericMatrix(instrument);
        break;
    case CalMappedDisplay:
        status = ApplyDisplayFile(instrument, FieldString(entry->path, sizeof entry->path).c_str(),
                                  entry);
        break;
    case CalUserDisplay:
        return ChooseUserEntry(instrument, *entry);
    default:
        return OrviSuccess;
    }
    if (status == OrviSuccess) {
        instrument.currentEntry = entry;
    }
    return status;
}

OrviStatus_t ApplyDisplayBuffer(CQuor2OrviCalibrator &instrument, const uint8_t *data,
                                uint32_t length)
{
    ForgetCalibrationBuffer(instrument);
    // The reader's copy of the values is released before the kept copy is made, so that the
    // library never holds more than one copy of the buffer beyond the one it keeps.
    const OrviStatus_t status = ComputeBufferMatrix(instrument, data, length);
    if (status != OrviSuccess) {
        return status;
    }
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[length]);
    if (!copy) {
        return OrviErrFailure;
    }
    std::memcpy(copy.get(), data, length);
    ApplyEmissiveMatrix(instrument);
    CopyText(kFromBufferName, instrument.lastDisplayFile, sizeof instrument.lastDisplayFile);
    instrument.calibrationBuffer = std::move(copy);
    instrument.calibrationBufferLength = length;
    MakeUserEntryCurrent(instrument);
    return OrviSuccess;
}

OrviStatus_t SetSupportFolder(CQuor2OrviCalibrator &instrument, const char *path)
{
    if (path == nullptr) {
        return OrviErrInvalidArgument;
    }
    const size_t length = FieldTextLength(path, kFolderTextSize);
    const bool addSeparator = length > 0 && path[length - 1] != kFolderSeparator;
    if (length + (addSeparator ? 1 : 0) >= kFolderTextSize) {
        return OrviErrInvalidArgument;
    }
    std::memcpy(instrument.supportFolder, path, length);
    if (addSeparator) {
        instrument.supportFolder[length] = kFolderSeparator;
    }
    instrument.supportFolder[length + (addSeparator ? 1 : 0)] = '\0';
    if (IsOpen(instrument.Block())) {
        ResetToGenericCalibration(instrument);
    }
    return OrviSuccess;
}

void ResetToGenericCalibration(CQuor2OrviCalibrator &instrument)
{
    ApplyGenericMatrix(instrument);
    RebuildCatalogue(instrument);
}

} // namespace orvi
