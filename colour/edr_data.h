// Reader and holder of spectral display-data ("EDR DATA1") files and buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "colour/color_data_adjuster.h"

namespace orvi {

// Statuses of the reader; they stay inside the library.
enum class EDRStatus : int32_t {
    Ok = 0,
    NotLoaded = -700,
    AlreadyLoaded = -701,
    CannotOpen = -702,
    ShortHeader = -703,
    BadMagic = -704,
    Truncated = -705,
    BadDisplayTag = -706,
    BadRecordTag = -707,
    IndexOutOfRange = -708,
    NoSpectra = -709,
    OutOfMemory = -710,
    MissingOutput = -714,
};

constexpr uint32_t kEDRHeaderSize = 600;
constexpr uint32_t kEDRDisplayRecordSize = 128;
constexpr uint32_t kEDRSpectralRecordSize = 28;
constexpr uint32_t kEDRCorrectionRecordSize = 92;
constexpr uint32_t kEDRTextSize = 64;

// The fields of a 600-byte header that the library reads, decoded on demand.
struct EDRHeaderView {
    const uint8_t *bytes;

    int64_t CreationTime() const;
    int16_t DisplayType() const;
    int32_t DisplayCount() const;
    int16_t SpectralFlag() const;
    double StartWavelength() const;
    double EndWavelength() const;
    double Increment() const;
    // The 64-byte texts, never read past their field; out gets at most outSize - 1 characters.
    void DisplayName(char *out, size_t outSize) const;
    void LabelPrefix(char *out, size_t outSize) const;
    void LabelSuffix(char *out, size_t outSize) const;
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
    char name[kEDRTextSize];
    int32_t count;
    std::vector<double> factors;
};

class CEDRData {
public:
    CEDRData() = default;
    CEDRData(const CEDRData &) = delete;
    CEDRData &operator=(const CEDRData &) = delete;

    // Ok, AlreadyLoaded, CannotOpen (also for a null or empty buffer), or a reading failure from
    // ShortHeader to BadRecordTag (OutOfMemory when memory runs out). A failure leaves the store
    // empty.
    EDRStatus ReadDataFile(const char *path, bool applyCorrection);
    EDRStatus ReadDataBuffer(const uint8_t *data, uint32_t length, bool applyCorrection);
    // N and the address of record index's values (valid until Release): Ok, NotLoaded,
    // MissingOutput, IndexOutOfRange or NoSpectra.
    EDRStatus GetSpectralData(int32_t index, int32_t *count, const double **values) const;
    // Multiplies every 351-value spectrum by the correction factors, when spectra and a correction
    // record of 351 factors were read; any other correction record is not applied.
    void ApplyCorrection();
    void Release();
    // Frees whatever was read and clears the header, loaded or not.
    void Discard();

    EDRHeaderView Header() const { return EDRHeaderView{header}; }

    uint8_t header[kEDRHeaderSize] = {};
    std::vector<EDRDisplayRecord> records;
    std::unique_ptr<EDRCorrectionRecord> correction;
    CColorDataAdjuster adjuster;
    uint8_t loaded = 0;
};

} // namespace orvi
