// The memory commands on the wire, memory faults, and the factory image.
#include <cmath>
#include <cstring>
#include <vector>

#include "base/little_endian.h"
#include "colour/default_cmf.h"
#include "sim/virtual_instrument.h"
#include "support/sim_backend_fixture.h"

using namespace orvi;

namespace orvi_test {
namespace {

class SimMemoryTest : public SimBackendTest {
protected:
    std::vector<uint8_t> Memory(int memory, uint16_t address, uint16_t length)
    {
        std::vector<uint8_t> bytes(length);
        EXPECT_EQ(OrviVirtualReadMemory(inst, memory, address, length, bytes.data()), 0);
        return bytes;
    }
    std::vector<uint8_t> External() { return Memory(OrviVirtualExternalMemory, 0, 8192); }
    std::vector<uint8_t> Internal() { return Memory(OrviVirtualInternalMemory, 0, 256); }
};

TEST_F(SimMemoryTest, InternalReadAndWriteEchoAddressAndLength)
{
    const Bytes64 written = Exchange({0x07, 0x50, 3, 0xDE, 0xAD, 0xBE});
    EXPECT_EQ(written[0], 0);
    EXPECT_EQ(written[1], 0x07);
    EXPECT_EQ(written[2], 0x50);
    EXPECT_EQ(written[3], 3);
    EXPECT_EQ(Memory(OrviVirtualInternalMemory, 0x50, 3), (std::vector<uint8_t>{0xDE, 0xAD, 0xBE}));

    const Bytes64 read = Exchange({0x08, 0x4F, 5});
    EXPECT_EQ(read[0], 0);
    EXPECT_EQ(read[1], 0x08);
    EXPECT_EQ(read[2], 0x4F);
    EXPECT_EQ(read[3], 5);
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + 4, read.begin() + 9),
              Memory(OrviVirtualInternalMemory, 0x4F, 5));
    EXPECT_EQ(read[6], 0xAD);
}

TEST_F(SimMemoryTest, ExternalReadCountIsCutToTheLengthAskedAndTo59)
{
    const uint8_t pattern[60] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_EQ(OrviVirtualWriteMemory(inst, OrviVirtualExternalMemory, 0x1C00, 60, pattern), 0);
    const Bytes64 ten = Exchange({0x12, 0x1C, 0x00, 10});
    EXPECT_EQ(ten[1], 0x12);
    EXPECT_EQ(ten[4], 10);
    EXPECT_EQ(ten[5], 1);
    EXPECT_EQ(ten[14], 10);
    EXPECT_EQ(ten[15], 0) << "nothing behind the count";

    EXPECT_EQ(Exchange({0x12, 0x1C, 0x00, 200})[4], 59);
    EXPECT_EQ(Exchange({0x12, 0x1F, 0xC5, 200})[4], 59) << "59 bytes up to the last address";
}

TEST_F(SimMemoryTest, ExternalWriteReportsTheBytesWrittenAtTheBigEndianAddress)
{
    Bytes64 request = Request({0x13, 0x17, 0x8E, 60});
    for (int i = 0; i < 60; ++i) {
        request[4 + i] = static_cast<uint8_t>(i + 1);
    }
    const Bytes64 reply = Exchange(request);
    EXPECT_EQ(reply[0], 0);
    EXPECT_EQ(reply[1], 0x13);
    EXPECT_EQ(reply[4], 60);
    const std::vector<uint8_t> stored = Memory(OrviVirtualExternalMemory, 6030, 60);
    EXPECT_EQ(stored.front(), 1);
    EXPECT_EQ(stored.back(), 60);
}

// Accesses that leave the memory or that one report cannot carry answer 0xCD and change nothing.
TEST_F(SimMemoryTest, AccessesBeyondTheMemoryOrTheReportAnswer0xCD)
{
    const std::vector<uint8_t> internalBefore = Internal();
    const std::vector<uint8_t> externalBefore = External();
    const Bytes64 refused[] = {
        Request({0x08, 250, 7}),        Request({0x08, 0, 61}),
        Request({0x07, 200, 60}),       Request({0x07, 0, 61}),
        Request({0x12, 0x1F, 0xFE, 3}), Request({0x12, 0x1F, 0xC6, 100}),
        Request({0x13, 0x1F, 0xFE, 3}), Request({0x13, 0x00, 0x00, 61}),
        Request({0x12, 0xFF, 0xFF, 1}),
    };
    for (const Bytes64 &request : refused) {
        const Bytes64 reply = Exchange(request);
        EXPECT_EQ(reply[0], 0xCD) << "command " << int{request[0]} << " at " << int{request[1]};
        EXPECT_EQ(reply[1], request[0]);
    }
    EXPECT_EQ(Internal(), internalBefore);
    EXPECT_EQ(External(), externalBefore);
    EXPECT_EQ(Exchange({0x08, 196, 60})[0], 0) << "the last 60 bytes";
}

TEST_F(SimMemoryTest, IgnoredWritesAreAcknowledgedButDoNotTake)
{
    OrviVirtualIgnoreWrites(inst, OrviVirtualExternalMemory, 0x1DFF, 0x1E00);
    const Bytes64 reply = Exchange({0x13, 0x1D, 0xFE, 4, 0xA1, 0xA2, 0xA3, 0xA4});
    EXPECT_EQ(reply[0], 0);
    EXPECT_EQ(reply[4], 4);
    EXPECT_EQ(Memory(OrviVirtualExternalMemory, 0x1DFE, 4),
              (std::vector<uint8_t>{0xA1, 0xFF, 0xFF, 0xA4}));

    const uint8_t direct = 0x42;
    OrviVirtualWriteMemory(inst, OrviVirtualExternalMemory, 0x1DFF, 1, &direct);
    EXPECT_EQ(Memory(OrviVirtualExternalMemory, 0x1DFF, 1)[0], 0x42) << "set-up writes take";
}

TEST_F(SimMemoryTest, AliasedAddressesAreOneCell)
{
    OrviVirtualAliasAddresses(inst, OrviVirtualExternalMemory, 0x1DFF, 0x1CFF);
    Exchange({0x13, 0x1C, 0xFF, 1, 0x5A});
    EXPECT_EQ(Exchange({0x12, 0x1D, 0xFF, 1})[5], 0x5A);
    Exchange({0x13, 0x1D, 0xFF, 1, 0xA5});
    EXPECT_EQ(Exchange({0x12, 0x1C, 0xFF, 1})[5], 0xA5);
    EXPECT_EQ(Memory(OrviVirtualExternalMemory, 0x1CFF, 1)[0], 0xA5);

    OrviVirtualClearFaults(inst);
    Exchange({0x13, 0x1C, 0xFF, 1, 0x11});
    EXPECT_EQ(Exchange({0x12, 0x1D, 0xFF, 1})[5], 0xA5);
}

TEST_F(SimMemoryTest, DirectAccessStaysInsideTheMemories)
{
    uint8_t bytes[8] = {};
    EXPECT_EQ(OrviVirtualReadMemory(inst, OrviVirtualInternalMemory, 250, 6, bytes), 0);
    EXPECT_EQ(OrviVirtualReadMemory(inst, OrviVirtualInternalMemory, 251, 6, bytes), -1);
    EXPECT_EQ(OrviVirtualWriteMemory(inst, OrviVirtualExternalMemory, 8190, 3, bytes), -1);
    EXPECT_EQ(OrviVirtualReadMemory(inst, 2, 0, 1, bytes), -1);
    EXPECT_EQ(OrviVirtualReadMemory(nullptr, OrviVirtualInternalMemory, 0, 1, bytes), -1);
}

uint16_t ChecksumOf(const std::vector<uint8_t> &external)
{
    uint32_t sum = 0;
    for (size_t i = 4; i < 6030; ++i) {
        sum += external[i];
    }
    return static_cast<uint16_t>(sum);
}

TEST_F(SimMemoryTest, FactoryExternalRecordIsCalibratedAndConsistent)
{
    const std::vector<uint8_t> ext = External();
    EXPECT_EQ(orvi::LoadLittle<uint16_t>(&ext[2]), ChecksumOf(ext));
    EXPECT_EQ(ext[29], 255) << "emissiveCalStatus";
    EXPECT_EQ(ext[4275], 255) << "ambientCalStatus";
    EXPECT_EQ(ext[5749], 0x07) << "capabilityFlags";
    EXPECT_NE(ext[4], 0xFF) << "sensitivity name";

    float curves[1053];
    float ambient[351];
    FactorySensitivityCurves(curves, ambient);
    for (int i = 0; i < 1053; ++i) {
        ASSERT_EQ(orvi::LoadLittle<float>(&ext[38 + 4 * i]), curves[i]) << i;
    }
    for (int k = 0; k < 351; ++k) {
        ASSERT_EQ(orvi::LoadLittle<float>(&ext[4284 + 4 * k]), ambient[k]) << k;
    }

    int stored = 0;
    for (int slot = 0; slot < 4; ++slot) {
        const uint8_t *record = &ext[5750 + 70 * slot];
        if (std::isnan(orvi::LoadLittle<float>(record))) {
            EXPECT_EQ(slot, 3) << "the empty slots follow the stored ones";
            continue;
        }
        ++stored;
        for (int i = 0; i < 9; ++i) {
            EXPECT_TRUE(std::isfinite(orvi::LoadLittle<float>(record + 4 * i)));
        }
        EXPECT_NE(record[36], 0) << "name";
        EXPECT_NE(orvi::LoadLittle<uint64_t>(record + 62), ~0ull) << "creation time";
    }
    EXPECT_EQ(stored, 3);
    for (size_t address = 6030; address < 8192; ++address) {
        ASSERT_EQ(ext[address], 0xFF) << address;
    }
}

// Each stored matrix takes the stored sensor curves close to the CIE observer (the factory's
// fits are weighted a little differently, so none is exact).
TEST_F(SimMemoryTest, StoredMatricesFitTheSensorsToTheObserver)
{
    const std::vector<uint8_t> ext = External();
    for (int slot = 0; slot < 3; ++slot) {
        const uint8_t *matrix = &ext[5750 + 70 * slot];
        double error = 0.0, norm = 0.0;
        for (int k = 0; k < 351; ++k) {
            for (int row = 0; row < 3; ++row) {
                double fitted = 0.0;
                for (int c = 0; c < 3; ++c) {
                    fitted += orvi::LoadLittle<float>(matrix + 12 * row + 4 * c) *
                              orvi::LoadLittle<float>(&ext[38 + 4 * (351 * c + k)]);
                }
                const double target = DefaultCMF[351 * row + k];
                error += (fitted - target) * (fitted - target);
                norm += target * target;
            }
        }
        EXPECT_LT(std::sqrt(error / norm), 0.05) << "slot " << slot;
    }
}

TEST_F(SimMemoryTest, FactoryInternalRecordIdentifiesTheInstrument)
{
    OrviVirtualInstrument_t *second = OrviVirtualBusAddInstrument(bus, 0, 0);
    const std::vector<uint8_t> in = Internal();
    for (int k = 0; k < 3; ++k) {
        const double darkHz = 6000000.0 / orvi::LoadLittle<uint32_t>(&in[4 + 4 * k]);
        EXPECT_GE(darkHz, 5.0);
        EXPECT_LE(darkHz, 20.0);
    }
    EXPECT_NE(in[16], 0xFF) << "serial number";
    for (int address = 55; address < 63; ++address) {
        EXPECT_EQ(in[address], 0xFF) << "firstUseTime erased";
    }
    EXPECT_EQ(in[64], 1) << "directConnectFlag";

    uint8_t other[36];
    ASSERT_EQ(OrviVirtualReadMemory(second, OrviVirtualInternalMemory, 0, 36, other), 0);
    EXPECT_NE(orvi::LoadLittle<uint32_t>(other), orvi::LoadLittle<uint32_t>(in.data()))
        << "device numbers differ";
    EXPECT_NE(std::memcmp(other + 16, &in[16], 20), 0) << "serial numbers differ";
}

TEST_F(SimMemoryTest, EraseAndReloadTheFactoryImage)
{
    const std::vector<uint8_t> factoryExternal = External();
    const std::vector<uint8_t> factoryInternal = Internal();
    OrviVirtualEraseMemories(inst);
    EXPECT_EQ(External(), std::vector<uint8_t>(8192, 0xFF));
    EXPECT_EQ(Internal(), std::vector<uint8_t>(256, 0xFF));
    OrviVirtualLoadFactoryImage(inst);
    EXPECT_EQ(External(), factoryExternal);
    EXPECT_EQ(Internal(), factoryInternal);
}

TEST_F(SimMemoryTest, NewSensitivitiesKeepTheChecksumRight)
{
    std::vector<float> curves(1053, 0.5f);
    curves[400] = 2.0f;
    OrviVirtualSetSensitivities(inst, curves.data());
    const std::vector<uint8_t> ext = External();
    EXPECT_EQ(orvi::LoadLittle<float>(&ext[38 + 4 * 400]), 2.0f);
    EXPECT_EQ(orvi::LoadLittle<float>(&ext[38]), 0.5f);
    EXPECT_EQ(orvi::LoadLittle<uint16_t>(&ext[2]), ChecksumOf(ext));
}

} // namespace
} // namespace orvi_test
