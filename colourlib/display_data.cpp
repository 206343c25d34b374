/*
 * Lays out a set of spectra as one block of bytes: a fixed 600-byte header, then for each spectrum
 * a display record, a spectral record and its values as doubles. Everything is written by offset
 * into a vector that is zeroed as it grows, which supplies the NUL after each text and the zeros
 * of the fields left unset. The header states the 380..730 nm, 1 nm grid as constants, so spectra
 * must already be on it, and each spectrum needs a sample name at the same index.
 */
#include "colourlib/display_data.h"

#include <cstring>

#include "colourlib/file_error.h"

namespace orvi::colourlib {
namespace {

// The header's fields (offsets in its 600 bytes) and the records that follow it.
constexpr size_t kHeaderSize = 600;
// Neighbouring text offsets leave room for the longest text and its NUL: the name at 360 has 63 +
// 1 bytes before the prefix at 424.
constexpr size_t kMagic = 0;
constexpr size_t kCreationInfo = 32;
constexpr size_t kComment = 96;
constexpr size_t kDisplayCount = 356;
constexpr size_t kDisplayName = 360;
constexpr size_t kLabelPrefix = 424;
constexpr size_t kLabelSuffix = 488;
constexpr size_t kSpectralFlag = 558;
constexpr size_t kStart = 560;
constexpr size_t kEnd = 568;
constexpr size_t kIncrement = 576;
constexpr size_t kDisplayRecordSize = 128;
constexpr size_t kRecordName = 16;
constexpr size_t kSpectralRecordSize = 28;
constexpr size_t kValueCount = 16;
constexpr size_t kTagBytes = 15;

template <typename Value>
void PutLittle(std::vector<uint8_t> &bytes, size_t offset, Value value)
{
    static_assert(sizeof(Value) <= 8);
    uint64_t bits = 0;
    // Copies the bit pattern, so integers and doubles go through the same shifts below.
    std::memcpy(&bits, &value, sizeof value);
    for (size_t i = 0; i < sizeof value; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

// A NUL-terminated text of at most maxBytes in its field (the field is zeroed already).
void PutText(std::vector<uint8_t> &bytes, size_t offset, size_t maxBytes, const std::string &text)
{
    const std::string cut = Utf8Prefix(text, maxBytes);
    std::memcpy(bytes.data() + offset, cut.data(), cut.size());
}

void AppendSpectrum(std::vector<uint8_t> &bytes, const std::string &name,
                    const std::vector<double> &spectrum)
{
    size_t at = bytes.size();
    // A spectrum of 351 values adds 128 + 28 + 8 * 351 = 2964 bytes. Growing may move the storage,
    // so positions are kept as offsets and not as pointers.
    bytes.resize(at + kDisplayRecordSize + kSpectralRecordSize + 8 * spectrum.size(), 0);
    PutText(bytes, at, kTagBytes, "DISPLAY DATA");
    PutText(bytes, at + kRecordName, kDisplayTextBytes, name);
    at += kDisplayRecordSize;
    PutText(bytes, at, kTagBytes, "SPECTRAL DATA");
    // The count comes from the spectrum itself and is not compared with the grid in the header.
    PutLittle(bytes, at + kValueCount, static_cast<int32_t>(spectrum.size()));
    at += kSpectralRecordSize;
    for (double value : spectrum) {
        PutLittle(bytes, at, value);
        at += 8;
    }
}

} // namespace

std::vector<uint8_t> DisplayDataBytes(const DisplaySpectra &display)
{
    std::vector<uint8_t> bytes(kHeaderSize, 0);
    PutText(bytes, kMagic, kTagBytes, "EDR DATA1");
    PutText(bytes, kCreationInfo, kDisplayTextBytes, "liborvi-colour");
    PutText(bytes, kComment, kDisplayCommentBytes, display.comment);
    PutLittle(bytes, kDisplayCount, static_cast<int32_t>(display.spectra.size()));
    PutText(bytes, kDisplayName, kDisplayTextBytes, display.displayName);
    PutText(bytes, kLabelPrefix, kDisplayTextBytes, display.labelPrefix);
    PutText(bytes, kLabelSuffix, kDisplayTextBytes, display.labelSuffix);
    PutLittle(bytes, kSpectralFlag, int16_t{1});
    PutLittle(bytes, kStart, 380.0);
    PutLittle(bytes, kEnd, 730.0);
    PutLittle(bytes, kIncrement, 1.0);
    for (size_t i = 0; i < display.spectra.size(); ++i) {
        AppendSpectrum(bytes, display.sampleNames[i], display.spectra[i]);
    }
    return bytes;
}

} // namespace orvi::colourlib
