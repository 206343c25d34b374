// The memory-image rules on bytes alone: the checksum by hardware revision, the serial-number
// field and the span of the sensor sensitivities.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "memory/image_rules.h"

using namespace orvi;

namespace {

TEST(ImageRules, TheChecksumAllowanceIsTheOlderRevisionsOnly)
{
    struct Case {
        uint16_t stored;
        uint16_t computed;
        uint8_t major;
        bool holds;
    };
    const Case cases[] = {
        {1000, 1000, 2, true},
        {4060, 1000, 1, true},
        {4060, 1000, 2, false},
        {static_cast<uint16_t>(65000u + 3060u), 65000, 0, true}, // modulo 65536
        {999, 1000, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " " + std::to_string(c.major));
        EXPECT_EQ(ExternalChecksumHolds(c.stored, c.computed, c.major), c.holds);
    }
}

TEST(ImageRules, SerialNumberFieldUpToItsNulOrItsTwentyBytes)
{
    std::vector<uint8_t> image(256, 0xFF);
    EXPECT_EQ(ImageSerialNumber(image.data()), "") << "0xFF first: no serial number";
    const char serial[] = "ORV-0042";
    std::copy(serial, serial + sizeof serial, image.begin() + 16);
    EXPECT_EQ(ImageSerialNumber(image.data()), "ORV-0042");
    std::fill(image.begin() + 16, image.begin() + 36, uint8_t{'7'});
    EXPECT_EQ(ImageSerialNumber(image.data()), std::string(20, '7')) << "unterminated: 20 bytes";
}

TEST(ImageRules, SensitivitiesAreBytes38To4249BothIncluded)
{
    // An intact record of zeros, with byte k changed and the checksum made to hold again.
    const auto changedAt = [](size_t k) {
        std::vector<uint8_t> image(8192, 0);
        image[k] = 1;
        image[2] = 1; // the sum of bytes 4..6029 is 1 (k is among them)
        return image;
    };
    const std::vector<uint8_t> present = changedAt(5000);
    for (const auto &[k, same] :
         {std::pair<size_t, bool>{37, true}, {38, false}, {4249, false}, {4250, true}}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(SameSensitivities(changedAt(k).data(), present.data(), 2), same);
    }
    // A present record whose checksum does not hold has no sensitivities to compare.
    std::vector<uint8_t> broken = present;
    broken[2] = 0;
    EXPECT_TRUE(SameSensitivities(changedAt(38).data(), broken.data(), 2));
}

} // namespace
