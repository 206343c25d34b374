// A direct-connect slot written by one thread and read by another: each slot transfer is nine
// memory exchanges, and the export holds its instrument for all of them, so a read gives one
// whole matrix or the other, never the chunks of both. The interleaving is forced: the backend
// stops one transfer half way and lets the other call start there.
#include <array>
#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "orvi.h"
#include "orvi_virtual.h"
#include "support/instrument_of.h"

namespace {

using Slot = std::array<uint8_t, 72>;

constexpr uint32_t kSlot = 3;
constexpr uint32_t kRequestsBeforePause = 4; // of the nine chunks' requests

// The virtual bus's backend, which runs `pause` on the writing thread once, right after the
// request that the countdown ends on.
class PausingBackend {
public:
    explicit PausingBackend(OrviVirtualBus_t *bus) { OrviVirtualBusGetBackend(bus, &bus_); }

    OrviHidBackend_t Backend()
    {
        OrviHidBackend_t backend = bus_;
        backend.context = this;
        backend.open = [](void *self, uint16_t vendor, uint16_t product, uint32_t index,
                          void **device, char *path, size_t pathSize, uint16_t *in, uint16_t *out) {
            const OrviHidBackend_t &bus = Bus(self);
            return bus.open(bus.context, vendor, product, index, device, path, pathSize, in, out);
        };
        backend.write = [](void *self, void *device, const uint8_t *report, size_t length) {
            const OrviHidBackend_t &bus = Bus(self);
            const int32_t result = bus.write(bus.context, device, report, length);
            auto &pausing = *static_cast<PausingBackend *>(self);
            if (pausing.countdown.fetch_sub(1) == 1) {
                pausing.pause();
            }
            return result;
        };
        backend.read = [](void *self, void *device, uint8_t *report, size_t length,
                          uint32_t timeoutMs) {
            const OrviHidBackend_t &bus = Bus(self);
            return bus.read(bus.context, device, report, length, timeoutMs);
        };
        backend.close = [](void *self, void *device) {
            const OrviHidBackend_t &bus = Bus(self);
            bus.close(bus.context, device);
        };
        if (bus_.sleep != nullptr) {
            backend.sleep = [](void *self, uint32_t milliseconds) {
                const OrviHidBackend_t &bus = Bus(self);
                bus.sleep(bus.context, milliseconds);
            };
        }
        return backend;
    }

    std::atomic<int64_t> countdown{0}; // 0 or below: no pause
    std::function<void()> pause;

private:
    static const OrviHidBackend_t &Bus(void *self)
    {
        return static_cast<PausingBackend *>(self)->bus_;
    }

    OrviHidBackend_t bus_{};
};

// One opened virtual instrument behind the pausing backend.
class DirectConnectRaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OrviVirtualBusAddInstrument(bus, 0, 0);
        const OrviHidBackend_t backend = pausing.Backend();
        ASSERT_EQ(OrviSetHidBackend(&backend), OrviSuccess);
        ASSERT_EQ(OrviInitialize(), OrviSuccess);
        ASSERT_EQ(OrviGetDeviceHandle(0, &handle), OrviSuccess);
        ASSERT_EQ(OrviDeviceOpen(handle), OrviSuccess);
        first.fill(0x11);
        second.fill(0xEE);
    }
    void TearDown() override
    {
        OrviDestroy();
        OrviSetHidBackend(nullptr);
        OrviVirtualBusDestroy(bus);
    }

    OrviVirtualBus_t *bus = OrviVirtualBusCreate();
    PausingBackend pausing{bus};
    void *handle = nullptr;
    Slot first{};
    Slot second{};
};

TEST_F(DirectConnectRaceTest, SlotReadBesideSlotWritesIsNeverTorn)
{
    const struct {
        const char *stopped;
        bool writeStops;
    } cases[] = {{"the write stops half way, the read comes", true},
                 {"the read stops half way, the write comes", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stopped);
        ASSERT_EQ(OrviFuncWriteDirectConnectMatrix(handle, kSlot, first.data()), OrviSuccess);
        Slot read{};
        OrviStatus_t readStatus = OrviErrFailure;
        OrviStatus_t writeStatus = OrviErrFailure;
        std::atomic<bool> besideEnded{false};
        const auto readSlot = [&] {
            readStatus = OrviFuncReadDirectConnectMatrix(handle, kSlot, read.data());
        };
        const auto writeSlot = [&] {
            writeStatus = OrviFuncWriteDirectConnectMatrix(handle, kSlot, second.data());
        };
        std::thread beside;
        uint32_t callsAtPause = 0;
        pausing.pause = [&] {
            // The stopped transfer holds the instrument: the slot export and, inside it, the
            // memory export of this chunk.
            callsAtPause = orvi_test::CallsOnInstrument(handle);
            beside = std::thread([&] {
                c.writeStops ? readSlot() : writeSlot();
                besideEnded = true;
            });
            // The other call has found the instrument and now waits for it, or, were the
            // instrument free between chunks, has run whole in the gap.
            while (orvi_test::CallsOnInstrument(handle) == callsAtPause && !besideEnded) {
                std::this_thread::yield();
            }
        };
        pausing.countdown = kRequestsBeforePause;
        c.writeStops ? writeSlot() : readSlot();
        beside.join();
        EXPECT_EQ(callsAtPause, 2u);
        EXPECT_EQ(writeStatus, OrviSuccess);
        EXPECT_EQ(readStatus, OrviSuccess);
        // The call that came waited for the stopped one to end.
        EXPECT_EQ(read, c.writeStops ? second : first);
    }
}

} // namespace
