#include "instrument/instrument.h"

#include <cstring>
#include <new>

#include "colour/default_cmf.h"
#include "link/command_channel.h"
#include "base/module_folder.h"
#include "link/protocol.h"

namespace orvi {

CQuor2OrviCalibrator::CQuor2OrviCalibrator()
{
    std::memset(lastDisplayFile, 0, sizeof lastDisplayFile);
    calibrationBuffer.reset();
    calibrationBufferLength = 0;
    directConnectState = DirectConnectState::Unknown;
    currentEntry = nullptr;
    std::memset(supportFolder, 0, sizeof supportFolder);
    std::memcpy(emissiveCMF, DefaultCMF, sizeof emissiveCMF);
    std::memcpy(ambientCMF, DefaultCMF, sizeof ambientCMF);
    catalogueCount = 0;
    block = std::make_unique<OrviMeasurementStateBlock_t>();
    SetOpenState(*block, OpenState::Closed);
    // Commands that need no open state use the acquisition time-out before any open has set it.
    block->commandTimeoutMs = kDefaultAcquisitionTimeoutMs;
    hardwareMajor = 1;
    hardwareMinor = 0;
    firmwareVersion = 0;
    backlightFrequency = 60;
    backlightFrequencySync = 0;
    LibraryModuleFolder(supportFolder, sizeof supportFolder);
}

CQuor2OrviCalibrator::~CQuor2OrviCalibrator()
{
    ClearCatalogue();
    calibrationBuffer.reset();
    calibrationBufferLength = 0;
    Close();
    block.reset();
}

void CQuor2OrviCalibrator::CloseInstrument()
{
    if (IsClosed(*block)) {
        return;
    }
    uint8_t request[kReportLength] = {};
    uint8_t reply[kReportLength] = {};
    uint32_t replyLength = 0;
    request[0] = kCloseCommand;
    // The instrument's answer does not matter: the object is closed either way.
    DoCommand(*this, request, kPayloadLength, reply, &replyLength, kCommandTimeoutMs);
    SetOpenState(*block, OpenState::Closed);
}

CalibrationEntry *CQuor2OrviCalibrator::AppendToCatalogue(const CalibrationEntry &entry)
{
    if (catalogueCount >= kCatalogueCapacity) {
        return nullptr;
    }
    std::unique_ptr<CalibrationEntry> &owned = catalogueEntries[catalogueCount];
    owned.reset(new (std::nothrow) CalibrationEntry(entry));
    if (owned) {
        catalogue[catalogueCount++] = owned.get();
    }
    return owned.get();
}

void CQuor2OrviCalibrator::ClearCatalogue()
{
    for (uint32_t i = 0; i < kCatalogueCapacity; ++i) {
        catalogue[i] = nullptr;
        catalogueEntries[i].reset();
    }
    catalogueCount = 0;
    currentEntry = nullptr;
}

} // namespace orvi
