// Calibration matrices from sensitivities, colour-matching functions and display spectra.
#pragma once

#include <cstdint>

#include "calib/edr_data.h"
#include "calib/spectral.h"

constexpr int kMaxDisplays = 100;
constexpr int kDisplaySampleRoom = 401;

struct DisplaySpectrum {
    uint16_t sampleCount;
    double startWavelength;
    double endWavelength;
    double increment;
    const double *source; // inside the display data store, only while loading
    double values[kDisplaySampleRoom];
};

class CMatrixGenerator {
public:
    virtual ~CMatrixGenerator() = default;

    int32_t GenerateCMFMatrix(const double *cmf);
    int32_t GenerateAmbientMatrix(const double *cmf);
    // 0, -600, -601, -602 or -603.
    int32_t LoadDisplayDataFile(const char *path);
    int32_t LoadDisplayDataBuffer(const uint8_t *data, uint32_t length);
    int32_t ComputeDisplayMatrix(const double *cmf);

    uint8_t displayHeader[kEDRHeaderSize] = {};
    DisplaySpectrum displaySpectra[kMaxDisplays] = {};
    double displayXYZ[kMaxDisplays][3] = {};
    CEDRData displayData;
    double sensitivities[kSpectralTripleSize] = {};
    double ambientSensitivities[kSpectralTripleSize] = {};
    double ambientMatrix[9] = {};
    double emissiveMatrix[9] = {};
    double displaySensorValues[3 * kMaxDisplays] = {};
};
