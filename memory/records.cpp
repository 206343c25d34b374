#include "memory/records.h"

#include <array>

#include "colour/wavelength_grid.h"
#include "memory/chunk_transfer.h"
#include "base/little_endian.h"
#include "memory/memory_access.h"

namespace orvi {

namespace {

constexpr uint8_t kInternalImageReadChunk = 59;
constexpr uint8_t kInternalRecordReadChunk = 32;

// The generator's sensor sensitivities and ambient sensitivities from a record just read.
void FillSensitivities(CMatrixGenerator &generator, const ExternalEEStruct &record)
{
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < kSpectralSamples; ++k) {
            const double sensitivity = record.sensitivity.sensitivityCurves[c][k];
            generator.sensitivities[c * kSpectralSamples + k] = sensitivity;
            generator.ambientSensitivities[c * kSpectralSamples + k] =
                sensitivity * static_cast<double>(record.ambientFactor[k]);
        }
    }
}

} // namespace

OrviStatus_t ReadExternalRecord(CQuor2OrviCalibrator &instrument, ExternalEEStruct *record)
{
    if (!IsOpen(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    std::array<uint8_t, kExternalRecordSize> image{};
    const OrviStatus_t status = ReadExternalChunks(instrument, image.data(), kExternalRecordSize);
    if (status != OrviSuccess) {
        return status;
    }
    instrument.Block().computedChecksum = ExternalRecordChecksum(image.data());
    UnpackExternalRecord(image.data(), *record);
    FillSensitivities(instrument.generator, *record);
    return OrviSuccess;
}

OrviStatus_t WriteExternalRecord(CQuor2OrviCalibrator &instrument, const ExternalEEStruct *record)
{
    if (!IsOpen(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    std::array<uint8_t, kExternalRecordSize> image{};
    PackExternalRecord(*record, image.data());
    // The cached record takes the new values before the write and keeps them if it fails.
    instrument.externalRecord = *record;
    StoreLittle(ExternalRecordChecksum(image.data()), image.data() + kChecksumAddress);
    return WriteExternalChunks(instrument, image.data(), kExternalRecordSize);
}

OrviStatus_t ReadExternalImage(CQuor2OrviCalibrator &instrument, uint8_t *image)
{
    if (!IsOpen(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    return ReadExternalChunks(instrument, image, kExternalMemorySize);
}

OrviStatus_t WriteExternalImage(CQuor2OrviCalibrator &instrument, const uint8_t *image)
{
    if (!IsOpen(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    return WriteExternalChunks(instrument, image, kExternalMemorySize);
}

OrviStatus_t ReadInternalImage(CQuor2OrviCalibrator &instrument, uint8_t *image)
{
    if (!IsOpen(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    return ReadInternalChunks(instrument, image, kInternalMemorySize, kInternalImageReadChunk);
}

OrviStatus_t WriteInternalImage(CQuor2OrviCalibrator &instrument, const uint8_t *image)
{
    if (!IsOpen(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    return WriteInternalChunks(instrument, image, kInternalMemorySize, false);
}

OrviStatus_t ReadInternalRecord(CQuor2OrviCalibrator &instrument, InternalEEStruct *record)
{
    if (IsClosed(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    std::array<uint8_t, kInternalMemorySize> image{};
    const OrviStatus_t status =
        ReadInternalChunks(instrument, image.data(), kInternalMemorySize, kInternalRecordReadChunk);
    if (status != OrviSuccess) {
        return status;
    }
    UnpackInternalRecord(image.data(), *record);
    return OrviSuccess;
}

OrviStatus_t WriteInternalRecord(CQuor2OrviCalibrator &instrument, const InternalEEStruct *record)
{
    if (!IsOpen(instrument.Block())) {
        return OrviErrDeviceNotOpen;
    }
    std::array<uint8_t, kInternalRecordSize> image{};
    PackInternalRecord(*record, image.data());
    // As for the external record: the cache is updated first and not undone by a failed write.
    instrument.internalRecord = *record;
    return WriteInternalChunks(instrument, image.data(), kInternalRecordSize, true);
}

} // namespace orvi
