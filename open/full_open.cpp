#include "open/full_open.h"

#include <algorithm>

#include "calib/block_matrices.h"
#include "calib/catalogue.h"
#include "colour/default_cmf.h"
#include "link/identity.h"
#include "open/quick_open.h"
#include "link/unlock.h"
#include "measure/sensor_conversions.h"
#include "memory/image_rules.h"
#include "memory/records.h"

namespace orvi {

namespace {

constexpr uint16_t kMinimumProtocolLevel = 5;
constexpr uint8_t kUncheckedHardwareMajor = 2;

// Hardware revision, and the firmware version where the revision offers it. An instrument that
// refuses the hardware query (status byte 0x80) keeps the revision known so far; any other failure
// ends the open, since a guessed revision picks the wrong checksum rule and skips the firmware.
OrviStatus_t ReadRevision(CQuor2OrviCalibrator &instrument)
{
    const OrviStatus_t status =
        QueryHardwareInformation(instrument, &instrument.hardwareMajor, &instrument.hardwareMinor);
    if (status == OrviErrFunctionNotSupported) {
        return OrviSuccess;
    }
    if (status != OrviSuccess || instrument.hardwareMajor <= 1) {
        return status;
    }
    return QueryFirmwareVersion(instrument, &instrument.firmwareVersion);
}

void BuildMatrices(CQuor2OrviCalibrator &instrument)
{
    std::copy(DefaultCMF, DefaultCMF + kSpectralTripleSize, instrument.emissiveCMF);
    instrument.generator.GenerateCMFMatrix(instrument.emissiveCMF);
    ApplyEmissiveMatrix(instrument);
    RebuildCatalogue(instrument);
}

} // namespace

OrviStatus_t FullOpen(CQuor2OrviCalibrator &instrument, char *scratchText, const uint8_t *key)
{
    OrviMeasurementStateBlock_t &block = instrument.Block();
    if (IsClosed(block)) {
        QuickOpen(instrument);
    }
    SetOpenState(block, OpenState::Open);
    OrviStatus_t status = ReadRevision(instrument);
    if (status != OrviSuccess) {
        return status;
    }
    status = QueryVersionString(instrument, scratchText);
    if (status != OrviSuccess) {
        return status;
    }
    status = QueryProtocolLevel(instrument, &block.protocolLevel);
    if (status != OrviSuccess) {
        return status;
    }
    if (block.protocolLevel < kMinimumProtocolLevel) {
        return OrviErrIncompatibleInstrument;
    }
    status = UnlockHandshake(instrument, key, &block.lockFlag);
    if (status != OrviSuccess) {
        return status;
    }
    if (block.lockFlag != 0) {
        SetOpenState(block, OpenState::Identified);
        return OrviErrInstrumentLocked;
    }
    status = PostOpenLoad(instrument);
    if (status != OrviSuccess) {
        return status;
    }
    BuildMatrices(instrument);
    instrument.generator.GenerateAmbientMatrix(instrument.ambientCMF);
    ApplyAmbientMatrix(instrument);
    return OrviSuccess;
}

OrviStatus_t PostOpenLoad(CQuor2OrviCalibrator &instrument)
{
    OrviMeasurementStateBlock_t &block = instrument.Block();
    // Without the internal record the device number and dark frequencies would be wrong, and every
    // reading biased: its failure ends the load (the cached record stays as it was).
    OrviStatus_t status = ReadInternalRecord(instrument, &instrument.internalRecord);
    if (status != OrviSuccess) {
        return status;
    }
    block.deviceNumber = instrument.internalRecord.deviceNumber;
    for (int i = 0; i < 3; ++i) {
        block.darkFrequency[i] =
            DarkFrequencyFromCount(instrument.internalRecord.darkPeriodCounts[i]);
    }
    status = ReadExternalRecord(instrument, &instrument.externalRecord);
    if (status != OrviSuccess) {
        return status;
    }
    if (instrument.hardwareMajor >= kUncheckedHardwareMajor) {
        return OrviSuccess;
    }
    if (ExternalChecksumHolds(instrument.externalRecord.checksum, block.computedChecksum,
                              instrument.hardwareMajor)) {
        return OrviSuccess;
    }
    return OrviErrCalibrationChecksum;
}

} // namespace orvi
