// A bare virtual instrument on a bus of its own, unlocked and noiseless, for driving the light
// and sensor model's request handler directly.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "base/little_endian.h"
#include "sim/memory_map.h"
#include "sim/virtual_instrument.h"

namespace orvi_test {

struct LightReply {
    bool handled = false;
    std::array<uint8_t, kPayloadSize> bytes{};
    uint64_t busyUs = 0;

    uint32_t U32LE(size_t at) const { return orvi::LoadLittle<uint32_t>(&bytes[at]); }
    uint32_t U32BE(size_t at) const
    {
        return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
               (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
    }
};

class BareInstrument {
public:
    BareInstrument()
    {
        inst.bus = &bus;
        inst.firmware.locked = false;
        inst.light.noiseRelative = 0.0;
    }

    // Sensor frequencies set through the dark period counts alone (light off, curves zero):
    // each channel then runs at exactly 6e6 / count Hz.
    void SetDarkCounts(uint32_t r, uint32_t g, uint32_t b)
    {
        const uint32_t counts[3] = {r, g, b};
        for (int c = 0; c < 3; ++c) {
            orvi::StoreLittle<uint32_t>(
                counts[c], &inst.firmware.internalMemory[kDarkPeriodCountsAddress + 4 * c]);
        }
    }

    void SetSensitivity(int channel, int k, float value)
    {
        orvi::StoreLittle(
            value,
            &inst.firmware.externalMemory[kSensitivityCurvesAddress + 1404 * channel + 4 * k]);
    }

    LightReply Send(std::initializer_list<uint8_t> leading)
    {
        std::array<uint8_t, kPayloadSize> request{};
        size_t i = 0;
        for (uint8_t byte : leading) {
            request[i++] = byte;
        }
        return Send(request);
    }

    LightReply Send(const std::array<uint8_t, kPayloadSize> &request)
    {
        LightReply reply;
        reply.busyUs = 0xDEAD;
        reply.handled = HandleLightCommand(inst, request.data(), reply.bytes.data(), &reply.busyUs);
        return reply;
    }

    SimBus bus;
    SimInstrument inst;
};

} // namespace orvi_test
