#include "open/quick_open.h"

#include "link/identity.h"
#include "measure/settings.h"

namespace orvi {

namespace {

constexpr uint32_t kQuickOpenMarker = 2;
constexpr uint8_t kEverythingOffered = 0xFF;

} // namespace

OrviStatus_t QuickOpen(CQuor2OrviCalibrator &instrument)
{
    OrviMeasurementStateBlock_t &block = instrument.Block();
    if (!IsClosed(block)) {
        return OrviErrDeviceAlreadyOpen;
    }
    SetOpenState(block, OpenState::Identified);
    block.quickOpenMarker = kQuickOpenMarker;
    LoadDefaultSettings(block);
    // Until a full open reads the stored record, every function and calibration counts as offered.
    instrument.externalRecord.capabilityFlags = kEverythingOffered;
    instrument.externalRecord.sensitivity.emissiveCalStatus = kEverythingOffered;
    instrument.externalRecord.ambientCalStatus = kEverythingOffered;
    const OrviStatus_t status = QueryProtocolLevel(instrument, &block.protocolLevel);
    if (status != OrviSuccess) {
        return status;
    }
    return QueryDeviceInfo(instrument, block);
}

} // namespace orvi
