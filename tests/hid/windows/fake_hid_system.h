// A fake Windows HID device behind the Windows transport's system-call table: the instruments of
// a virtual bus listed as HID device interfaces, with attributes, capabilities (report lengths
// 65), a WriteFile that takes only a whole output report with the report-ID byte first (as the
// HID class driver does), overlapped reads that complete at once, complete later, time out or
// fail, and writes that can stall.
#pragma once

#include <string>

#include "orvi_virtual.h"

// Installs the fake over the bus; null puts the real functions back.
void FakeHidUseBus(OrviVirtualBus_t *bus);

struct FakeHidKnobs {
    // The next WaitForSingleObject that waits for a read (not a 0 ms poll) returns WAIT_FAILED
    // with the read still pending.
    bool failNextWait = false;
    // CancelIo takes this long, in the bus's time: a reply that arrives meanwhile completes the
    // read, which then succeeds instead of ending cancelled.
    uint32_t cancelLatencyMs = 0;
    // WriteFile stays pending: the instrument takes no output report.
    bool stallWrites = false;
    // CreateFileA with FILE_FLAG_OVERLAPPED fails for this path.
    std::string refuseOverlappedPath;
};
FakeHidKnobs &FakeHidSettings();

// What the transport did that the system would not let pass.
struct FakeHidMisuse {
    int readWhilePending = 0; // a ReadFile on an OVERLAPPED whose read had not ended
    int badWrites = 0;        // WriteFile of another length or without report-ID byte 0
    int leakedHandles = 0;    // device handles still open when the bus was disconnected
    int uncancelledWriteWaits = 0; // a wait for a stalled write not cancelled first: for ever
};
const FakeHidMisuse &FakeHidMisuses();
