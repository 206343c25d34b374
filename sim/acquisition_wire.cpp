#include "sim/acquisition_wire.h"

#include "base/little_endian.h"

namespace {

constexpr size_t kLittleEndianPositions[3] = {2, 6, 10};
constexpr size_t kBigEndianPositions[3] = {4, 12, 20};

} // namespace

uint32_t AcquisitionWire::GetU32(const uint8_t *field) const
{
    return bigEndian ? orvi::LoadBig<uint32_t>(field) : orvi::LoadLittle<uint32_t>(field);
}

uint16_t AcquisitionWire::GetU16(const uint8_t *field) const
{
    return bigEndian ? orvi::LoadBig<uint16_t>(field) : orvi::LoadLittle<uint16_t>(field);
}

void AcquisitionWire::PutChannelValues(uint8_t reply[kPayloadSize],
                                       const std::array<uint32_t, 3> &values) const
{
    for (int c = 0; c < 3; ++c) {
        if (bigEndian) {
            orvi::StoreBig(values[c], reply + kBigEndianPositions[c]);
        } else {
            orvi::StoreLittle(values[c], reply + kLittleEndianPositions[c]);
        }
    }
}
