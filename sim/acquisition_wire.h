// Field layout of the acquisition commands: the frequency and period commands of instruments at
// protocol level 0 carry their fields most significant byte first, and their replies at other
// positions; everything else is least significant byte first.
#pragma once

#include <array>
#include <cstdint>

#include "sim/virtual_instrument.h"

struct AcquisitionWire {
    bool bigEndian; // protocol level 0

    static AcquisitionWire For(const SimInstrument &inst)
    {
        return {inst.identity.protocolLevel == 0};
    }

    uint32_t GetU32(const uint8_t *field) const;
    uint16_t GetU16(const uint8_t *field) const;
    // The three channel values of a frequency or period reply.
    void PutChannelValues(uint8_t reply[kPayloadSize], const std::array<uint32_t, 3> &values) const;
};
