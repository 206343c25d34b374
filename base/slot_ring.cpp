#include "base/slot_ring.h"

#include <new>

#include "base/pages.h"

namespace orvi {

namespace {

size_t RoundUpToPage(size_t size)
{
    const size_t page = PageSize();
    return (size + page - 1) / page * page;
}

} // namespace

SlotRing::SlotRing(size_t size, uint32_t slots) : slotSize(RoundUpToPage(size)), count(slots) {}

bool SlotRing::Reserved()
{
    if (!taken) {
        taken.reset(new (std::nothrow) bool[count]());
    }
    if (taken && region == nullptr) {
        region = static_cast<std::byte *>(PageReserve(slotSize * count));
    }
    return region != nullptr;
}

void *SlotRing::Take()
{
    const std::lock_guard guard(lock);
    if (!Reserved()) {
        return nullptr;
    }
    for (uint32_t step = 0; step < count; ++step) {
        const uint32_t index = (next + step) % count;
        if (taken[index]) {
            continue;
        }
        if (!PageCommit(SlotAt(index), slotSize)) {
            return nullptr;
        }
        taken[index] = true;
        next = (index + 1) % count;
        return SlotAt(index);
    }
    return nullptr;
}

void SlotRing::Give(void *slot)
{
    const std::lock_guard guard(lock);
    const auto index = static_cast<uint32_t>((static_cast<std::byte *>(slot) - region) / slotSize);
    PageDecommit(slot, slotSize);
    taken[index] = false;
}

} // namespace orvi
