// Calibration matrices from sensitivities, colour-matching functions and display spectra.
#pragma once

#include <cstdint>

#include "orvi.h"
#include "colour/edr_data.h"
#include "colour/wavelength_grid.h"

namespace orvi {

constexpr int kMaxDisplays = 100;
constexpr int kDisplaySampleRoom = 401;

struct DisplaySpectrum {
    uint16_t sampleCount;
    double startWavelength;
    double endWavelength;
    double increment;
    double values[kDisplaySampleRoom]; // the first kSpectralSamples are filled and used
};

// A fixed-size object: display data are copied into it, nothing is allocated per measurement.
class CMatrixGenerator {
public:
    virtual ~CMatrixGenerator() = default;

    // emissiveMatrix := least-squares fit of the CMF triple by the sensitivities.
    void GenerateCMFMatrix(const double *cmf);
    // ambientMatrix := the same fit by the ambient sensitivities.
    void GenerateAmbientMatrix(const double *cmf);
    // True when both matrices that this CMF triple would give are finite; changes nothing.
    bool FitsFinite(const double *cmf) const;
    // Load display spectra (correction applied): 0, OrviErrDisplayDataUnreadable (unreadable, or
    // spectra that are not flagged, hold fewer than 351 values or values that are not finite),
    // OrviErrTooFewDisplays, OrviErrWavelengthIncrement or OrviErrWavelengthRange (also for a NaN
    // end wavelength). The store is empty afterwards; on failure the generator is unchanged.
    OrviStatus_t LoadDisplayDataFile(const char *path);
    OrviStatus_t LoadDisplayDataBuffer(const uint8_t *data, uint32_t length);
    // emissiveMatrix from the loaded display spectra: exact for 3 displays, a fit for more. 0;
    // OrviErrTooFewDisplays when no display data have been loaded; OrviErrDisplayDataUnreadable
    // when, with finite sensitivities and cmf, the sensors cannot tell the displays apart (see
    // SensorsTellDisplaysApart) or the matrix comes out non-finite.
    // emissiveMatrix is unchanged on failure.
    OrviStatus_t ComputeDisplayMatrix(const double *cmf);

    // The displays that the last loaded data contribute: the header's count, at most 100.
    int32_t DisplayCount() const;

    uint8_t displayHeader[kEDRHeaderSize] = {};
    DisplaySpectrum displaySpectra[kMaxDisplays] = {};
    double displayXYZ[kMaxDisplays][3] = {};
    CEDRData displayData;
    double sensitivities[kSpectralTripleSize] = {};
    double ambientSensitivities[kSpectralTripleSize] = {};
    double ambientMatrix[9] = {};
    double emissiveMatrix[9] = {};
    double displaySensorValues[3 * kMaxDisplays] = {}; // R of every display, then G, then B

private:
    OrviStatus_t TakeLoadedDisplays();
    // True when the sensor values of the first n displays tell them apart: the 1-norm condition
    // number of S * ST (S the 3 x n sensor values) is at most 10^12.
    bool SensorsTellDisplaysApart(int32_t n) const;
    // The matrix of the first n displays' XYZ and sensor values, whether finite or not.
    void SolveDisplayMatrix(int32_t n, double matrix[9]) const;
};

} // namespace orvi
