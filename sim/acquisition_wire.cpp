#include "sim/acquisition_wire.h"

#include "sim/le_bytes.h"

namespace {

constexpr size_t kLittleEndianPositions[3] = {2, 6, 10};
constexpr size_t kBigEndianPositions[3] = {4, 12, 20};

void PutU32BE(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
}

} // namespace

uint32_t AcquisitionWire::GetU32(const uint8_t *field) const
{
    if (!bigEndian) {
        return GetU32LE(field);
    }
    return (static_cast<uint32_t>(field[0]) << 24) | (static_cast<uint32_t>(field[1]) << 16) |
           (static_cast<uint32_t>(field[2]) << 8) | field[3];
}

uint16_t AcquisitionWire::GetU16(const uint8_t *field) const
{
    return bigEndian ? static_cast<uint16_t>((field[0] << 8) | field[1]) : GetU16LE(field);
}

void AcquisitionWire::PutChannelValues(uint8_t reply[kPayloadSize],
                                       const std::array<uint32_t, 3> &values) const
{
    for (int c = 0; c < 3; ++c) {
        if (bigEndian) {
            PutU32BE(reply + kBigEndianPositions[c], values[c]);
        } else {
            PutU32LE(reply + kLittleEndianPositions[c], values[c]);
        }
    }
}
