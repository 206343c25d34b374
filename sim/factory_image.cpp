// The factory calibration: an external record with the sensor curves, the ambient factor and
// ready-made matrices fitted to the CIE observer, and an internal record with the device's
// identity and dark signal. Everything the records leave unused stays erased (0xFF).
#include "sim/factory_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/little_endian.h"
#include "colour/default_cmf.h"

namespace {

constexpr uint16_t kRecordHeader = 0x0002;
constexpr uint64_t kCalibrationStamp = 1713916800; // 2024-04-24, seconds since 1970
constexpr uint8_t kCalibrated = 255;
constexpr uint8_t kAllCapabilities = 0x07; // emissive, ambient, analog sensor
constexpr uint32_t kFirstDeviceNumber = 240001;
constexpr uint32_t kDarkPeriodCounts[3] = {600000, 750000, 500000}; // 10, 8 and 12 Hz
constexpr uint8_t kDirectConnectSupported = 1;

using Matrix3 = std::array<std::array<double, 3>, 3>;

struct FactoryMatrix {
    const char *name;
    double tilt; // fit weight 1 + tilt * (nm - 555) / 175: towards long (>0) or short waves
};

constexpr FactoryMatrix kStoredMatrices[] = {
    {"Factory generic", 0.0},
    {"Factory warm white", 0.5},
    {"Factory cool white", -0.5},
};

// A text in a fixed-width field, padded with NULs.
void PutText(uint8_t *memory, uint16_t address, uint16_t width, const char *text)
{
    std::memset(memory + address, 0, width);
    std::memcpy(memory + address, text, std::min(std::strlen(text), size_t{width}));
}

bool Invert(const Matrix3 &m, Matrix3 &inverse)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!std::isfinite(det) || det == 0.0) {
        return false;
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Cofactor of (c, r), by cyclic indices.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inverse[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    }
    return true;
}

// Weighted least-squares matrix taking the sensor curves to the observer: XYZ = M * RGB.
Matrix3 FitToObserver(const float *curves, double tilt)
{
    Matrix3 cross{}, gram{};
    for (int k = 0; k < kSpectrumSamples; ++k) {
        const double weight = 1.0 + tilt * (k - 175) / 175.0;
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const double s = curves[j * kSpectrumSamples + k];
                cross[i][j] += weight * orvi::DefaultCMF[i * kSpectrumSamples + k] * s;
                gram[i][j] += weight * curves[i * kSpectrumSamples + k] * s;
            }
        }
    }
    Matrix3 inverse{}, fit{};
    if (!Invert(gram, inverse)) {
        return Matrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                fit[i][j] += cross[i][k] * inverse[k][j];
            }
        }
    }
    return fit;
}

void StoreMatrix(uint8_t *external, int slot, const FactoryMatrix &matrix, const float *curves)
{
    uint8_t *record = external + kStoredMatricesAddress + slot * kStoredMatrixSize;
    const Matrix3 m = FitToObserver(curves, matrix.tilt);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            orvi::StoreLittle<float>(static_cast<float>(m[r][c]), record + 12 * r + 4 * c);
        }
    }
    PutText(record, kStoredMatrixNameOffset, kNameLength, matrix.name);
    record[kStoredMatrixStatusOffset] = 1;
    orvi::StoreLittle<uint64_t>(kCalibrationStamp + 86400u * slot,
                                record + kStoredMatrixTimeOffset);
}

void WriteExternalRecord(uint8_t *external)
{
    float curves[3 * kSpectrumSamples];
    float ambientFactor[kSpectrumSamples];
    FactorySensitivityCurves(curves, ambientFactor);

    orvi::StoreLittle<uint16_t>(kRecordHeader, external + kHeaderAddress);
    PutText(external, kSensitivityNameAddress, kNameLength, "Orvi factory sensors");
    external[kEmissiveCalStatusAddress] = kCalibrated;
    orvi::StoreLittle<uint64_t>(kCalibrationStamp, external + kSensitivityStampAddress);
    for (int i = 0; i < 3 * kSpectrumSamples; ++i) {
        orvi::StoreLittle<float>(curves[i], external + kSensitivityCurvesAddress + 4 * i);
    }
    PutText(external, kAmbientFactorNameAddress, kNameLength, "Orvi factory ambient");
    external[kAmbientCalStatusAddress] = kCalibrated;
    orvi::StoreLittle<uint64_t>(kCalibrationStamp, external + kAmbientFactorStampAddress);
    for (int k = 0; k < kSpectrumSamples; ++k) {
        orvi::StoreLittle<float>(ambientFactor[k], external + kAmbientFactorAddress + 4 * k);
    }
    external[kCapabilityFlagsAddress] = kAllCapabilities;
    int slot = 0;
    for (const FactoryMatrix &matrix : kStoredMatrices) {
        StoreMatrix(external, slot++, matrix, curves);
    }
}

void WriteInternalRecord(uint8_t *internal, uint32_t position)
{
    orvi::StoreLittle<uint32_t>(kFirstDeviceNumber + position, internal + kDeviceNumberAddress);
    for (int k = 0; k < 3; ++k) {
        orvi::StoreLittle<uint32_t>(kDarkPeriodCounts[k],
                                    internal + kDarkPeriodCountsAddress + 4 * k);
    }
    char serial[kSerialNumberLength + 1];
    std::snprintf(serial, sizeof serial, "OV2-24-%06u", static_cast<unsigned>(position + 1));
    PutText(internal, kSerialNumberAddress, kSerialNumberLength, serial);
    internal[kDirectConnectFlagAddress] = kDirectConnectSupported;
}

} // namespace

void EraseMemories(SimInstrument &inst)
{
    inst.firmware.internalMemory.fill(0xFF);
    inst.firmware.externalMemory.fill(0xFF);
    inst.firmware.firstUseTime = ~0ull;
}

void LoadFactoryImage(SimInstrument &inst)
{
    EraseMemories(inst);
    WriteExternalRecord(inst.firmware.externalMemory.data());
    StoreExternalChecksum(inst);
    WriteInternalRecord(inst.firmware.internalMemory.data(), inst.position);
}

void StoreExternalChecksum(SimInstrument &inst)
{
    uint8_t *external = inst.firmware.externalMemory.data();
    uint16_t sum = 0;
    for (uint16_t address = kChecksumFirst; address < kExternalRecordSize; ++address) {
        sum = static_cast<uint16_t>(sum + external[address]);
    }
    orvi::StoreLittle<uint16_t>(sum, external + kChecksumAddress);
}
