#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "base/slot_ring.h"

using namespace orvi;

namespace {

TEST(SlotRingTest, AGivenBackSlotWaitsUntilTheTurnHasPassedEveryOther)
{
    SlotRing ring(100, 4);
    ASSERT_GE(ring.SlotSize(), 100u);
    std::vector<void *> seen;
    for (int i = 0; i < 8; ++i) {
        void *slot = ring.Take();
        ASSERT_NE(slot, nullptr);
        seen.push_back(slot);
        ring.Give(slot);
    }
    // Four distinct slots in address order, then the same four again.
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(static_cast<char *>(seen[i]) - static_cast<char *>(seen[i - 1]),
                  static_cast<ptrdiff_t>(ring.SlotSize()));
    }
    EXPECT_EQ(std::vector<void *>(seen.begin() + 4, seen.end()),
              std::vector<void *>(seen.begin(), seen.begin() + 4));
}

TEST(SlotRingTest, TakenSlotsArePassedOverAndAFullRingHasNone)
{
    SlotRing ring(1, 3);
    void *first = ring.Take();
    void *second = ring.Take();
    void *third = ring.Take();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(ring.Take(), nullptr);
    ring.Give(second);
    EXPECT_EQ(ring.Take(), second);
    EXPECT_EQ(ring.Take(), nullptr);
    ring.Give(first);
    ring.Give(third);
    // The turn goes on from the slot last handed out.
    EXPECT_EQ(ring.Take(), third);
    EXPECT_EQ(ring.Take(), first);
}

TEST(SlotRingTest, ASlotTakenAgainHasLostWhatItHeld)
{
    SlotRing ring(3 * 4096 + 1, 1);
    auto *slot = static_cast<unsigned char *>(ring.Take());
    ASSERT_NE(slot, nullptr);
    std::memset(slot, 0xA5, ring.SlotSize());
    ring.Give(slot);
    ASSERT_EQ(ring.Take(), slot);
    EXPECT_EQ(std::vector<unsigned char>(slot, slot + ring.SlotSize()),
              std::vector<unsigned char>(ring.SlotSize(), 0));
}

} // namespace
