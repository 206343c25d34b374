#include "interface/instrument_slots.h"

#include <cstddef>
#include <new>

#include "base/slot_ring.h"

namespace orvi {

namespace {

static_assert(alignof(CQuor2OrviCalibrator) <= alignof(std::max_align_t));
// The slots reserve gigabytes of address space (no memory until used): 64-bit systems only.
static_assert(sizeof(void *) >= 8);

// Never destroyed, like the registry: objects may outlive static destruction.
SlotRing &slots = *new SlotRing(sizeof(CQuor2OrviCalibrator), kInstrumentSlots);

} // namespace

void SlotDelete::operator()(CQuor2OrviCalibrator *instrument) const
{
    instrument->~CQuor2OrviCalibrator();
    slots.Give(instrument);
}

SlottedInstrument NewSlottedInstrument()
{
    void *slot = slots.Take();
    if (slot == nullptr) {
        return nullptr;
    }
    try {
        return SlottedInstrument(new (slot) CQuor2OrviCalibrator);
    } catch (...) {
        slots.Give(slot);
        throw;
    }
}

} // namespace orvi
