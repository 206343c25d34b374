// The memory-image check: each rule in its order, what it reports, and that nothing is written.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/virtual_instrument_fixture.h"

namespace orvi_test {
namespace {

using Image = std::vector<uint8_t>;

uint16_t RecordSum(const Image &image)
{
    uint32_t sum = 0;
    for (size_t i = 4; i < 6030; ++i) {
        sum += image[i];
    }
    return static_cast<uint16_t>(sum);
}

void Store(Image &image, uint16_t checksum)
{
    image[2] = static_cast<uint8_t>(checksum & 0xFF);
    image[3] = static_cast<uint8_t>(checksum >> 8);
}

class ImageCheckTest : public OpenInstrumentTest {
protected:
    Image Memory(int memory) const
    {
        Image image(memory == OrviVirtualExternalMemory ? 8192 : 256);
        OrviVirtualReadMemory(instrument, memory, 0, static_cast<uint16_t>(image.size()),
                              image.data());
        return image;
    }

    OrviStatus_t Check(OrviMemory_t memory, const Image &image)
    {
        return OrviCheckMemoryImage(handle, memory, image.data(), image.size(), &check);
    }

    // Nothing but reads reached the instrument since the last ClearLog.
    void ExpectNothingWritten() const
    {
        for (const Report &request : Requests()) {
            EXPECT_NE(request[1], 0x13) << "external write";
            EXPECT_NE(request[1], 0x07) << "internal write";
        }
    }

    OrviImageCheck_t check{};
};

TEST_F(ImageCheckTest, EachRuleInItsOrderWithItsStatus)
{
    const Image external = Memory(OrviVirtualExternalMemory);
    const Image internal = Memory(OrviVirtualInternalMemory);
    Image damaged = external;
    damaged[100] ^= 0x01;
    Image otherCurves = external;
    otherCurves[40] ^= 0x01;
    Store(otherCurves, RecordSum(otherCurves));
    Image otherMatrices = external;
    otherMatrices[4300] ^= 0x01; // outside the sensitivities, inside the record
    Store(otherMatrices, RecordSum(otherMatrices));
    Image erased = external;
    std::fill(erased.begin(), erased.begin() + 6030, uint8_t{0xFF});
    Image foreign = internal;
    std::memcpy(foreign.data() + 16, "ORV-OTHER\0", 10);
    Image unnumbered = internal;
    unnumbered[16] = 0xFF;

    struct Case {
        const char *what;
        OrviMemory_t memory;
        Image image;
        OrviImageRule_t rule;
        OrviStatus_t status;
    };
    const Case cases[] = {
        {"its own external image", OrviMemoryExternal, external, OrviImageFits, OrviSuccess},
        {"other stored matrices", OrviMemoryExternal, otherMatrices, OrviImageFits, OrviSuccess},
        {"its own internal image", OrviMemoryInternal, internal, OrviImageFits, OrviSuccess},
        {"an internal image of the external size", OrviMemoryInternal, external, OrviImageSize,
         OrviErrInvalidArgument},
        {"a short external image", OrviMemoryExternal, Image(8191), OrviImageSize,
         OrviErrInvalidArgument},
        {"an erased record", OrviMemoryExternal, erased, OrviImageRecordErased,
         OrviErrCalibrationChecksum},
        {"a damaged record", OrviMemoryExternal, damaged, OrviImageChecksum,
         OrviErrCalibrationChecksum},
        {"other sensor sensitivities", OrviMemoryExternal, otherCurves, OrviImageSensitivities,
         OrviErrInvalidArgument},
        {"another serial number", OrviMemoryInternal, foreign, OrviImageSerialNumber,
         OrviErrInvalidArgument},
        {"no serial number", OrviMemoryInternal, unnumbered, OrviImageSerialNumber,
         OrviErrInvalidArgument},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        EXPECT_EQ(Check(c.memory, c.image), c.status);
        EXPECT_EQ(check.rule, c.rule);
        ExpectNothingWritten();
    }

    // What the messages need: both checksums, both serial numbers.
    Check(OrviMemoryExternal, damaged);
    EXPECT_EQ(check.storedChecksum, RecordSum(external));
    EXPECT_EQ(check.computedChecksum, RecordSum(damaged));
    Check(OrviMemoryInternal, foreign);
    EXPECT_STREQ(check.imageSerialNumber, "ORV-OTHER");
    char serial[21] = {};
    ASSERT_EQ(OrviGetSerialNumber(handle, serial), OrviSuccess);
    ASSERT_NE(serial[0], '\0');
    EXPECT_STREQ(check.instrumentSerial, serial);
}

TEST_F(ImageCheckTest, RulesThatDependOnTheInstrument)
{
    // An instrument without a serial number takes any internal image.
    Image internal = Memory(OrviVirtualInternalMemory);
    std::memcpy(internal.data() + 16, "ORV-OTHER\0", 10);
    const uint8_t none = 0xFF;
    OrviVirtualWriteMemory(instrument, OrviVirtualInternalMemory, 16, 1, &none);
    EXPECT_EQ(Check(OrviMemoryInternal, internal), OrviSuccess);

    // Where the instrument's own record is damaged, its sensitivities are no reference.
    const Image external = Memory(OrviVirtualExternalMemory);
    Image otherCurves = external;
    otherCurves[40] ^= 0x01;
    Store(otherCurves, RecordSum(otherCurves));
    const uint8_t broken = static_cast<uint8_t>(external[200] ^ 0x01);
    OrviVirtualWriteMemory(instrument, OrviVirtualExternalMemory, 200, 1, &broken);
    EXPECT_EQ(Check(OrviMemoryExternal, otherCurves), OrviSuccess);
    OrviVirtualWriteMemory(instrument, OrviVirtualExternalMemory, 200, 1, &external[200]);

    // The older revisions' stored sum plus 3060 holds only on an instrument of such a revision,
    // as its open found it.
    Image legacy = external;
    Store(legacy, static_cast<uint16_t>(RecordSum(legacy) + 3060u));
    EXPECT_EQ(Check(OrviMemoryExternal, legacy), OrviErrCalibrationChecksum);
    ASSERT_EQ(OrviDeviceClose(handle), OrviSuccess);
    OrviVirtualSetHardwareRevision(instrument, 1, 0);
    ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
    EXPECT_EQ(Check(OrviMemoryExternal, legacy), OrviSuccess);
    EXPECT_EQ(check.rule, OrviImageFits);
}

TEST_F(ImageCheckTest, RefusesWhatItCannotCheck)
{
    const Image external = Memory(OrviVirtualExternalMemory);
    EXPECT_EQ(OrviCheckMemoryImage(nullptr, OrviMemoryExternal, external.data(), 8192, &check),
              OrviErrInvalidDeviceHandle);
    check.rule = 99;
    EXPECT_EQ(OrviCheckMemoryImage(handle, OrviMemoryExternal, external.data(), 8192, nullptr),
              OrviErrInvalidArgument);
    EXPECT_EQ(OrviCheckMemoryImage(handle, 2, external.data(), 8192, &check),
              OrviErrInvalidArgument);
    EXPECT_EQ(OrviCheckMemoryImage(handle, OrviMemoryExternal, nullptr, 8192, &check),
              OrviErrInvalidArgument);
    EXPECT_EQ(check.rule, 99u) << "argument errors leave the check alone";
    EXPECT_EQ(OrviCheckMemoryImage(handle, OrviMemoryExternal, nullptr, 0, &check),
              OrviErrInvalidArgument);
    EXPECT_EQ(check.rule, OrviImageSize);

    // A failing read of the instrument's memory is its status, and the image is unchecked.
    OrviVirtualInjectFault(instrument, 0x12, OrviVirtualFaultStatus, 0xCD, 0, 1);
    EXPECT_EQ(Check(OrviMemoryExternal, external), OrviErrCommandFailed);
    EXPECT_EQ(check.rule, OrviImageUnchecked);

    ASSERT_EQ(OrviDeviceClose(handle), OrviSuccess);
    EXPECT_EQ(Check(OrviMemoryExternal, external), OrviErrDeviceNotOpen);
    EXPECT_EQ(check.rule, OrviImageUnchecked);
}

} // namespace
} // namespace orvi_test
