// Reader and holder of spectral display-data ("EDR DATA1") files and buffers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Statuses of the reader; they stay inside the library.
enum EDRStatus : int32_t {
    kEDROk = 0,
    kEDRNotLoaded = -700,
    kEDRAlreadyLoaded = -701,
    kEDRCannotOpen = -702,
    kEDRShortHeader = -703,
    kEDRBadMagic = -704,
    kEDRTruncated = -705,
    kEDRBadDisplayTag = -706,
    kEDRBadRecordTag = -707,
    kEDRIndexOutOfRange = -708,
    kEDRNoSpectra = -709,
    kEDRMissingOutput = -714,
};

constexpr uint32_t kEDRHeaderSize = 600;
constexpr uint32_t kEDRDisplayRecordSize = 128;
constexpr uint32_t kEDRSpectralRecordSize = 28;
constexpr uint32_t kEDRCorrectionRecordSize = 92;
constexpr int kCorrectionFactorCount = 351;

// Correction factors applied to 351-sample spectra.
class CColorDataAdjuster {
public:
    virtual ~CColorDataAdjuster() = default;
    void SetCorrectionFactors(const double *factors, int32_t count);
    // 0 corrected; 1 wrong sample count, nothing changed; 3 no factors loaded.
    int32_t CorrectSpectrum(double *values, int32_t count) const;

    double factors[kCorrectionFactorCount] = {};
    char comment[64] = {};
    uint8_t loaded = 0;
};

struct EDRSpectralRecord {
    uint8_t raw[kEDRSpectralRecordSize];
    std::vector<double> values;
};

struct EDRDisplayRecord {
    uint8_t raw[kEDRDisplayRecordSize];
    std::unique_ptr<EDRSpectralRecord> spectral;
};

struct EDRCorrectionRecord {
    char name[64];
    int32_t count;
    std::vector<double> factors;
};

class CEDRData {
public:
    int32_t ReadDataFile(const char *path, bool applyCorrection);
    int32_t ReadDataBuffer(const uint8_t *data, uint32_t length, bool applyCorrection);
    int32_t GetSpectralData(int32_t index, int32_t *count, const double **values) const;
    void Release();

    // Header fields the library reads, decoded from the raw header.
    int32_t DisplayCount() const;
    int16_t SpectralFlag() const;
    int16_t DisplayType() const;
    int64_t CreationTime() const;
    double StartWavelength() const;
    double EndWavelength() const;
    double Increment() const;
    // Header texts, never read past their field; out receives at most outSize - 1 characters.
    void DisplayName(char *out, uint32_t outSize) const;
    void LabelPrefix(char *out, uint32_t outSize) const;
    void LabelSuffix(char *out, uint32_t outSize) const;

    uint8_t header[kEDRHeaderSize] = {};
    std::vector<EDRDisplayRecord> records;
    std::unique_ptr<EDRCorrectionRecord> correction;
    CColorDataAdjuster adjuster;
    uint8_t loaded = 0;
};
