// Test controls of the hidapi stand-in: a libhidapi with hidapi's own C interface whose devices
// are the instruments of a virtual bus, answering as hidapi's hidraw backend documents.
#pragma once

#include <cstddef>
#include <cstdint>

#include "orvi_virtual.h"

// The bus whose instruments hid_enumerate lists and hid_open_path opens; null: no devices.
void HidStandInUseBus(OrviVirtualBus_t *bus);
// hidapi lists one entry per top-level collection: the instrument is listed this many times
// (at least 1), each time with the same path.
void HidStandInSetCollections(const OrviVirtualInstrument_t *inst, int collections);
// The next read delivers only the first `payloadBytes` bytes of its report, as a device with a
// shorter input report would.
void HidStandInShortenNextRead(size_t payloadBytes);

// What the library handed hidapi last.
struct HidStandInCalls {
    size_t writeLength = 0; // the length passed to hid_write
    int writeResult = 0;    // what hid_write returned
    uint8_t writeReportId = 0xFF;
    size_t readLength = 0; // the length passed to hid_read_timeout
    int opens = 0;         // hid_open_path calls that returned a device
    int closes = 0;
};
const HidStandInCalls &HidStandInLastCalls();
