// Fixed-size slots in one reserved stretch of address space, handed out in turn, so that a slot's
// address comes back only after the turn has gone round all the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace orvi {

class SlotRing {
public:
    // Room for `count` slots of at least `slotSize` bytes, each aligned to a page; the address
    // space is reserved on the first Take and kept for the life of the process.
    SlotRing(size_t slotSize, uint32_t count);
    ~SlotRing() = default;
    SlotRing(const SlotRing &) = delete;
    SlotRing &operator=(const SlotRing &) = delete;

    // The next free slot after the last one handed out, its memory zeroed; null when every slot is
    // taken or no memory can be had. Slots still taken are passed over.
    void *Take();
    // Gives the slot's memory back to the system; the slot rests until its turn comes again.
    void Give(void *slot);

    size_t SlotSize() const { return slotSize; }
    uint32_t Count() const { return count; }

private:
    // Reserves the region and the flags on first use; false when either cannot be had.
    bool Reserved();
    std::byte *SlotAt(uint32_t index) const
    {
        return region + static_cast<size_t>(index) * slotSize;
    }

    const size_t slotSize;
    const uint32_t count;
    std::mutex lock; // guards everything below
    std::byte *region = nullptr;
    std::unique_ptr<bool[]> taken;
    uint32_t next = 0;
};

} // namespace orvi
