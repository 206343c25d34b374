// The instrument object: one per registered instrument; its address is the instrument handle.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "orvi.h"
#include "colour/matrix_generator.h"
#include "colour/wavelength_grid.h"
#include "instrument/last_reading.h"
#include "instrument/open_state.h"
#include "link/device.h"

namespace orvi {

constexpr uint32_t kFolderTextSize = 260;
constexpr uint32_t kCatalogueCapacity = 64;

// Whether the instrument offers direct-connect matrix slots: read from its memory once.
enum class DirectConnectState : uint8_t {
    Unknown,
    Supported,
    NotSupported,
};

class CQuor2CalibratorBase : public CZandelHIDDevice {
public:
    ~CQuor2CalibratorBase() override = default;
};

class CQuor2OrviCalibrator : public CQuor2CalibratorBase {
public:
    // Sets every member in a fixed order; the support folder is the library's own folder.
    CQuor2OrviCalibrator();
    ~CQuor2OrviCalibrator() override;

    // Sends the close command unless the object is closed, then marks it closed; the link stays
    // attached. The instrument's answer does not matter.
    void CloseInstrument();

    // A copy of entry at the end of the catalogue, or null when it is full or memory runs out.
    CalibrationEntry *AppendToCatalogue(const CalibrationEntry &entry);
    // Frees every catalogue entry; the count becomes 0 and currentEntry null.
    void ClearCatalogue();

    OrviMeasurementStateBlock_t &Block() { return *block; }

    ExternalEEStruct externalRecord{};
    InternalEEStruct internalRecord{};
    char supportFolder[kFolderTextSize];
    // Allocated once by the constructor and never moved: callers keep pointers into it.
    std::unique_ptr<OrviMeasurementStateBlock_t> block;
    uint8_t hardwareMajor;
    uint8_t hardwareMinor;
    uint16_t firmwareVersion;
    uint16_t backlightFrequency;
    uint8_t backlightFrequencySync;
    CMatrixGenerator generator;
    char lastDisplayFile[kFolderTextSize];
    CalibrationEntry *currentEntry;
    // The first catalogueCount entries, in order, as OrviGetCalibrationList hands them out; each
    // is owned by catalogueEntries at the same index.
    CalibrationEntry *catalogue[kCatalogueCapacity] = {};
    uint32_t catalogueCount;
    std::array<std::unique_ptr<CalibrationEntry>, kCatalogueCapacity> catalogueEntries;
    double emissiveCMF[kSpectralTripleSize];
    double ambientCMF[kSpectralTripleSize];
    std::unique_ptr<uint8_t[]> calibrationBuffer;
    uint32_t calibrationBufferLength;
    DirectConnectState directConnectState;
    // What the last emissive or ambient measurement saw, for OrviGetReadingVerdict.
    LastReading lastReading;
};

} // namespace orvi
