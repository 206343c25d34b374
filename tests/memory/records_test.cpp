// Calibration records and memory images against the virtual instrument.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "instrument/instrument.h"
#include "memory/record_compare.h"
#include "memory/record_layout.h"
#include "support/virtual_instrument_fixture.h"

using namespace orvi;

namespace orvi_test {
namespace {

constexpr uint16_t kExternalSize = 8192;
constexpr uint16_t kInternalSize = 256;

// Requests of one command code, report-ID byte dropped.
std::vector<Report> RequestsOf(const std::vector<Report> &all, uint8_t command)
{
    std::vector<Report> selected;
    std::copy_if(all.begin(), all.end(), std::back_inserter(selected),
                 [command](const Report &r) { return r[1] == command; });
    return selected;
}

uint16_t ExternalAddress(const Report &r)
{
    return static_cast<uint16_t>((r[2] << 8) | r[3]);
}

class RecordsTest : public OpenInstrumentTest {
protected:
    CQuor2OrviCalibrator &Object() const { return *static_cast<CQuor2OrviCalibrator *>(handle); }

    std::vector<uint8_t> Memory(int memory, uint16_t address, uint16_t length) const
    {
        std::vector<uint8_t> bytes(length);
        EXPECT_EQ(OrviVirtualReadMemory(instrument, memory, address, length, bytes.data()), 0);
        return bytes;
    }

    static std::vector<uint8_t> Packed(const ExternalEEStruct &record)
    {
        std::vector<uint8_t> image(kExternalRecordSize);
        PackExternalRecord(record, image.data());
        const uint16_t sum = ExternalRecordChecksum(image.data());
        image[2] = static_cast<uint8_t>(sum);
        image[3] = static_cast<uint8_t>(sum >> 8);
        return image;
    }

    uint64_t Now() const { return OrviVirtualBusTimeUs(bus); }
};

TEST_F(RecordsTest, ExternalRecordWrittenAndReadBackIsEqualWithTheComputedChecksum)
{
    ExternalEEStruct written = SampleExternalRecord(1);
    written.checksum = 0;
    ASSERT_EQ(OrviFuncWriteExternalEEStruct(handle, &written), OrviSuccess);

    const std::vector<uint8_t> stored = Memory(OrviVirtualExternalMemory, 0, kExternalRecordSize);
    EXPECT_EQ(stored, Packed(written));
    const uint16_t sum = ExternalRecordChecksum(stored.data());

    const std::vector<Report> writes = RequestsOf(Requests(), 0x13);
    ASSERT_EQ(writes.size(), 189u);
    for (size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(ExternalAddress(writes[i]), 32 * i);
        EXPECT_EQ(writes[i][4], i + 1 < writes.size() ? 32 : 14);
    }

    ClearLog();
    ExternalEEStruct read{};
    ASSERT_EQ(OrviFuncReadExternalEEStruct(handle, &read), OrviSuccess);
    ExpectSameExceptChecksum(read, written);
    EXPECT_EQ(read.checksum, sum);
    EXPECT_EQ(Block()->computedChecksum, sum);

    const std::vector<Report> reads = RequestsOf(Requests(), 0x12);
    ASSERT_EQ(reads.size(), 103u);
    EXPECT_EQ(ExternalAddress(reads.back()), 102 * 59);
    EXPECT_EQ(reads.back()[4], 12);
}

TEST_F(RecordsTest, WriterCachesTheCallersRecordAndLeavesReaderStateAlone)
{
    const uint16_t checksumBefore = Block()->computedChecksum = 0x1111;
    Object().generator.sensitivities[0] = 42.0;
    ExternalEEStruct written = SampleExternalRecord(2);
    ASSERT_EQ(OrviFuncWriteExternalEEStruct(handle, &written), OrviSuccess);
    ExpectSameRecord(Object().externalRecord, written);
    EXPECT_EQ(Block()->computedChecksum, checksumBefore);
    EXPECT_EQ(Object().generator.sensitivities[0], 42.0);

    // The exported reader fills only the caller's record.
    const ExternalEEStruct cached = Object().externalRecord;
    ExternalEEStruct other = SampleExternalRecord(9);
    ASSERT_EQ(OrviVirtualWriteMemory(instrument, OrviVirtualExternalMemory, 0, kExternalRecordSize,
                                     Packed(other).data()),
              0);
    ExternalEEStruct read{};
    ASSERT_EQ(OrviFuncReadExternalEEStruct(handle, &read), OrviSuccess);
    ExpectSameRecord(Object().externalRecord, cached);
}

TEST_F(RecordsTest, ErasedRecordReadsWithChecksum29302)
{
    OrviVirtualEraseMemories(instrument);
    ExternalEEStruct read{};
    ASSERT_EQ(OrviFuncReadExternalEEStruct(handle, &read), OrviSuccess);
    EXPECT_EQ(Block()->computedChecksum, 29302);
    EXPECT_EQ(read.checksum, 0xFFFF);
    EXPECT_TRUE(std::isnan(read.sensitivity.sensitivityCurves[0][0]));
}

TEST_F(RecordsTest, ReadFillsTheGeneratorsSensitivitiesAndAmbientSensitivities)
{
    ExternalEEStruct record = SampleExternalRecord(0);
    record.sensitivity.sensitivityCurves[1][100] = 2.0f;
    record.ambientFactor[100] = 0.25f;
    ASSERT_EQ(OrviVirtualWriteMemory(instrument, OrviVirtualExternalMemory, 0, kExternalRecordSize,
                                     Packed(record).data()),
              0);
    ExternalEEStruct read{};
    ASSERT_EQ(OrviFuncReadExternalEEStruct(handle, &read), OrviSuccess);
    const CMatrixGenerator &generator = Object().generator;
    EXPECT_EQ(generator.sensitivities[351 + 100], 2.0);
    EXPECT_EQ(generator.ambientSensitivities[351 + 100], 0.5);
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 351; k += 50) {
            const double s = record.sensitivity.sensitivityCurves[c][k];
            EXPECT_EQ(generator.sensitivities[c * 351 + k], s);
            EXPECT_EQ(generator.ambientSensitivities[c * 351 + k],
                      s * static_cast<double>(record.ambientFactor[k]));
        }
    }
}

TEST_F(RecordsTest, BusyChunkIsRetriedTenMillisecondsApart)
{
    ExternalEEStruct read{};
    const uint64_t cleanStart = Now();
    ASSERT_EQ(OrviFuncReadExternalEEStruct(handle, &read), OrviSuccess);
    const uint64_t clean = Now() - cleanStart;

    ClearLog();
    OrviVirtualInjectFault(instrument, 0x12, OrviVirtualFaultStatus, 0x50, 5, 2);
    ExternalEEStruct retried{};
    const uint64_t start = Now();
    ASSERT_EQ(OrviFuncReadExternalEEStruct(handle, &retried), OrviSuccess);
    EXPECT_EQ(Now() - start, clean + 20000);
    ExpectSameRecord(retried, read);
    const std::vector<Report> reads = RequestsOf(Requests(), 0x12);
    ASSERT_EQ(reads.size(), 105u);
    EXPECT_EQ(ExternalAddress(reads[5]), 5 * 59);
    EXPECT_EQ(ExternalAddress(reads[6]), 5 * 59);
    EXPECT_EQ(ExternalAddress(reads[7]), 5 * 59);
}

TEST_F(RecordsTest, FailedReadLeavesRecordChecksumAndSensitivitiesUnchanged)
{
    struct Case {
        const char *what;
        uint8_t statusByte;
        OrviStatus_t expected;
        size_t requests;
    };
    const Case cases[] = {
        {"three busy answers end with the busy status", 0x51, static_cast<OrviStatus_t>(81), 3},
        {"any other status ends at once", 0x42, static_cast<OrviStatus_t>(66), 1},
    };
    for (const Case &c : cases) {
        Block()->computedChecksum = 0x2222;
        Object().generator.sensitivities[5] = -1.0;
        Object().generator.ambientSensitivities[5] = -2.0;
        ExternalEEStruct record = SampleExternalRecord(4);
        const ExternalEEStruct before = record;
        ClearLog();
        OrviVirtualInjectFault(instrument, 0x12, OrviVirtualFaultStatus, c.statusByte, 0, 3);
        EXPECT_EQ(OrviFuncReadExternalEEStruct(handle, &record), c.expected) << c.what;
        OrviVirtualClearFaults(instrument);
        EXPECT_EQ(Requests().size(), c.requests) << c.what;
        ExpectSameRecord(record, before);
        EXPECT_EQ(Block()->computedChecksum, 0x2222) << c.what;
        EXPECT_EQ(Object().generator.sensitivities[5], -1.0) << c.what;
        EXPECT_EQ(Object().generator.ambientSensitivities[5], -2.0) << c.what;
    }
}

TEST_F(RecordsTest, ThreeBusyAnswersPauseAfterEach)
{
    ExternalEEStruct record{};
    OrviVirtualInjectFault(instrument, 0x12, OrviVirtualFaultStatus, 0x50, 0, 3);
    const uint64_t start = Now();
    EXPECT_EQ(OrviFuncReadExternalEEStruct(handle, &record), static_cast<OrviStatus_t>(0x50));
    EXPECT_EQ(Now() - start, 30000u);
}

TEST_F(RecordsTest, ReadAdvancesByTheCountTheInstrumentReports)
{
    const ExternalEEStruct stored = SampleExternalRecord(6);
    const std::vector<uint8_t> image = Packed(stored);
    ASSERT_EQ(OrviVirtualWriteMemory(instrument, OrviVirtualExternalMemory, 0, kExternalRecordSize,
                                     image.data()),
              0);
    // The first reply delivers only 4 of the 59 bytes asked for.
    std::array<uint8_t, 64> shortReply{};
    shortReply[1] = 0x12;
    shortReply[4] = 4;
    std::copy_n(image.begin(), 4, shortReply.begin() + 5);
    OrviVirtualQueueReply(instrument, 0x12, shortReply.data());

    ExternalEEStruct read{};
    ASSERT_EQ(OrviFuncReadExternalEEStruct(handle, &read), OrviSuccess);
    ExpectSameRecord(read, [&] {
        ExternalEEStruct expected = stored;
        expected.checksum = ExternalRecordChecksum(image.data());
        return expected;
    }());
    const std::vector<Report> reads = RequestsOf(Requests(), 0x12);
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(ExternalAddress(reads[1]), 4);
}

TEST_F(RecordsTest, ImageReadAlsoAdvancesByTheDeliveredCount)
{
    std::vector<uint8_t> stored(kExternalSize);
    for (size_t i = 0; i < stored.size(); ++i) {
        stored[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    ASSERT_EQ(OrviVirtualWriteMemory(instrument, OrviVirtualExternalMemory, 0, kExternalSize,
                                     stored.data()),
              0);
    // The first reply delivers only 29 of the 59 bytes asked for.
    std::array<uint8_t, 64> shortReply{};
    shortReply[1] = 0x12;
    shortReply[4] = 29;
    std::copy_n(stored.begin(), 29, shortReply.begin() + 5);

    std::vector<uint8_t> image(kExternalSize, 0xEE);
    OrviVirtualQueueReply(instrument, 0x12, shortReply.data());
    ASSERT_EQ(OrviFuncReadExternalEEPROM(handle, image.data()), OrviSuccess);
    EXPECT_EQ(image, stored) << "no byte of the caller's buffer is left unread";
    const std::vector<Report> reads = RequestsOf(Requests(), 0x12);
    ASSERT_GE(reads.size(), 2u);
    EXPECT_EQ(ExternalAddress(reads[1]), 29);
}

TEST_F(RecordsTest, ReadThatDeliversNothingEndsInsteadOfAskingForever)
{
    std::array<uint8_t, 64> emptyReply{};
    emptyReply[1] = 0x12;
    OrviVirtualQueueReply(instrument, 0x12, emptyReply.data());
    ExternalEEStruct record = SampleExternalRecord(7);
    const ExternalEEStruct before = record;
    EXPECT_EQ(OrviFuncReadExternalEEStruct(handle, &record), OrviErrUnexpectedReply);
    EXPECT_EQ(Requests().size(), 1u);
    ExpectSameRecord(record, before);
}

TEST_F(RecordsTest, FailedWriteKeepsTheChunksWrittenAndTheCachedRecord)
{
    const std::vector<uint8_t> old = Memory(OrviVirtualExternalMemory, 0, kExternalRecordSize);
    const ExternalEEStruct written = SampleExternalRecord(3);
    OrviVirtualInjectFault(instrument, 0x13, OrviVirtualFaultStatus, 0x42, 10, 1);
    EXPECT_EQ(OrviFuncWriteExternalEEStruct(handle, &written), static_cast<OrviStatus_t>(66));
    EXPECT_EQ(RequestsOf(Requests(), 0x13).size(), 11u);

    std::vector<uint8_t> expected = Packed(written);
    std::copy(old.begin() + 320, old.end(), expected.begin() + 320);
    EXPECT_EQ(Memory(OrviVirtualExternalMemory, 0, kExternalRecordSize), expected);
    ExpectSameRecord(Object().externalRecord, written);
}

TEST_F(RecordsTest, WritesPauseTenMillisecondsAfterEveryChunk)
{
    const ExternalEEStruct record = SampleExternalRecord(1);
    uint64_t start = Now();
    ASSERT_EQ(OrviFuncWriteExternalEEStruct(handle, &record), OrviSuccess);
    EXPECT_EQ(Now() - start, 189u * 10000u);

    const InternalEEStruct internal = SampleInternalRecord(1);
    start = Now();
    ASSERT_EQ(OrviFuncWriteInternalEEStruct(handle, &internal), OrviSuccess);
    EXPECT_EQ(Now() - start, 3u * 10000u);

    std::vector<uint8_t> image(kInternalSize, 0x3C);
    start = Now();
    ASSERT_EQ(OrviFuncWriteInternalEEPROM(handle, image.data()), OrviSuccess);
    EXPECT_EQ(Now() - start, 0u);
}

TEST_F(RecordsTest, InternalRecordRoundTripInChunksOf32And9)
{
    const InternalEEStruct written = SampleInternalRecord(8);
    ASSERT_EQ(OrviFuncWriteInternalEEStruct(handle, &written), OrviSuccess);
    ExpectSameRecord(Object().internalRecord, written);
    const std::vector<Report> writes = RequestsOf(Requests(), 0x07);
    ASSERT_EQ(writes.size(), 3u);
    const uint8_t addresses[] = {0, 32, 64};
    const uint8_t lengths[] = {32, 32, 9};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(writes[i][2], addresses[i]);
        EXPECT_EQ(writes[i][3], lengths[i]);
    }
    std::vector<uint8_t> packed(kInternalRecordSize);
    PackInternalRecord(written, packed.data());
    EXPECT_EQ(Memory(OrviVirtualInternalMemory, 0, kInternalRecordSize), packed);

    ClearLog();
    InternalEEStruct read{};
    ASSERT_EQ(OrviFuncReadInternalEEStruct(handle, &read), OrviSuccess);
    ExpectSameRecord(read, written);
    const std::vector<Report> reads = RequestsOf(Requests(), 0x08);
    ASSERT_EQ(reads.size(), 8u);
    for (size_t i = 0; i < reads.size(); ++i) {
        EXPECT_EQ(reads[i][2], 32 * i);
        EXPECT_EQ(reads[i][3], 32);
    }
}

TEST_F(RecordsTest, FailedInternalWriteStopsAtTheFailingChunkAndKeepsTheCache)
{
    const std::vector<uint8_t> old = Memory(OrviVirtualInternalMemory, 0, kInternalRecordSize);
    const InternalEEStruct written = SampleInternalRecord(2);
    OrviVirtualInjectFault(instrument, 0x07, OrviVirtualFaultStatus, 0xCD, 1, 1);
    EXPECT_EQ(OrviFuncWriteInternalEEStruct(handle, &written), OrviErrCommandFailed);
    EXPECT_EQ(RequestsOf(Requests(), 0x07).size(), 2u);
    std::vector<uint8_t> expected(kInternalRecordSize);
    PackInternalRecord(written, expected.data());
    std::copy(old.begin() + 32, old.end(), expected.begin() + 32);
    EXPECT_EQ(Memory(OrviVirtualInternalMemory, 0, kInternalRecordSize), expected);
    ExpectSameRecord(Object().internalRecord, written);
}

TEST_F(RecordsTest, ImagesMoveWholeMemoriesInTheirChunks)
{
    std::vector<uint8_t> external(kExternalSize);
    for (size_t i = 0; i < external.size(); ++i) {
        external[i] = static_cast<uint8_t>(i * 13 + 7);
    }
    ASSERT_EQ(OrviFuncWriteExternalEEPROM(handle, external.data()), OrviSuccess);
    EXPECT_EQ(RequestsOf(Requests(), 0x13).size(), 256u);
    EXPECT_EQ(Memory(OrviVirtualExternalMemory, 0, kExternalSize), external);

    ClearLog();
    std::vector<uint8_t> externalBack(kExternalSize);
    ASSERT_EQ(OrviFuncReadExternalEEPROM(handle, externalBack.data()), OrviSuccess);
    EXPECT_EQ(externalBack, external);
    const std::vector<Report> reads = RequestsOf(Requests(), 0x12);
    ASSERT_EQ(reads.size(), 139u);
    EXPECT_EQ(ExternalAddress(reads.back()), 138 * 59);
    EXPECT_EQ(reads.back()[4], 50);

    std::vector<uint8_t> internal(kInternalSize);
    for (size_t i = 0; i < internal.size(); ++i) {
        internal[i] = static_cast<uint8_t>(255 - i);
    }
    ClearLog();
    ASSERT_EQ(OrviFuncWriteInternalEEPROM(handle, internal.data()), OrviSuccess);
    EXPECT_EQ(RequestsOf(Requests(), 0x07).size(), 8u);
    EXPECT_EQ(Memory(OrviVirtualInternalMemory, 0, kInternalSize), internal);

    ClearLog();
    std::vector<uint8_t> internalBack(kInternalSize);
    ASSERT_EQ(OrviFuncReadInternalEEPROM(handle, internalBack.data()), OrviSuccess);
    EXPECT_EQ(internalBack, internal);
    const std::vector<Report> internalReads = RequestsOf(Requests(), 0x08);
    ASSERT_EQ(internalReads.size(), 5u);
    const uint8_t addresses[] = {0, 59, 118, 177, 236};
    const uint8_t lengths[] = {59, 59, 59, 59, 20};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(internalReads[i][2], addresses[i]);
        EXPECT_EQ(internalReads[i][3], lengths[i]);
    }
}

TEST_F(RecordsTest, ImageReadKeepsTheChunksReadBeforeAFailure)
{
    std::vector<uint8_t> image(kInternalSize, 0xEE);
    OrviVirtualInjectFault(instrument, 0x08, OrviVirtualFaultStatus, 0x42, 2, 1);
    EXPECT_EQ(OrviFuncReadInternalEEPROM(handle, image.data()), static_cast<OrviStatus_t>(66));
    EXPECT_EQ(RequestsOf(Requests(), 0x08).size(), 3u); // sent once each, no retry
    const std::vector<uint8_t> memory = Memory(OrviVirtualInternalMemory, 0, kInternalSize);
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 118, memory.begin()));
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 118, image.end()),
              std::vector<uint8_t>(kInternalSize - 118, 0xEE));
}

// Every record and image export: which open states it needs. Nothing is sent when refused.
struct StateRule {
    const char *name;
    std::function<OrviStatus_t(void *)> call;
    bool worksQuickOpened;
};

std::vector<StateRule> StateRules()
{
    static ExternalEEStruct external{};
    static InternalEEStruct internal{};
    static std::vector<uint8_t> image(kExternalSize);
    return {
        {"ReadExternalEEStruct", [](void *h) { return OrviFuncReadExternalEEStruct(h, &external); },
         false},
        {"WriteExternalEEStruct",
         [](void *h) { return OrviFuncWriteExternalEEStruct(h, &external); }, false},
        {"ReadExternalEEPROM", [](void *h) { return OrviFuncReadExternalEEPROM(h, image.data()); },
         false},
        {"WriteExternalEEPROM",
         [](void *h) { return OrviFuncWriteExternalEEPROM(h, image.data()); }, false},
        {"ReadInternalEEPROM", [](void *h) { return OrviFuncReadInternalEEPROM(h, image.data()); },
         false},
        {"WriteInternalEEPROM",
         [](void *h) { return OrviFuncWriteInternalEEPROM(h, image.data()); }, false},
        {"ReadInternalEEStruct", [](void *h) { return OrviFuncReadInternalEEStruct(h, &internal); },
         true},
        {"WriteInternalEEStruct",
         [](void *h) { return OrviFuncWriteInternalEEStruct(h, &internal); }, false},
    };
}

TEST_F(RecordsTest, ExportsRefuseClosedAndQuickOpenedInstrumentsAsTheirStateRulesSay)
{
    for (const StateRule &rule : StateRules()) {
        EXPECT_EQ(rule.call(nullptr), OrviErrInvalidDeviceHandle) << rule.name;

        ASSERT_EQ(OrviDeviceClose(handle), OrviSuccess);
        ClearLog();
        EXPECT_EQ(rule.call(handle), OrviErrDeviceNotOpen) << rule.name << " closed";
        EXPECT_TRUE(Requests().empty()) << rule.name;

        ASSERT_EQ(OrviDeviceQuickOpen(handle), OrviSuccess);
        ClearLog();
        EXPECT_EQ(rule.call(handle), rule.worksQuickOpened ? OrviSuccess : OrviErrDeviceNotOpen)
            << rule.name << " quick-opened";
        EXPECT_EQ(Requests().empty(), !rule.worksQuickOpened) << rule.name;
    }
}

TEST_F(RecordsTest, RefusedWriteChangesNeitherMemoryNorCache)
{
    ASSERT_EQ(OrviDeviceClose(handle), OrviSuccess);
    ASSERT_EQ(OrviDeviceQuickOpen(handle), OrviSuccess);
    const std::vector<uint8_t> before = Memory(OrviVirtualExternalMemory, 0, kExternalRecordSize);
    const ExternalEEStruct cached = Object().externalRecord;
    const ExternalEEStruct record = SampleExternalRecord(5);
    EXPECT_EQ(OrviFuncWriteExternalEEStruct(handle, &record), OrviErrDeviceNotOpen);
    EXPECT_EQ(Memory(OrviVirtualExternalMemory, 0, kExternalRecordSize), before);
    ExpectSameRecord(Object().externalRecord, cached);
}

} // namespace
} // namespace orvi_test
