#include "colour/edr_data.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "base/file_open.h"
#include "base/text_field.h"
#include "base/little_endian.h"

namespace orvi {

namespace {

constexpr size_t kMagicWidth = 24;
constexpr size_t kTagWidth = 16;
constexpr size_t kValueBytes = 8;

// The bytes of a buffer, taken from its start.
class ByteSource {
public:
    ByteSource(const uint8_t *data, size_t length) : data_(data), remaining_(length) {}
    size_t Remaining() const { return remaining_; }
    // The next n bytes into out; false when fewer than n are left.
    bool Take(uint8_t *out, size_t n)
    {
        if (n > remaining_) {
            return false;
        }
        std::memcpy(out, data_, n);
        data_ += n;
        remaining_ -= n;
        return true;
    }

private:
    const uint8_t *data_;
    size_t remaining_;
};

void ClearLinkField(uint8_t *record, size_t size)
{
    std::memset(record + size - 8, 0, 8);
}

// count doubles, checked against what the source still holds before anything is allocated.
EDRStatus TakeValues(ByteSource &source, int32_t count, std::vector<double> &values)
{
    if (count < 0 || static_cast<uint64_t>(count) > source.Remaining() / kValueBytes) {
        return EDRStatus::Truncated;
    }
    values.resize(static_cast<size_t>(count));
    uint8_t bytes[64 * kValueBytes];
    for (size_t done = 0; done < values.size();) {
        const size_t chunk = std::min<size_t>(values.size() - done, 64);
        if (!source.Take(bytes, chunk * kValueBytes)) {
            return EDRStatus::Truncated;
        }
        for (size_t k = 0; k < chunk; ++k) {
            values[done + k] = LoadLittle<double>(bytes + k * kValueBytes);
        }
        done += chunk;
    }
    return EDRStatus::Ok;
}

EDRStatus TakeSpectralRecord(ByteSource &source, EDRDisplayRecord &display)
{
    auto spectral = std::make_unique<EDRSpectralRecord>();
    if (!source.Take(spectral->raw, kEDRSpectralRecordSize)) {
        return EDRStatus::Truncated;
    }
    if (!FieldHoldsText(spectral->raw, kTagWidth, "SPECTRAL DATA")) {
        return EDRStatus::BadRecordTag;
    }
    ClearLinkField(spectral->raw, kEDRSpectralRecordSize);
    const auto count = LoadLittle<int32_t>(spectral->raw + 16);
    const EDRStatus status = TakeValues(source, count, spectral->values);
    display.spectral = std::move(spectral);
    return status;
}

EDRStatus TakeDisplayRecords(ByteSource &source, CEDRData &store)
{
    const int32_t count = store.Header().DisplayCount();
    const bool withSpectra = store.Header().SpectralFlag() == 1;
    for (int32_t i = 0; i < count; ++i) {
        EDRDisplayRecord display{};
        if (!source.Take(display.raw, kEDRDisplayRecordSize)) {
            return EDRStatus::Truncated;
        }
        if (!FieldHoldsText(display.raw, kTagWidth, "DISPLAY DATA")) {
            return EDRStatus::BadDisplayTag;
        }
        ClearLinkField(display.raw, kEDRDisplayRecordSize);
        if (withSpectra) {
            const EDRStatus status = TakeSpectralRecord(source, display);
            if (status != EDRStatus::Ok) {
                return status;
            }
        }
        store.records.push_back(std::move(display));
    }
    return EDRStatus::Ok;
}

// The optional trailing record; fewer than its size in bytes left means there is none.
EDRStatus TakeCorrectionRecord(ByteSource &source, CEDRData &store)
{
    uint8_t raw[kEDRCorrectionRecordSize];
    if (source.Remaining() < kEDRCorrectionRecordSize) {
        return EDRStatus::Ok;
    }
    if (!source.Take(raw, kEDRCorrectionRecordSize)) {
        return EDRStatus::Truncated;
    }
    if (!FieldHoldsText(raw, kTagWidth, "CORRECTION DATA")) {
        return EDRStatus::BadRecordTag;
    }
    auto correction = std::make_unique<EDRCorrectionRecord>();
    std::memcpy(correction->name, raw + 16, kEDRTextSize);
    correction->count = LoadLittle<int32_t>(raw + 80);
    const EDRStatus status = TakeValues(source, correction->count, correction->factors);
    store.correction = std::move(correction);
    return status;
}

EDRStatus TakeAll(ByteSource &source, CEDRData &store)
{
    if (!source.Take(store.header, kEDRHeaderSize)) {
        return EDRStatus::ShortHeader;
    }
    if (!FieldHoldsText(store.header, kMagicWidth, "EDR DATA1")) {
        return EDRStatus::BadMagic;
    }
    const EDRStatus status = TakeDisplayRecords(source, store);
    return status != EDRStatus::Ok ? status : TakeCorrectionRecord(source, store);
}

EDRStatus Load(ByteSource &source, CEDRData &store, bool applyCorrection)
{
    EDRStatus status = EDRStatus::Ok;
    try {
        status = TakeAll(source, store);
    } catch (const std::bad_alloc &) {
        status = EDRStatus::OutOfMemory;
    }
    if (status != EDRStatus::Ok) {
        store.Discard();
        return status;
    }
    store.loaded = 1;
    if (applyCorrection) {
        store.ApplyCorrection();
    }
    return EDRStatus::Ok;
}

void CopyHeaderText(const uint8_t *header, size_t offset, char *out, size_t outSize)
{
    CopyFieldText(reinterpret_cast<const char *>(header + offset), kEDRTextSize, out, outSize);
}

} // namespace

int64_t EDRHeaderView::CreationTime() const
{
    return LoadLittle<int64_t>(bytes + 24);
}
int16_t EDRHeaderView::DisplayType() const
{
    return LoadLittle<int16_t>(bytes + 352);
}
int32_t EDRHeaderView::DisplayCount() const
{
    return LoadLittle<int32_t>(bytes + 356);
}
int16_t EDRHeaderView::SpectralFlag() const
{
    return LoadLittle<int16_t>(bytes + 558);
}
double EDRHeaderView::StartWavelength() const
{
    return LoadLittle<double>(bytes + 560);
}
double EDRHeaderView::EndWavelength() const
{
    return LoadLittle<double>(bytes + 568);
}
double EDRHeaderView::Increment() const
{
    return LoadLittle<double>(bytes + 576);
}

void EDRHeaderView::DisplayName(char *out, size_t outSize) const
{
    CopyHeaderText(bytes, 360, out, outSize);
}

void EDRHeaderView::LabelPrefix(char *out, size_t outSize) const
{
    CopyHeaderText(bytes, 424, out, outSize);
}

void EDRHeaderView::LabelSuffix(char *out, size_t outSize) const
{
    CopyHeaderText(bytes, 488, out, outSize);
}

EDRStatus CEDRData::ReadDataFile(const char *path, bool applyCorrection)
{
    if (loaded != 0) {
        return EDRStatus::AlreadyLoaded;
    }
    FilePtr file = path != nullptr ? OpenBytePath(path, "rb") : nullptr;
    uint64_t size = 0;
    if (!file || !RemainingFileBytes(file.get(), &size)) {
        return EDRStatus::CannotOpen;
    }
    std::string bytes;
    if (!ReadToEnd(file.get(), bytes)) {
        return EDRStatus::OutOfMemory;
    }
    file.reset();
    ByteSource source(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size());
    return Load(source, *this, applyCorrection);
}

EDRStatus CEDRData::ReadDataBuffer(const uint8_t *data, uint32_t length, bool applyCorrection)
{
    if (loaded != 0) {
        return EDRStatus::AlreadyLoaded;
    }
    if (data == nullptr || length == 0) {
        return EDRStatus::CannotOpen;
    }
    ByteSource source(data, length);
    return Load(source, *this, applyCorrection);
}

EDRStatus CEDRData::GetSpectralData(int32_t index, int32_t *count, const double **values) const
{
    if (loaded == 0) {
        return EDRStatus::NotLoaded;
    }
    if (count == nullptr || values == nullptr) {
        return EDRStatus::MissingOutput;
    }
    if (index < 0 || index >= Header().DisplayCount() ||
        static_cast<size_t>(index) >= records.size()) {
        return EDRStatus::IndexOutOfRange;
    }
    if (Header().SpectralFlag() != 1) {
        return EDRStatus::NoSpectra;
    }
    const EDRSpectralRecord &spectral = *records[static_cast<size_t>(index)].spectral;
    *count = static_cast<int32_t>(spectral.values.size());
    *values = spectral.values.data();
    return EDRStatus::Ok;
}

void CEDRData::ApplyCorrection()
{
    if (Header().SpectralFlag() != 1 || !correction ||
        !adjuster.SetCorrectionFactors(correction->factors.data(), correction->count)) {
        return;
    }
    for (EDRDisplayRecord &display : records) {
        std::vector<double> &values = display.spectral->values;
        adjuster.CorrectSpectrum(values.data(), static_cast<int32_t>(values.size()));
    }
}

void CEDRData::Release()
{
    if (loaded != 0) {
        Discard();
    }
}

void CEDRData::Discard()
{
    records.clear();
    correction.reset();
    std::memset(header, 0, sizeof header);
    loaded = 0;
}

} // namespace orvi
