// Instrument objects in slots handed out in turn, so that the address of a deleted object, the
// handle it had, does not soon become the handle of another instrument.
#pragma once

#include <cstdint>
#include <memory>

#include "instrument/instrument.h"

namespace orvi {

// The slots: an address is used again only after the turn has passed every other slot.
constexpr uint32_t kInstrumentSlots = 16384;

// Deletes the object and gives its slot's memory back to the system.
struct SlotDelete {
    void operator()(CQuor2OrviCalibrator *instrument) const;
};

using SlottedInstrument = std::unique_ptr<CQuor2OrviCalibrator, SlotDelete>;

// A new object in the next free slot; null when no slot or memory is left.
SlottedInstrument NewSlottedInstrument();

} // namespace orvi
