#include "colour/matrix_generator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "orvi.h"
#include "colour/matrix.h"

namespace orvi {

namespace {

constexpr int32_t kMinDisplays = 3;
constexpr double kLastWavelength = 730.0;
// The largest condition number of the displays' sensor-value Gram matrix that is accepted; it
// allows a condition number of 10^6 for the sensor values themselves.
constexpr double kMaxDisplayCondition = 1e12;

double SpectralSum(const double *row, const double *spectrum)
{
    double sum = 0.0;
    for (int k = 0; k < kSpectralSamples; ++k) {
        sum += row[k] * spectrum[k];
    }
    return sum;
}

int32_t UsableDisplayCount(const EDRHeaderView &header)
{
    return std::min<int32_t>(static_cast<int16_t>(header.DisplayCount()), kMaxDisplays);
}

// The largest column sum of absolute values of a 3 x 3 matrix.
double OneNorm(const double *m)
{
    double norm = 0.0;
    for (int j = 0; j < 3; ++j) {
        norm = std::max(norm, std::fabs(m[j]) + std::fabs(m[3 + j]) + std::fabs(m[6 + j]));
    }
    return norm;
}

} // namespace

void CMatrixGenerator::GenerateCMFMatrix(const double *cmf)
{
    FitMatrix(cmf, 3, kSpectralSamples, sensitivities, 3, kSpectralSamples, emissiveMatrix);
}

void CMatrixGenerator::GenerateAmbientMatrix(const double *cmf)
{
    FitMatrix(cmf, 3, kSpectralSamples, ambientSensitivities, 3, kSpectralSamples, ambientMatrix);
}

bool CMatrixGenerator::FitsFinite(const double *cmf) const
{
    double emissive[9];
    double ambient[9];
    FitMatrix(cmf, 3, kSpectralSamples, sensitivities, 3, kSpectralSamples, emissive);
    FitMatrix(cmf, 3, kSpectralSamples, ambientSensitivities, 3, kSpectralSamples, ambient);
    return AllFinite(emissive, 9) && AllFinite(ambient, 9);
}

OrviStatus_t CMatrixGenerator::LoadDisplayDataFile(const char *path)
{
    if (displayData.ReadDataFile(path, true) != EDRStatus::Ok) {
        return OrviErrDisplayDataUnreadable;
    }
    return TakeLoadedDisplays();
}

OrviStatus_t CMatrixGenerator::LoadDisplayDataBuffer(const uint8_t *data, uint32_t length)
{
    if (displayData.ReadDataBuffer(data, length, true) != EDRStatus::Ok) {
        return OrviErrDisplayDataUnreadable;
    }
    return TakeLoadedDisplays();
}

int32_t CMatrixGenerator::DisplayCount() const
{
    return UsableDisplayCount(EDRHeaderView{displayHeader});
}

// Checks the loaded data and copies their first 351 samples per display; the store is released
// whatever the outcome, and nothing of the generator changes unless every check passes.
OrviStatus_t CMatrixGenerator::TakeLoadedDisplays()
{
    const EDRHeaderView header = displayData.Header();
    const int32_t n = UsableDisplayCount(header);
    const double *sources[kMaxDisplays] = {};
    OrviStatus_t status = OrviSuccess;
    if (n < kMinDisplays) {
        status = OrviErrTooFewDisplays;
    } else if (!(header.EndWavelength() >= kLastWavelength)) { // a NaN end too
        status = OrviErrWavelengthRange;
    } else if (header.Increment() != 1.0) {
        status = OrviErrWavelengthIncrement;
    }
    for (int32_t i = 0; status == OrviSuccess && i < n; ++i) {
        int32_t count = 0;
        if (displayData.GetSpectralData(i, &count, &sources[i]) != EDRStatus::Ok ||
            count < kSpectralSamples || !AllFinite(sources[i], kSpectralSamples)) {
            status = OrviErrDisplayDataUnreadable;
        }
    }
    if (status == OrviSuccess) {
        for (int32_t i = 0; i < n; ++i) {
            DisplaySpectrum &spectrum = displaySpectra[i];
            spectrum.sampleCount = kSpectralSamples;
            spectrum.startWavelength = header.StartWavelength();
            spectrum.endWavelength = kLastWavelength;
            spectrum.increment = 1.0;
            std::copy(sources[i], sources[i] + kSpectralSamples, spectrum.values);
        }
        std::memcpy(displayHeader, displayData.header, kEDRHeaderSize);
    }
    displayData.Release();
    return status;
}

OrviStatus_t CMatrixGenerator::ComputeDisplayMatrix(const double *cmf)
{
    const int32_t n = DisplayCount();
    if (n < kMinDisplays) {
        return OrviErrTooFewDisplays;
    }
    for (int32_t i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c) {
            displayXYZ[i][c] = SpectralSum(cmf + c * kSpectralSamples, displaySpectra[i].values);
            displaySensorValues[c * kMaxDisplays + i] =
                SpectralSum(sensitivities + c * kSpectralSamples, displaySpectra[i].values);
        }
    }
    // The file is not to blame where the sensitivities or the CMF are not finite.
    const bool inputsFinite =
        AllFinite(sensitivities, kSpectralTripleSize) && AllFinite(cmf, kSpectralTripleSize);
    if (inputsFinite && !SensorsTellDisplaysApart(n)) {
        return OrviErrDisplayDataUnreadable;
    }
    double matrix[9];
    std::copy(emissiveMatrix, emissiveMatrix + 9, matrix); // what a fit without memory leaves
    SolveDisplayMatrix(n, matrix);
    // Finite spectra can still overflow.
    if (!AllFinite(matrix, 9) && inputsFinite) {
        return OrviErrDisplayDataUnreadable;
    }
    std::copy(matrix, matrix + 9, emissiveMatrix);
    return OrviSuccess;
}

bool CMatrixGenerator::SensorsTellDisplaysApart(int32_t n) const
{
    double gram[9] = {};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            for (int32_t i = 0; i < n; ++i) {
                gram[r * 3 + c] += displaySensorValues[r * kMaxDisplays + i] *
                                   displaySensorValues[c * kMaxDisplays + i];
            }
        }
    }
    double inverse[9];
    std::copy(gram, gram + 9, inverse);
    InvertMatrix(inverse, 3);
    const double condition = OneNorm(gram) * OneNorm(inverse);
    return condition <= kMaxDisplayCondition; // false for NaN and infinity too
}

void CMatrixGenerator::SolveDisplayMatrix(int32_t n, double matrix[9]) const
{
    if (n == kMinDisplays) {
        // Exact solution: row r of the matrix is P^-1 times the r-th XYZ component of the three
        // displays, where row i of P holds display i's sensor values.
        double p[9];
        for (int i = 0; i < 3; ++i) {
            for (int c = 0; c < 3; ++c) {
                p[i * 3 + c] = displaySensorValues[c * kMaxDisplays + i];
            }
        }
        InvertMatrix(p, 3);
        for (int r = 0; r < 3; ++r) {
            const double component[3] = {displayXYZ[0][r], displayXYZ[1][r], displayXYZ[2][r]};
            MultiplyMatrices(p, 3, 3, component, 3, 1, matrix + r * 3);
        }
        return;
    }
    double xyz[3 * kMaxDisplays];
    double rgb[3 * kMaxDisplays];
    for (int c = 0; c < 3; ++c) {
        for (int32_t i = 0; i < n; ++i) {
            xyz[c * n + i] = displayXYZ[i][c];
            rgb[c * n + i] = displaySensorValues[c * kMaxDisplays + i];
        }
    }
    FitMatrix(xyz, 3, n, rgb, 3, n, matrix);
}

} // namespace orvi
