#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour/edr_data.h"
#include "support/calib_fixtures.h"

using namespace orvi;

namespace {

using orvi_test::Bytes;
using orvi_test::EDRFile;

enum class Source {
    kBuffer,
    kFile
};

// Every reading case runs through both readers: from a caller's buffer and from a file.
class EDRReadTest : public ::testing::TestWithParam<Source> {
protected:
    EDRStatus Read(const Bytes &bytes, bool applyCorrection = true)
    {
        if (GetParam() == Source::kBuffer) {
            return store.ReadDataBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                        applyCorrection);
        }
        return store.ReadDataFile(
            folder.Write("data" + std::to_string(files++) + ".edr", bytes).c_str(),
            applyCorrection);
    }

    std::vector<double> Spectrum(int32_t index) const
    {
        int32_t count = 0;
        const double *values = nullptr;
        EXPECT_EQ(store.GetSpectralData(index, &count, &values), EDRStatus::Ok);
        return std::vector<double>(values, values + count);
    }

    void ExpectEmpty() const
    {
        EXPECT_EQ(store.loaded, 0);
        EXPECT_TRUE(store.records.empty());
        EXPECT_EQ(store.correction, nullptr);
        EXPECT_EQ(store.Header().DisplayCount(), 0);
    }

    orvi_test::TempFolder folder;
    CEDRData store;
    int files = 0;
};

TEST_P(EDRReadTest, ReadsHeaderRecordsAndSpectra)
{
    EDRFile file = EDRFile::WithDisplays(3);
    file.spectra[2] = orvi_test::Wave(401, 9);
    ASSERT_EQ(Read(file.Build()), EDRStatus::Ok);
    EXPECT_EQ(store.loaded, 1);
    ASSERT_EQ(store.records.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Spectrum(i), file.spectra[static_cast<size_t>(i)]) << i;
        // The link fields are cleared on reading.
        EXPECT_EQ(store.records[static_cast<size_t>(i)].raw[120], 0);
    }
    const EDRHeaderView header = store.Header();
    EXPECT_EQ(header.CreationTime(), 1700000000);
    EXPECT_EQ(header.DisplayType(), 7);
    EXPECT_EQ(header.Increment(), 1.0);
    EXPECT_EQ(header.EndWavelength(), 730.0);
    char text[64];
    header.DisplayName(text, sizeof text);
    EXPECT_STREQ(text, "Panel");
    header.LabelSuffix(text, sizeof text);
    EXPECT_STREQ(text, "Post");
    EXPECT_EQ(store.correction, nullptr);
}

TEST_P(EDRReadTest, HeaderOnlyWithNoRecords)
{
    const Bytes bytes = EDRFile::WithDisplays(0).Build();
    ASSERT_EQ(bytes.size(), 600u);
    ASSERT_EQ(Read(bytes), EDRStatus::Ok);
    EXPECT_TRUE(store.records.empty());
    EXPECT_EQ(store.correction, nullptr);
}

TEST_P(EDRReadTest, TrailingBytesShorterThanACorrectionRecordAreIgnored)
{
    Bytes bytes = EDRFile::WithDisplays(3).Build();
    bytes.resize(bytes.size() + 91, 0xAB);
    ASSERT_EQ(Read(bytes), EDRStatus::Ok);
    EXPECT_EQ(store.correction, nullptr);
    EXPECT_EQ(store.records.size(), 3u);
}

TEST_P(EDRReadTest, TagsCompareUpToTheirNul)
{
    const EDRFile file = EDRFile::WithDisplays(2);
    Bytes bytes = file.Build();
    orvi_test::PutText(bytes, 10, "junk after the magic");
    orvi_test::PutText(bytes, file.RecordOffset(1) + 13, "xyz");
    orvi_test::PutText(bytes, file.SpectralOffset(0) + 14, "q");
    ASSERT_EQ(Read(bytes), EDRStatus::Ok);
    EXPECT_EQ(store.records.size(), 2u);
}

struct FailureCase {
    const char *name;
    EDRStatus status;
    std::function<void(EDRFile &)> describe;              // changes to the file's parts
    std::function<void(const EDRFile &, Bytes &)> damage; // changes to its bytes
};

TEST_P(EDRReadTest, FailuresLeaveTheStoreEmptyForTheNextRead)
{
    const auto none = [](EDRFile &) {};
    const auto withCorrection = [](EDRFile &f) { f.correction = std::vector<double>(351, 2.0); };
    const FailureCase cases[] = {
        {"header cut short", EDRStatus::ShortHeader, none,
         [](const EDRFile &, Bytes &b) { b.resize(599); }},
        {"wrong magic", EDRStatus::BadMagic, none,
         [](const EDRFile &, Bytes &b) { orvi_test::PutText(b, 0, "EDR DATA2"); }},
        {"magic without NUL", EDRStatus::BadMagic, none,
         [](const EDRFile &, Bytes &b) { orvi_test::PutText(b, 9, std::string(15, 'x')); }},
        {"display record cut", EDRStatus::Truncated, none,
         [](const EDRFile &f, Bytes &b) { b.resize(f.RecordOffset(2) + 100); }},
        {"display tag", EDRStatus::BadDisplayTag, none,
         [](const EDRFile &f, Bytes &b) {
             orvi_test::PutText(b, f.RecordOffset(1), "DISPLAY DATX");
         }},
        {"display tag filling its field", EDRStatus::BadDisplayTag, none,
         [](const EDRFile &f, Bytes &b) { orvi_test::PutText(b, f.RecordOffset(0) + 12, "ABCD"); }},
        {"spectral tag", EDRStatus::BadRecordTag, none,
         [](const EDRFile &f, Bytes &b) {
             orvi_test::PutText(b, f.SpectralOffset(1), "SPECTRUM");
         }},
        {"spectral record cut", EDRStatus::Truncated, none,
         [](const EDRFile &f, Bytes &b) { b.resize(f.SpectralOffset(2) + 20); }},
        {"negative value count", EDRStatus::Truncated, none,
         [](const EDRFile &f, Bytes &b) {
             orvi_test::PutU32(b, f.SpectralOffset(0) + 16, 0xFFFFFFFFu);
         }},
        {"huge value count", EDRStatus::Truncated, none,
         [](const EDRFile &f, Bytes &b) {
             orvi_test::PutU32(b, f.SpectralOffset(0) + 16, 0x7FFFFFFFu);
         }},
        {"one value more than held", EDRStatus::Truncated, none,
         [](const EDRFile &f, Bytes &b) { orvi_test::PutU32(b, f.SpectralOffset(2) + 16, 352); }},
        {"values cut", EDRStatus::Truncated, none,
         [](const EDRFile &f, Bytes &b) { b.resize(f.SpectralOffset(2) + 28 + 8 * 100); }},
        {"92 trailing bytes without the correction tag", EDRStatus::BadRecordTag, none,
         [](const EDRFile &, Bytes &b) { b.resize(b.size() + 92, 0); }},
        {"negative factor count", EDRStatus::Truncated, withCorrection,
         [](const EDRFile &f, Bytes &b) {
             orvi_test::PutU32(b, f.CorrectionOffset() + 80, 0x80000000u);
         }},
        {"huge factor count", EDRStatus::Truncated, withCorrection,
         [](const EDRFile &f, Bytes &b) {
             orvi_test::PutU32(b, f.CorrectionOffset() + 80, 0x7FFFFFFFu);
         }},
        {"factors cut", EDRStatus::Truncated, withCorrection,
         [](const EDRFile &, Bytes &b) { b.resize(b.size() - 8); }},
        {"huge record count", EDRStatus::Truncated,
         [](EDRFile &f) { f.declaredCount = 0x7FFFFFFF; }, nullptr},
    };
    EDRFile good = EDRFile::WithDisplays(3);
    good.spectra = {orvi_test::Wave(351, 40), orvi_test::Wave(351, 41), orvi_test::Wave(351, 42)};
    for (const FailureCase &c : cases) {
        EDRFile file = EDRFile::WithDisplays(3);
        c.describe(file);
        Bytes bytes = file.Build();
        if (c.damage) {
            c.damage(file, bytes);
        }
        EXPECT_EQ(Read(bytes), c.status) << c.name;
        ExpectEmpty();
        ASSERT_EQ(Read(good.Build()), EDRStatus::Ok) << c.name;
        ASSERT_EQ(store.records.size(), 3u) << c.name;
        EXPECT_EQ(Spectrum(0), good.spectra[0]) << c.name;
        EXPECT_EQ(Spectrum(2), good.spectra[2]) << c.name;
        store.Release();
    }
}

TEST_P(EDRReadTest, WithoutTheSpectralFlagNoSpectraAreRead)
{
    EDRFile file = EDRFile::WithDisplays(3);
    file.spectralFlag = 2;
    ASSERT_EQ(Read(file.Build()), EDRStatus::Ok);
    EXPECT_EQ(store.records.size(), 3u);
    int32_t count = 0;
    const double *values = nullptr;
    EXPECT_EQ(store.GetSpectralData(0, &count, &values), EDRStatus::NoSpectra);
}

TEST_P(EDRReadTest, CorrectionAppliesOnlyToSpectraOf351Values)
{
    EDRFile file = EDRFile::WithDisplays(2);
    file.spectra.push_back(orvi_test::Wave(401, 3));
    std::vector<double> factors(351);
    for (size_t k = 0; k < factors.size(); ++k) {
        factors[k] = 0.5 + 0.01 * static_cast<double>(k);
    }
    file.correction = factors;
    ASSERT_EQ(Read(file.Build()), EDRStatus::Ok);
    const std::vector<double> corrected = Spectrum(1);
    for (size_t k = 0; k < 351; ++k) {
        EXPECT_EQ(corrected[k], file.spectra[1][k] * factors[k]) << k;
    }
    EXPECT_EQ(Spectrum(2), file.spectra[2]); // 401 values: left as read
    store.Release();

    ASSERT_EQ(Read(file.Build(), false), EDRStatus::Ok);
    EXPECT_EQ(Spectrum(1), file.spectra[1]);
}

TEST_P(EDRReadTest, CorrectionOfAnotherLengthIsNotApplied)
{
    EDRFile first = EDRFile::WithDisplays(3);
    first.correction = std::vector<double>(351, 3.0);
    ASSERT_EQ(Read(first.Build()), EDRStatus::Ok);
    store.Release(); // the adjuster keeps these factors

    for (size_t count : {size_t{200}, size_t{352}}) {
        EDRFile file = EDRFile::WithDisplays(3);
        file.correction = std::vector<double>(count, 2.0);
        ASSERT_EQ(Read(file.Build()), EDRStatus::Ok) << count;
        ASSERT_NE(store.correction, nullptr);
        EXPECT_EQ(store.correction->factors.size(), count);
        EXPECT_EQ(Spectrum(0), file.spectra[0]) << count;
        store.Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, EDRReadTest, ::testing::Values(Source::kBuffer, Source::kFile),
                         [](const ::testing::TestParamInfo<Source> &info) {
                             return info.param == Source::kBuffer ? "Buffer" : "File";
                         });

TEST(EDRData, StoreStatesAndMissingInputs)
{
    const Bytes bytes = EDRFile::WithDisplays(3).Build();
    CEDRData store;
    int32_t count = 0;
    const double *values = nullptr;
    EXPECT_EQ(store.GetSpectralData(0, &count, &values), EDRStatus::NotLoaded);
    EXPECT_EQ(store.ReadDataBuffer(nullptr, 600, true), EDRStatus::CannotOpen);
    EXPECT_EQ(store.ReadDataBuffer(bytes.data(), 0, true), EDRStatus::CannotOpen);
    EXPECT_EQ(store.ReadDataFile("no such folder/no such file.edr", true), EDRStatus::CannotOpen);

    ASSERT_EQ(store.ReadDataBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), true),
              EDRStatus::Ok);
    EXPECT_EQ(store.ReadDataBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), true),
              EDRStatus::AlreadyLoaded);
    EXPECT_EQ(store.records.size(), 3u);
    EXPECT_EQ(store.GetSpectralData(0, nullptr, &values), EDRStatus::MissingOutput);
    EXPECT_EQ(store.GetSpectralData(0, &count, nullptr), EDRStatus::MissingOutput);
    EXPECT_EQ(store.GetSpectralData(3, &count, &values), EDRStatus::IndexOutOfRange);
    EXPECT_EQ(store.GetSpectralData(-1, &count, &values), EDRStatus::IndexOutOfRange);
    EXPECT_EQ(store.GetSpectralData(2, &count, &values), EDRStatus::Ok);
    EXPECT_EQ(count, 351);

    store.Release();
    EXPECT_EQ(store.loaded, 0);
    EXPECT_TRUE(store.records.empty());
    EXPECT_EQ(store.ReadDataBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), true),
              EDRStatus::Ok);
}

TEST(EDRData, DamagedBytesNeverReadPastTheBuffer)
{
    // Bytes changed at random in the counts and tags of a valid file, and the file cut at random:
    // every read either succeeds or fails with a reader status and an empty store. The buffer is
    // allocated to its exact length, so that a read past it is caught by the address sanitizer.
    EDRFile file = EDRFile::WithDisplays(3, 20);
    file.correction = std::vector<double>(20, 1.0);
    const Bytes valid = file.Build();
    const size_t hot[] = {356,
                          357,
                          359,
                          558,
                          file.RecordOffset(1),
                          file.SpectralOffset(0) + 16,
                          file.SpectralOffset(0) + 19,
                          file.SpectralOffset(2) + 16,
                          file.CorrectionOffset() + 80,
                          file.CorrectionOffset() + 83};
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    CEDRData store;
    for (int trial = 0; trial < 3000; ++trial) {
        Bytes bytes = valid;
        bytes[hot[next() % std::size(hot)]] = static_cast<uint8_t>(next());
        bytes[next() % bytes.size()] = static_cast<uint8_t>(next());
        bytes.resize(bytes.size() - next() % 200);
        auto exact = std::make_unique<uint8_t[]>(bytes.size());
        std::memcpy(exact.get(), bytes.data(), bytes.size());
        const EDRStatus status =
            store.ReadDataBuffer(exact.get(), static_cast<uint32_t>(bytes.size()), true);
        if (status == EDRStatus::Ok) {
            store.Release();
            continue;
        }
        EXPECT_TRUE(status <= EDRStatus::ShortHeader && status >= EDRStatus::BadRecordTag)
            << trial << ": " << static_cast<int32_t>(status);
        EXPECT_EQ(store.loaded, 0);
        EXPECT_TRUE(store.records.empty());
    }
}

TEST(EDRData, TextsWithoutNulAreReadToTheirWidthOnly)
{
    EDRFile file = EDRFile::WithDisplays(0);
    file.displayName = std::string(64, 'N');
    file.labelPrefix = std::string(64, 'P'); // runs straight into the suffix field
    const Bytes bytes = file.Build();
    CEDRData store;
    ASSERT_EQ(store.ReadDataBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()), true),
              EDRStatus::Ok);
    char wide[80];
    store.Header().DisplayName(wide, sizeof wide);
    EXPECT_EQ(std::string(wide), std::string(64, 'N'));
    store.Header().LabelPrefix(wide, sizeof wide);
    EXPECT_EQ(std::string(wide), std::string(64, 'P'));
    char field[64];
    store.Header().DisplayName(field, sizeof field);
    EXPECT_EQ(std::string(field), std::string(63, 'N'));
}

TEST(ColorDataAdjuster, CorrectsOnlyLoaded351ValueSpectra)
{
    CColorDataAdjuster adjuster;
    std::vector<double> spectrum(351, 2.0);
    EXPECT_EQ(adjuster.CorrectSpectrum(spectrum.data(), 351), 3);
    const std::vector<double> factors(352, 1.5);
    EXPECT_FALSE(adjuster.SetCorrectionFactors(factors.data(), 352));
    EXPECT_EQ(adjuster.loaded, 0);
    ASSERT_TRUE(adjuster.SetCorrectionFactors(factors.data(), 351));
    EXPECT_EQ(adjuster.CorrectSpectrum(spectrum.data(), 350), 1);
    EXPECT_EQ(spectrum[0], 2.0);
    EXPECT_EQ(adjuster.CorrectSpectrum(spectrum.data(), 351), 0);
    EXPECT_EQ(spectrum, std::vector<double>(351, 3.0));
}

} // namespace
