// The transport suite on Windows: the SDK's Windows HID transport over the fake system calls;
// every test ends by checking that the transport used them as Windows allows.
#include "suite/hid_fixture.h"
#include "windows/fake_hid_system.h"

namespace hid_test {

void ConnectBus(OrviVirtualBus_t *bus)
{
    FakeHidUseBus(bus);
    if (bus == nullptr) {
        const FakeHidMisuse &misuse = FakeHidMisuses();
        EXPECT_EQ(misuse.readWhilePending, 0) << "a read started on an OVERLAPPED still in use";
        EXPECT_EQ(misuse.badWrites, 0) << "a write that was not one whole output report";
        EXPECT_EQ(misuse.leakedHandles, 0) << "device handles left open";
        EXPECT_EQ(misuse.uncancelledWriteWaits, 0) << "a stalled write waited for, not cancelled";
    }
}

} // namespace hid_test
